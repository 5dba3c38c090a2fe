#include "app/RekapitulacijaProzora.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/SpiskoviListici.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/Podesavanja.h"
#include "calculation/StanjeObracuna.h"
#include "calculation/Stope.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "ioppd/PopuniIOPPD.h"
#include "presentation/report/frmIzvestaji.h"

#include <QEventLoop>
#include <QTimer>

namespace orsek {
namespace {

// The refill's questions go to the user; a notice that comes while a
// command holds the run (its transaction open) waits until it let go.
class PitanjaPonovnePopune : public PitanjaKorisniku {
 public:
  PitanjaPonovnePopune(PitanjaGlavnogProzora& pitanja, const Connection& konekcija,
                       std::vector<NapomenaPopune>& napomene)
      : m_pitanja(pitanja), m_konekcija(konekcija), m_napomene(napomene) {}
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString&) override {
    if (m_konekcija.transactionDepth() > 0 && (stil & 7) == vbOKOnly) {
      m_napomene.push_back({tekst, stil, naslov});
      return vbOK;
    }
    return m_pitanja.pitaj(tekst, stil, naslov, QString());
  }
  /// A failure the refill hands over (never while a command holds the run)
  /// is the window's to tell.
  void prijavi(const GreskaPostupka& greska) override { m_pitanja.prijavi(greska); }

 private:
  PitanjaGlavnogProzora& m_pitanja;
  const Connection& m_konekcija;
  std::vector<NapomenaPopune>& m_napomene;
};

const char* pitanjePopune(bool popunjen) {
  return popunjen ? kPitanjePonovoPopuniIOPPD : kPitanjePopuniIOPPD;
}

}  // namespace

RekapitulacijaProzora::RekapitulacijaProzora(OkruzenjeObracuna okruzenje) : m_okruzenje(okruzenje) {
  noviIzvestaj = [] { return frmIzvestaji::novi(); };
  // The refill of the run's own month, without asking again: the same
  // report the IOPPD window's fill makes.
  popuniIOPPD = [this](Connection& konekcija, int broj) {
    Recordset zaglavlje;
    if (!zaglavlje.open(konekcija, QStringLiteral("SELECT Godina, Mesec FROM Obracun0 WHERE Broj = ?"), {broj}) ||
        zaglavlje.eof())
      return false;
    PitanjaPonovnePopune pitanja(m_okruzenje.pitanja, konekcija, m_napomene);
    const KontekstPopune kt{konekcija, m_okruzenje.stope, m_okruzenje.podesavanja, broj, pitanja};
    return PopuniIOPPD(kt, zaglavlje.text(u"Godina"), zaglavlje.text(u"Mesec"), false).has_value();
  };
}

bool RekapitulacijaProzora::pitajUnapred(Connection& konekcija, const TekuciObracun& obracun) {
  m_unapred = false;
  m_odgovor = false;
  const std::optional<bool> pitanje = PitanjeRekapitulacije(kontekst(konekcija, m_okruzenje.podesavanja, obracun));
  if (pitanje) {
    const int odgovor =
        m_okruzenje.pitanja.pitaj(QString::fromUtf8(pitanjePopune(*pitanje)), vbYesNoCancel + vbQuestion,
                                  QString::fromLatin1(kRekapitulacija), QString());
    if (odgovor != vbYes && odgovor != vbNo) return false;
    m_odgovor = odgovor == vbYes;
  }
  m_unapred = true;
  return true;
}

KontekstRekapitulacije RekapitulacijaProzora::kontekst(Connection& konekcija, const Podesavanja& podesavanja,
                                                       const TekuciObracun& obracun) {
  return {konekcija, obracun, podesavanja, m_okruzenje.stope.gPorezStopa1, this, popuniIOPPD};
}

void RekapitulacijaProzora::zaboraviOdgovor() {
  m_unapred = false;
  std::vector<NapomenaPopune> napomene;
  napomene.swap(m_napomene);
  for (const NapomenaPopune& n : napomene) m_okruzenje.pitanja.pitaj(n.tekst, n.stil, n.naslov, QString());
}

bool RekapitulacijaProzora::ponovoPopuniIOPPD(bool popunjen) {
  if (m_unapred) return m_odgovor;
  return m_okruzenje.pitanja.pitaj(QString::fromUtf8(pitanjePopune(popunjen)), vbYesNo + vbQuestion,
                                   QString::fromLatin1(kRekapitulacija), QString()) == vbYes;
}

RezultatRekapitulacije RekapitulacijaProzora::rekapituliraj(Connection& konekcija, const TekuciObracun& obracun,
                                                            const QString& godina, const QString& mesec) {
  return Rekapituliraj(konekcija, obracun, false, godina, mesec);
}

RezultatRekapitulacije RekapitulacijaProzora::Rekapituliraj(Connection& konekcija, const TekuciObracun& obracun,
                                                            bool izObracuna, const QString& godina,
                                                            const QString& mesec) {
  // The lines variant is asked for by a copy of the options: the program's
  // own option is never touched, so nothing has to be put back.
  Podesavanja podesavanja = m_okruzenje.podesavanja;
  if (izObracuna) podesavanja.gRekapitulacijaIzIOPPDa = false;
  return RekapitulacijaDoprinosa(kontekst(konekcija, podesavanja, obracun), godina, mesec);
}

void RekapitulacijaProzora::Prikazi(Connection& konekcija, const TekuciObracun& obracun, bool izObracuna,
                                    const ZaglavljeSpiska& zaglavlje) {
  if (!Rekapituliraj(konekcija, obracun, izObracuna).uspeh) {
    PrijaviGresku(konekcija, m_okruzenje.pitanja);
    return;
  }
  if (pauza > 0) {
    QEventLoop cekanje;
    QTimer::singleShot(pauza, &cekanje, &QEventLoop::quit);
    cekanje.exec();
  }
  frmIzvestaji* izvestaj = noviIzvestaj();
  izvestaj->Ekran(true);
  izvestaj->UslovDokumenta =
      QStringLiteral("za mjesec: ") + zaglavlje.mesec + u' ' + zaglavlje.godina + QStringLiteral(" godine");
  izvestaj->Prikaz(QString::fromLatin1(kRekapitulacija), nullptr, {}, QString::fromLatin1(kPlata), false, false, 0);
}

}  // namespace orsek
