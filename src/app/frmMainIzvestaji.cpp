#include "app/frmMain.h"

#include "annual/prozori/frmM4.h"
#include "calculation/StanjeObracuna.h"
#include "dialogs/RadUToku.h"
#include "forms/prozori/frmOPD23.h"
#include "forms/prozori/frmObrazac.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/OpsegRadnika.h"
#include "foundation/Poruka.h"
#include "foundation/PrekidRada.h"
#include "ioppd/prozori/frmIOPD.h"
#include "masterdata/prozori/frmPrirez.h"
#include "payments/VirmaniObracuna.h"
#include "payments/prozori/frmVirman.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <map>
#include <optional>

namespace orsek {

void frmMain::mnuSpis_Click(int indeks) {
  if (!imaObracunaZaIzvestaje() || m_podaci.konekcija() == nullptr) return;
  m_spiskovi.status = [this](const QString& tekst) { status(tekst); };
  m_spiskovi.mnuSpis_Click(indeks, *m_podaci.konekcija(), m_podaci.rs0(), m_podaci.linije().radnikTekuceLinije(),
                           gPodesavanja.gStazDodaj);
}

bool frmMain::imaObracunaZaIzvestaje() {
  if (m_podaci.otvoreni() && m_podaci.rs0().recordCount() > 0) return true;
  status(QStringLiteral("Nemate uradjenih obracuna pa izvestaji nisu dostupni"));
  return false;
}

void frmMain::mnuIzv_Click(int indeks) {
  if (!imaObracunaZaIzvestaje() || m_podaci.konekcija() == nullptr) return;
  // The recapitulation, of the run or from its lines.
  if (indeks == 0 || indeks == 13) {
    Recordset& rs0 = m_podaci.rs0();
    const ZaglavljeSpiska zaglavlje{rs0.integer(u"Broj"), rs0.text(u"Godina"), rs0.text(u"Mesec"), false};
    m_rekapitulacija.Prikazi(*m_podaci.konekcija(), m_podaci.obracun(), indeks == 13, zaglavlje);
  }
  if (indeks == 1) PrikaziVirmane();
  // The statutory form of the item: OPD1, then the hidden 2009, OPD1-N and older OPDN1 layouts.
  static const std::map<int, QString> vrsteObrazaca{{4, QStringLiteral("OPD1")},
                                                    {5, QStringLiteral("OPD1st")},
                                                    {6, QStringLiteral("OPD1N")},
                                                    {7, QStringLiteral("OPDN1")}};
  if (const auto vrsta = vrsteObrazaca.find(indeks); vrsta != vrsteObrazaca.end()) {
    // The window works on its own copy of the run on screen: what its
    // builders publish there stays with it.
    TekuciObracun obracun = m_podaci.obracun();
    if (const std::optional<KontekstObrazaca> k = kontekstObrazaca(obracun)) {
      // The builders recapitulate while they hold the month: the
      // recapitulation's question comes before, and its answer serves the window.
      if (!m_rekapitulacija.pitajUnapred(k->konekcija, obracun)) return;
      frmObrazac obrazac(*k, this);
      if (prikazObrasca) {
        if (obrazac.pripremi(vrsta->second)) prikazObrasca(obrazac);
      } else {
        obrazac.Prikaz(vrsta->second);
      }
      m_rekapitulacija.zaboraviOdgovor();
    }
  }
  if (indeks == 3 && gKonekcija) {
    // The window's fill chooses the run of the month it fills in its own
    // copy: this window's run stays the one on screen.
    TekuciObracun obracun = m_podaci.obracun();
    const StopeGodine stope = [this](const TekuciObracun& o) {
      return m_stope.zaObracun(*gKonekcija, o, gPodesavanja, m_pitanja);
    };
    frmIOPD prozor(KontekstIOPPD{*gKonekcija, stope, gPodesavanja, obracun, m_pitanja, broj()}, this);
    // Its "M4" opens the M4 window over it.
    prozor.otvoriM4 = [this](QWidget* iznad) {
      (new frmM4(*gKonekcija, VarijantaM4::IOPPD, iznad, m_pitanja))->Prikaz(QStringLiteral("M4"));
    };
    prozor.Prikaz();
  }
  // The M4 windows stay open beside this one; each use opens a further one.
  if ((indeks == 10 || indeks == 12) && gKonekcija)
    (new frmM4(*gKonekcija, indeks == 12 ? VarijantaM4::IOPPD : VarijantaM4::OPD3, this, m_pitanja))
        ->Prikaz(QStringLiteral("M4"));
  if (indeks == 8) PrikaziOPD2IzIOPPDa();
  if ((indeks == 9 || indeks == 11) && gKonekcija) {
    const QString obrazac = indeks == 9 ? QStringLiteral("OPD3") : QStringLiteral("OPD2");
    frmOPD23 prozor(*gKonekcija, this, m_pitanja);
    if (prikazOPD23)
      prikazOPD23(prozor, obrazac);
    else
      prozor.Prikaz(obrazac);
  }
  if (indeks == 15 && gKonekcija) {
    frmPrirez prirez(*gKonekcija, this, m_pitanja);
    prirez.OtvoriTekuci(m_podaci.obracun());
    if (prikazPrireza)
      prikazPrireza(prirez);
    else
      prirez.exec();
  }
}

std::optional<KontekstObrazaca> frmMain::kontekstObrazaca(TekuciObracun& obracun) {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return std::nullopt;
  // Kept while the forms use them, whatever the year's set becomes meanwhile.
  m_stopeObrazaca = m_stope.zaObracun(*k, obracun, gPodesavanja, m_pitanja);
  return KontekstObrazaca{*k,
                          obracun,
                          gPodesavanja,
                          *m_stopeObrazaca,
                          &m_pitanja,
                          [this, k, &obracun](const QString& godina, const QString& mesec) {
                            return m_rekapitulacija.rekapituliraj(*k, obracun, godina, mesec);
                          }};
}

void frmMain::PrikaziOPD2IzIOPPDa() {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return;
  Recordset& rs0 = m_podaci.rs0();
  const QString radnik = m_podaci.linije().radnikTekuceLinije();
  const QString godina = rs0.text(u"Godina");
  const std::optional<OpsegRadnika> opseg = m_spiskovi.izborRadnika(godina, radnik);
  if (!opseg) return;
  if (const QString obrnut = ObrnutOpsegRadnika(opseg->first, opseg->second); !obrnut.isEmpty()) {
    m_pitanja.pitaj(obrnut, vbOKOnly | vbExclamation, QStringLiteral("Obrazac OPD2"), QString());
    return;
  }
  // The typed codes are bound, never written into the condition.
  UslovIzvestaja filter;
  filter.uslov = QStringLiteral("Godina = ? AND RadnikSifra >= ? AND RadnikSifra <= ?");
  filter.vrednosti << godina << opseg->first << opseg->second;
  filter.opis = QStringLiteral("za %1. godinu").arg(godina);
  frmIzvestaji* izvestaj = m_spiskovi.noviIzvestaj();
  izvestaj->Prikaz(QStringLiteral("IOPPD-OPD2"), nullptr, filter, gImeXml, false, false, 0);
}

void frmMain::PrikaziVirmane() {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return;
  VirmaniObracuna virmani(*k, &m_rekapitulacija, m_pitanja);
  IshodKomandeVirmana ishod;
  {
    RadUToku rad(this, QStringLiteral("Pravljenje virmana u toku..."), {}, RadUToku::Prekid::Dugmetom);
    ishod = virmani.Napravi(m_podaci.obracun(), m_podaci.rs0().value(u"Datum"), PlatilacIzFirme(), ReferenceIzFirme(),
                            &rad);
  }
  if (ishod.kraj == IshodKomandeVirmana::Kraj::Prekinut) {
    m_pitanja.pitaj(PorukaPrekida(QString::fromUtf8(kPravljenjeVirmana)), vbInformation, QStringLiteral("Virmani"),
                    QString());
    return;
  }
  if (ishod.kraj == IshodKomandeVirmana::Kraj::Neuspeh) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("FormirajVirmane"), *k));
    return;
  }
  if (!ishod.upozorenje.isEmpty())
    m_pitanja.pitaj(ishod.upozorenje, vbOKOnly | vbExclamation, QStringLiteral("Virmani"), QString());
  auto* prozor = new frmVirman(*k, this, m_pitanja);
  if (pripremiVirman) pripremiVirman(*prozor);
  if (!prozor->ucitaj()) {
    delete prozor;
    return;
  }
  prozor->show();
}

}  // namespace orsek
