#include "ioppd/RekapitulacijaSaPopunom.h"

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "foundation/Connection.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "ioppd/PopuniIOPPD.h"

#include <memory>

namespace orsek {

// The fill's questions go to the user; a notice that comes while a command
// holds the run (its transaction open) waits until it let go.
class RekapitulacijaSaPopunom::PitanjaPopune : public PitanjaKorisniku {
 public:
  PitanjaPopune(PitanjaKorisniku& pitanja, const Connection& konekcija, std::vector<Napomena>& napomene)
      : m_pitanja(pitanja), m_konekcija(konekcija), m_napomene(napomene) {}
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& dugmad) override {
    if (m_konekcija.transactionDepth() > 0 && (stil & 7) == vbOKOnly) {
      m_napomene.push_back({tekst, stil, naslov});
      return vbOK;
    }
    return m_pitanja.pitaj(tekst, stil, naslov, dugmad);
  }
  /// A failure the fill hands over (never while a command holds the run)
  /// is told where the other questions go.
  void prijavi(const GreskaPostupka& greska) override { m_pitanja.prijavi(greska); }

 private:
  PitanjaKorisniku& m_pitanja;
  const Connection& m_konekcija;
  std::vector<Napomena>& m_napomene;
};

namespace {

const char* pitanjePopune(bool popunjen) {
  return popunjen ? kPitanjePonovoPopuniIOPPD : kPitanjePopuniIOPPD;
}

}  // namespace

RekapitulacijaSaPopunom::RekapitulacijaSaPopunom(const Podesavanja& podesavanja, StopePoGodinama& stope,
                                                 PitanjaKorisniku& pitanja)
    : m_podesavanja(podesavanja), m_stope(stope), m_pitanja(pitanja) {}

bool RekapitulacijaSaPopunom::pitajUnapred(Connection& konekcija, const TekuciObracun& obracun) {
  return pitajUnapredUzPrekid(konekcija, obracun, nullptr);
}

bool RekapitulacijaSaPopunom::pitajUnapredUzPrekid(Connection& konekcija, const TekuciObracun& obracun,
                                                   Napredak* napredak) {
  m_unapred = false;
  m_odgovor = false;
  // The run's rates are made now too: their load may ask as well.
  const std::shared_ptr<const Stope> stope = m_stope.zaObracun(konekcija, obracun, m_podesavanja, m_pitanja);
  KontekstRekapitulacije kontekst{konekcija, obracun, m_podesavanja, stope->gPorezStopa1};
  kontekst.napredak = napredak;
  if (const std::optional<bool> pitanje = PitanjeRekapitulacije(kontekst)) {
    const int odgovor = m_pitanja.pitaj(QString::fromUtf8(pitanjePopune(*pitanje)), vbYesNoCancel + vbQuestion,
                                        QString::fromLatin1(kRekapitulacija), QString());
    if (odgovor != vbYes && odgovor != vbNo) return false;
    m_odgovor = odgovor == vbYes;
  }
  m_unapred = true;
  return true;
}

void RekapitulacijaSaPopunom::zaboraviOdgovor() {
  m_unapred = false;
  std::vector<Napomena> napomene;
  napomene.swap(m_napomene);
  for (const Napomena& n : napomene) m_pitanja.pitaj(n.tekst, n.stil, n.naslov, QString());
}

bool RekapitulacijaSaPopunom::ponovoPopuniIOPPD(bool popunjen) {
  if (m_unapred) return m_odgovor;
  return m_pitanja.pitaj(QString::fromUtf8(pitanjePopune(popunjen)), vbYesNo + vbQuestion,
                         QString::fromLatin1(kRekapitulacija), QString()) == vbYes;
}

KrajRada RekapitulacijaSaPopunom::popuniPonovo(Connection& konekcija, int broj, Napredak* napredak) {
  Recordset zaglavlje;
  if (!zaglavlje.open(konekcija, QStringLiteral("SELECT Godina, Mesec FROM Obracun0 WHERE Broj = ?"), {broj}) ||
      zaglavlje.eof())
    return KrajRada::Neuspeh;
  TekuciObracun obracun;
  obracun.gTekucaGodina = zaglavlje.text(u"Godina");
  obracun.gTekuciMesec = zaglavlje.text(u"Mesec");
  PitanjaPopune pitanja(m_pitanja, konekcija, m_napomene);
  const std::shared_ptr<const Stope> stope = m_stope.zaObracun(konekcija, obracun, m_podesavanja, pitanja);
  if (stope->nepotpune) return KrajRada::Neuspeh;
  const KontekstPopune kt{konekcija, *stope, m_podesavanja, broj, pitanja, napredak};
  const std::optional<RezultatPopune> popuna = PopuniIOPPD(kt, obracun.gTekucaGodina, obracun.gTekuciMesec, false);
  if (!popuna) return KrajRada::Neuspeh;
  return popuna->prekinuta ? KrajRada::Prekinut : KrajRada::Zavrsen;
}

RezultatRekapitulacije RekapitulacijaSaPopunom::rekapituliraj(Connection& konekcija, const TekuciObracun& obracun,
                                                              const QString& godina, const QString& mesec) {
  return Rekapituliraj(konekcija, obracun, false, godina, mesec);
}

RezultatRekapitulacije RekapitulacijaSaPopunom::rekapitulirajUzPrekid(Connection& konekcija,
                                                                      const TekuciObracun& obracun, Napredak* napredak,
                                                                      const QString& godina, const QString& mesec) {
  return Rekapituliraj(konekcija, obracun, false, godina, mesec, napredak);
}

RezultatRekapitulacije RekapitulacijaSaPopunom::Rekapituliraj(Connection& konekcija, const TekuciObracun& obracun,
                                                              bool izObracuna, const QString& godina,
                                                              const QString& mesec, Napredak* napredak) {
  // The lines variant is asked for by a copy of the options: the program's
  // own option is never touched, so nothing has to be put back.
  Podesavanja podesavanja = m_podesavanja;
  if (izObracuna) podesavanja.gRekapitulacijaIzIOPPDa = false;
  const std::shared_ptr<const Stope> stope = m_stope.zaObracun(konekcija, obracun, podesavanja, m_pitanja);
  KontekstRekapitulacije kontekst{konekcija, obracun, podesavanja, stope->gPorezStopa1};
  kontekst.napredak = napredak;
  // The question comes before any write, so no transaction waits on the user.
  // With nothing asked ahead or a No given, nothing is filled whatever the
  // report's state, so that state is not read again.
  const bool mozdaPopuni = !m_unapred || m_odgovor;
  const std::optional<bool> pitanje = mozdaPopuni ? PitanjeRekapitulacije(kontekst) : std::nullopt;
  if (!pitanje || !ponovoPopuniIOPPD(*pitanje)) return RekapitulacijaDoprinosa(kontekst, godina, mesec);
  kontekst.ioppdPonovoPopunjen = true;
  if (napredak == nullptr) {
    switch (popuniPonovo(konekcija, obracun.gTekuciBroj, nullptr)) {
      case KrajRada::Zavrsen:
        return RekapitulacijaDoprinosa(kontekst, godina, mesec);
      case KrajRada::Prekinut:
      case KrajRada::Neuspeh:
        break;
    }
    return {false, IzvorRekapitulacije::IOPPD, false, {}};
  }
  // Work the user can stop fills and recapitulates in one transaction, so
  // that a Stop in the recapitulation takes the refill back as well; the
  // fill is most of the work, nine tenths of the bar. Its notices are told
  // once the transaction is over.
  constexpr int kBar = 10000, kPopuna = 9000;
  DeoNapretka napredakPopune(napredak, 0, kPopuna, kBar);
  DeoNapretka napredakRekapitulacije(napredak, kPopuna, kBar, kBar);
  kontekst.napredak = &napredakRekapitulacije;
  PrekidRada prekid(napredak);
  RezultatRekapitulacije rezultat{false, IzvorRekapitulacije::IOPPD, false, {}};
  KrajRada kraj = KrajRada::Neuspeh;
  bool popunjen = false;
  {
    Transaction transakcija(konekcija, TransactionLock::AtBegin);
    popunjen =
        transakcija.isActive() && popuniPonovo(konekcija, obracun.gTekuciBroj, &napredakPopune) == KrajRada::Zavrsen;
    bool uspeh = popunjen;
    if (uspeh) {
      rezultat = RekapitulacijaDoprinosa(kontekst, godina, mesec);
      uspeh = rezultat.uspeh;
    }
    // Stopped in the fill or the recapitulation, the Stop is still there to read.
    if (!uspeh) prekid.trazen();
    kraj = prekid.zavrsi(transakcija, konekcija, uspeh);
  }
  // Alone, a fill that failed is told as the fill tells its own; inside a
  // command's transaction the command tells it.
  if (kraj == KrajRada::Neuspeh && !popunjen && konekcija.transactionDepth() == 0)
    PrijaviNeuspehPopune(m_pitanja, konekcija, konekcija.lastErrorText());
  if (!m_unapred) zaboraviOdgovor();
  switch (kraj) {
    case KrajRada::Zavrsen:
      return rezultat;
    case KrajRada::Prekinut:
      return {false, IzvorRekapitulacije::IOPPD, false, {}, true};
    case KrajRada::Neuspeh:
      break;
  }
  return {false, IzvorRekapitulacije::IOPPD, false, {}};
}

}  // namespace orsek
