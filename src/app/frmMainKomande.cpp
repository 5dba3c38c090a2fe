#include "app/frmMain.h"

#include "annual/prozori/frmKarton.h"
#include "annual/prozori/frmM4.h"
#include "app/GridObracuna.h"
#include "app/NatpisiGlavnogProzora.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmNeto.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/PromenaStopa.h"
#include "calculation/StanjeObracuna.h"
#include "calculation/StopePoGodinama.h"
#include "database/Arhiviranje.h"
#include "database/prozori/OtvaranjeNovogKorisnika.h"
#include "database/prozori/OtvoriBazuPlata.h"
#include "database/prozori/frmFirma.h"
#include "dialogs/RadUToku.h"
#include "dialogs/frmTraziObracun.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/RadnaBaza.h"
#include "loans/PlanRata.h"
#include "loans/prozori/frmKrediti.h"
#include "masterdata/prozori/frmDopr.h"
#include "masterdata/prozori/frmRadnici.h"
#include "payments/prozori/frmKnjizi.h"
#include "payments/prozori/frmVirman.h"
#include "presentation/grid/frmTabele.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <optional>
#include <vector>

namespace orsek {

bool frmMain::otvoriBazuPlata() {
  return OtvoriBazuPlata({m_ucitajPodesavanja, &m_pitanja});
}

void frmMain::OtvoriDruguBazu() {
  promeniBazu([this] { otvoriBazuPlata(); });
}

void frmMain::NoviKorisnik() {
  promeniBazu([this] {
    SusediNovogKorisnika susedi;
    susedi.otvoriBazu = [this] { return otvoriBazuPlata(); };
    OtvoriNovogKorisnika(m_pitanja, susedi);
  });
}

void frmMain::SnimanjePodataka() {
  // A server database is copied by its own tool over a session of its own:
  // the window keeps its data and its connection, and a server that does not
  // answer is told once, by the backup.
  if (gTipKonekcije == static_cast<int>(DbKind::Server)) {
    orsek::SnimanjePodataka(m_pitanja);
    return;
  }
  // The company file's data are closed while the copy is taken and read again after.
  promeniBazu([this] {
    if (const std::optional<GreskaPostupka> greska = SnimiRadnuBazu(m_pitanja)) m_pitanja.prijavi(*greska);
  });
}

void frmMain::promeniBazu(const std::function<void()>& promena) {
  // No recordset of the old database may outlive its connection: the rate
  // editor and the payment-order windows left open beside this one go too.
  for (frmDopr* dopr : findChildren<frmDopr*>()) delete dopr;
  for (frmVirman* virmani : findChildren<frmVirman*>()) delete virmani;
  for (frmM4* m4 : findChildren<frmM4*>()) delete m4;
  // The totals row shown on the lines is shown again when the same database comes back.
  bool saZbirovima = false;
  for (int c = 0; c < m_podaci.linije().columnCount() && !saZbirovima; ++c)
    saZbirovima = !m_podaci.linije().zbir(c).isEmpty();
  const QString baza = gKonekcijaString;
  m_podaci.zatvori();
  m_ucitan = false;
  naTekucem();
  promena();
  // A cancelled choice keeps the database that was open, and its data come back.
  if (gKonekcija && gKonekcija->isOpen()) {
    const bool ista = ConnectionString(gKonekcijaString).toString() == ConnectionString(baza).toString();
    if (ucitaj() && saZbirovima && ista && m_podaci.stanje().imaTekuci) SaberiKoloneObracuna();
    return;
  }
  m_podaciNisuOtvoreni = true;
  osveziKomande();
}

std::shared_ptr<const Stope> frmMain::stopeTekuceg() {
  return m_stope.zaObracun(*gKonekcija, gTekuci, gPodesavanja, m_pitanja);
}

void frmMain::PrikaziObracunPrekoSati() {
  // The rates of the run's year; a load that did not complete is tried
  // again, as they may have been mended, and no line is calculated by it.
  if (!gKonekcija) return;
  const std::shared_ptr<const Stope> stope = stopeTekuceg();
  const StanjeTekucegObracuna stanje = m_podaci.stanje();
  LinijeObracunaModel& linije = m_podaci.linije();
  // The entry opens on the employee the user selected in the grid, not on
  // the line the data last stood on.
  // The grid may show the lines sorted: its row is not the line's place.
  const int izabran = m_grid->redLinije(m_grid->grid().currentIndex());
  if (izabran >= 0) linije.rsObracun().moveTo(izabran);
  frmNeto::Prikaz(linije, KontekstUnosa{gPodesavanja, *stope, gTekuci, stanje.zakljucen, &m_pitanja}, this);
  // Back on the line last shown; the footers show the sums of the lines as
  // the window left them.
  const int red = linije.rsObracun().position();
  if (red >= 0) m_grid->grid().setCurrentIndex(m_grid->prikazLinije(red, m_grid->grid().currentIndex().column()));
  linije.osveziZbirove();
}

void frmMain::PrikaziKredite() {
  if (!gKonekcija) return;
  // The loan window's "F3 &Radnici" opens the employee register over it.
  frmKrediti prozor(
      *gKonekcija,
      [this](QWidget* roditelj) {
        frmRadnici radnici(*gKonekcija, gPodesavanja, roditelj, m_pitanja);
        radnici.exec();
      },
      this, m_pitanja);
  prozor.exec();
}

void frmMain::KnjiziObracun() {
  if (!gKonekcija || !m_podaci.stanje().imaTekuci) {
    m_pitanja.pitaj(QStringLiteral("Nema tekuceg obracuna za knjizenje"), vbInformation);
    return;
  }
  // The run on screen, as its header reads.
  const TekuciObracun tekuci = m_podaci.obracun();
  ObracunZaKnjizenje obracun;
  obracun.broj = tekuci.gTekuciBroj;
  obracun.godina = tekuci.gTekucaGodina;
  obracun.mesec = tekuci.gTekuciMesec;
  obracun.datum = DatumIzVrednosti(m_podaci.rs0().value(u"Datum"));
  obracun.izIOPPDa = gPodesavanja.gRekapitulacijaIzIOPPDa;
  obracun.firmaSifra = gFirmaSifra;
  OkruzenjeKnjizenja okruzenje = m_okruzenjeKnjizenja;
  if (!okruzenje.rekapitulacija) {
    okruzenje.rekapitulacija = [this, tekuci] {
      Connection* k = m_podaci.konekcija();
      return k != nullptr && m_rekapitulacija.rekapituliraj(*k, tekuci).uspeh;
    };
  }
  frmKnjizi prozor(*gKonekcija, obracun, okruzenje, this, m_pitanja);
  prozor.exec();
}

void frmMain::mnuObracun_Click(int indeks) {
  switch (indeks) {
    case 0: {
      // A header being added is saved now and its lines are generated.
      std::optional<RadUToku> rad;
      if (m_podaci.stanje().dodavanje)
        rad.emplace(this, QStringLiteral("Pravljenje obračuna u toku..."), komandeZa(Komanda::NoviObracun),
                    RadUToku::Prekid::Dugmetom);
      const ZivotniTokObracuna::Korak korak = m_zivotniTok.NoviObracun(rad ? &*rad : nullptr);
      rad.reset();
      if (korak == ZivotniTokObracuna::Korak::Zaglavlje) {
        m_cmdNovi->setText(QString::fromLatin1(kUpisObracunaNatpis));
        m_cmdNovi->setToolTip(QString::fromLatin1(kUpisObracunaSavet));
        OmoguciKomande(false);
        osveziZaglavlje();
        m_txtObr[polje::Godina]->setFocus();
        status(QString::fromLatin1(kUnosNovogObracunaStatus));
      } else if (korak == ZivotniTokObracuna::Korak::Upisano) {
        m_cmdNovi->setText(QString::fromLatin1(kNoviObracun));
        m_cmdNovi->setToolTip(QString::fromLatin1(kNoviObracunSavet));
        OmoguciKomande(m_podaci.stanje().imaTekuci);
        // The lines were just made from the stored data: their totals are
        // known and shown at once.
        if (m_podaci.stanje().imaTekuci) SaberiKoloneObracuna();
      } else if (!m_podaci.stanje().izmena) {
        // A new header that could not be stored was given up: the window is
        // back on the stored runs.
        m_cmdNovi->setText(QString::fromLatin1(kNoviObracun));
        m_cmdNovi->setToolTip(QString::fromLatin1(kNoviObracunSavet));
        OmoguciKomande(m_podaci.stanje().imaTekuci);
        osveziZaglavlje();
      }
      break;
    }
    case 1: {
      RadUToku rad(this, QStringLiteral("Zaključivanje obračuna u toku..."), komandeZa(Komanda::ZakljuciObracun),
                   RadUToku::Prekid::Dugmetom);
      // The run read again locks or unlocks the lines grid (naTekucem).
      m_zivotniTok.Zakljuci(&rad);
      break;
    }
    case 2:
      if (m_zivotniTok.Brisi() && !m_podaci.stanje().imaTekuci) {
        status(QString::fromLatin1(kNemaViseObracuna));
        m_cmdNovi->setFocus();
      }
      break;
    case 4:
    case 5:
      if (m_podaci.stanje().imaTekuci) cmdMove_Click(indeks - 4);
      break;
    default:
      break;
  }
}

void frmMain::mnuMDobro_Click(int indeks) {
  if (indeks != 4 || !m_korekcije.mozeSeMenjati()) return;
  const std::optional<QString> unos =
      m_pitanja.unesiTekst(QString::fromUtf8(kSindikatNaslov), QString::fromUtf8(kSindikatPitanje),
                           QString::fromLatin1(kSindikatPodrazumevano));
  // A cancelled box, an empty entry and 0 change nothing.
  const std::optional<Money> procenat = unos ? m_korekcije.ProcenatSindikata(*unos) : std::nullopt;
  if (procenat) m_korekcije.ObracunajSindikat(*procenat);
}

void frmMain::mnuKor_Click() {
  m_korekcije.KorekcijaDoMinimalca();
}

void frmMain::mnuMat_Click(int indeks) {
  struct Sifarnik {
    int indeks;
    const char* tabela;
    const char* naslov;
  };
  static const Sifarnik sifarnici[] = {
      {1, "RadnaMesta", "Radna mesta"},      {4, "PorezGodisnji", "Skala poreza na godisnjem nivou"},
      {6, "opstine", "Sifarnik opstina"},    {7, "koef", "Koeficijenti po strukama"},
      {8, "Kvalifikacije", "Kvalifikacije"}, {9, "DoprinosiSifre", "Sifarnik doprinosa"},
      {11, "Banke", "Sifarnik banaka"},      {12, "Kreditor", "Sifarnik kreditora"}};
  for (const Sifarnik& s : sifarnici) {
    if (s.indeks != indeks) continue;
    frmTabele tabela(this, m_pitanja);
    tabela.Prikaz(QString::fromLatin1(s.tabela), QString::fromLatin1(s.naslov));
    return;
  }
  switch (indeks) {
    case 0:
      PrikaziRadnike();
      break;
    case 3:
      // It stays open beside the main window and deletes itself when closed.
      if (gKonekcija) (new frmDopr(*gKonekcija, this, m_pitanja))->Prikaz();
      break;
    case 14: {
      frmFirma firma(this, m_pitanja);
      firma.exec();
      break;
    }
    case 15:
      if (gKonekcija) PromenaStopaEvropaSad(*gKonekcija, gTekuci, m_pitanja, NacinPromene::IzMenija);
      break;
    case 16:
      if (gKonekcija) PromenaStopaEvropaSad2(*gKonekcija, gTekuci, m_pitanja);
      break;
    case 10:
      if (gKonekcija) {
        frmKarton kartoni(*gKonekcija, this, m_pitanja);
        kartoni.exec();
      }
      break;
    default:
      break;
  }
}

void frmMain::PrikaziRadnike() {
  if (!gKonekcija) return;
  const QString radnik = m_podaci.linije().radnikTekuceLinije();
  {
    frmRadnici radnici(*gKonekcija, gPodesavanja, this, m_pitanja);
    // A register that could not read the employees has said why.
    if (!radnici.ucitan()) return;
    if (prikazRadnika)
      prikazRadnika(radnici);
    else
      radnici.exec();
  }
  // The run's lines show the employees' names and data: read them again
  // and stand on the same employee.
  if (m_podaci.rs0().recordCount() == 0) return;
  m_podaci.osvezi();
  if (!radnik.isEmpty()) m_podaci.linije().staniNaRadnika(radnik);
}

namespace {

// The messages of the data's opening after a compaction, held back so that
// the user reads what the compaction did first; questions are asked as ever.
class ZadrzanePoruke : public ProsledjenaPitanja {
 public:
  using ProsledjenaPitanja::pitaj;
  explicit ZadrzanePoruke(PitanjaKorisniku* dalje) : ProsledjenaPitanja(dalje) {}
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& natpisi) override {
    if ((stil & 7) == vbOKOnly) {
      m_poruke.push_back({tekst, stil, naslov});
      return vbOK;
    }
    return ProsledjenaPitanja::pitaj(tekst, stil, naslov, natpisi);
  }
  /// A notice is an OK box, held back as well.
  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    pitaj(tekst, StilObavestenja(ikona), naslov, QString());
  }
  PitanjaKorisniku* dalje() const { return cilj; }
  /// Tells the messages held back, in their order.
  void ispricaj(PitanjaKorisniku& kome) const {
    for (const Zapis& p : m_poruke) kome.pitaj(p.tekst, p.stil, p.naslov, QString());
  }

 private:
  struct Zapis {
    QString tekst;
    int stil;
    QString naslov;
  };
  std::vector<Zapis> m_poruke;
};

}  // namespace

void frmMain::Kompresija() {
  const bool prikazan = isVisible();
  // While the compaction hides this window, a message closed would be the
  // last window closed and end the program: it is told once the window is back.
  const bool zatvaranje = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  ZadrzanePoruke zadrzane(m_pitanja.cilj);
  m_pitanja.cilj = &zadrzane;
  // Compaction closes every window but the main one of its own kind; this one
  // refuses to close meanwhile, and its data are closed around the work.
  QString imeBaze;
  IshodKompresije ishod;
  bool sazeta = false;
  promeniBazu([this, &imeBaze, &ishod, &sazeta] {
    m_kompresija = true;
    sazeta = KompresijaBaze(imeBaze, &ishod, m_pitanja);
    m_kompresija = false;
  });
  m_pitanja.cilj = zadrzane.dalje();
  if (prikazan && !isVisible()) prikazi();
  QApplication::setQuitOnLastWindowClosed(zatvaranje);
  const QString baza = imeBaze.isEmpty() ? gImeBaze : imeBaze;
  if (ishod.bilaOstecena) {
    // A stopped repair left the file damaged: the user reads how to go on.
    const QString tekst = ishod.uspeh ? OpisPopravke(ishod.popravka)
                          : ishod.prekinuta
                              ? ishod.greska + QStringLiteral(
                                                   " Baza se i dalje ne može koristiti za upis: popravite je do kraja "
                                                   "komandom Sistem → \"Kompresija i popravka baze podataka\" ili je "
                                                   "vratite iz rezervne kopije.")
                              : QStringLiteral("Baza podataka je oštećena i ne može se popraviti: ") + ishod.greska;
    m_pitanja.pitaj(tekst + QLatin1Char('\n') + OpisRezervneKopije(baza),
                    ishod.uspeh ? vbInformation : (ishod.prekinuta ? vbExclamation : vbCritical), QString(), QString());
  } else if (ishod.prekinuta) {
    m_pitanja.pitaj(ishod.greska, vbInformation, QString(), QString());
  } else if (ishod.zauzeta) {
    // The data held by the same program are told in the same message.
    m_pitanja.pitaj(ishod.greska + (m_ucitan ? QString()
                                             : QStringLiteral(" Obračuni će se ponovo prikazati kada drugi program "
                                                              "završi i pritisnete F5.")),
                    vbCritical, QString(), QString());
    if (m_ucitan) zadrzane.ispricaj(m_pitanja);
    return;
  } else if (!ishod.uspeh && !ishod.greska.isEmpty()) {
    m_pitanja.pitaj(ishod.greska, vbCritical, QString(), QString());
  } else if (sazeta) {
    m_pitanja.pitaj(QStringLiteral("Kompresija i popravka baze podataka je završena: ") + baza, vbInformation,
                    QString(), QString());
  }
  zadrzane.ispricaj(m_pitanja);
}

void frmMain::cmdMove_Click(int indeks) {
  if (indeks == 2) {
    PrikaziObracunPrekoSati();
    return;
  }
  m_nazad = m_napred = true;
  const Strelice s = m_podaci.cmdMove(indeks);
  m_nazad = s.nazad;
  m_napred = s.napred;
  osveziKomande();
}

void frmMain::OsveziObracune() {
  if (!m_ucitan) {
    // The company opened, but its data did not: they are opened now, on a
    // working connection opened again when it was lost.
    if ((!gKonekcija || !gKonekcija->isOpen()) && !gKonekcijaString.isEmpty()) {
      auto konekcija = std::make_unique<Connection>(gKonekcijaString);
      if (konekcija->open()) gKonekcija = std::move(konekcija);
    }
    ucitaj();
    return;
  }
  m_nazad = m_napred = true;
  if (!m_podaci.osveziListu())
    if (Connection* k = m_podaci.konekcija(); k != nullptr && !k->errors().isEmpty()) PrijaviGresku(*k, m_pitanja);
  osveziKomande();
}

void frmMain::SaberiKoloneObracuna() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_podaci.linije().SaberiKoloneObracuna();
  QApplication::restoreOverrideCursor();
}

void frmMain::ObrisiZbirove() {
  m_podaci.linije().ObrisiZbirove();
}

void frmMain::cmdStampa_Click() {
  const StanjeTekucegObracuna s = m_podaci.stanje();
  if (!s.imaTekuci) {
    status(QStringLiteral("Prvo unesite obracun!!!"));
    return;
  }
  frmIzvestaji* izvestaj = frmIzvestaji::novi(m_pitanja);
  izvestaj->NaslovDokumenta = m_podaci.naslovZaStampu();
  izvestaj->UslovDokumenta.clear();
  izvestaj->Prikaz(m_podaci.izvestajZaStampu(), &m_podaci.linije().rsObracun(), {}, gImeXml, false);
}

void frmMain::cmdTrazi_Click() {
  frmTraziObracun dijalog(this);
  if (dijalog.Prikaz() != 1) return;
  if (!m_podaci.nadjiObracun(dijalog.Godina, dijalog.Mesec))
    m_pitanja.pitaj(QStringLiteral("NE POSTOJI TRAžENI PERIOD"), vbOKOnly, QStringLiteral("Traženje Obračuna"),
                    QString());
}

}  // namespace orsek
