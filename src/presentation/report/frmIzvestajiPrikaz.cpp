#include "presentation/report/frmIzvestaji.h"

#include "dialogs/FormHelpers.h"
#include "foundation/Paths.h"
#include "foundation/Security.h"
#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/PisacHtml.h"
#include "presentation/report/PisacRtf.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace orsek {

namespace {

const QString kNemaPodataka = QStringLiteral("Nema podataka za izveštaj");

// The copy mark drawn under the pages of a copy.
QImage oznakaKopije() {
  QImage slika(1190, 1684, QImage::Format_ARGB32_Premultiplied);
  slika.fill(Qt::transparent);
  QPainter p(&slika);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(260);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(215, 215, 215));
  p.translate(slika.width() / 2.0, slika.height() / 2.0);
  p.rotate(-45);
  p.drawText(QRectF(-900, -200, 1800, 400), Qt::AlignCenter, QStringLiteral("KOPIJA"));
  return slika;
}

std::optional<QSizeF> papirPoKodu(int kod) {
  switch (kod) {
    case 1:
      return papirPoImenu(QStringLiteral("Letter"));
    case 5:
      return papirPoImenu(QStringLiteral("Legal"));
    case 8:
      return papirPoImenu(QStringLiteral("A3"));
    case 9:
      return papirPoImenu(QStringLiteral("A4"));
    case 11:
      return papirPoImenu(QStringLiteral("A5"));
    default:
      return std::nullopt;
  }
}

}  // namespace

// ---- Loading and building ------------------------------------------------

void frmIzvestaji::Ucitaj(const QString& sIzvestaj, Recordset* mRecordset, const UslovIzvestaja& sFilter,
                          const QString& sxmlFile, bool bKopija) {
  if (!sxmlFile.isEmpty())
    xmlFile(sxmlFile);
  else if (m_xmlFajl.isEmpty())
    xmlFile(QString());
  m_imeIzvestaja = sIzvestaj;
  if (!m_motor.ucitaj(m_xmlFajl, sIzvestaj)) {
    poruka(m_motor.porukaUcitavanja(), m_motor.brojGreske() != 0);
    return;
  }
  m_motor.postaviPodatke(mRecordset, sFilter, m_upitPodataka);
  m_opisUslova = sFilter.opis;
  m_motor.postaviUsluge(bUsluge);
  DefinicijaIzvestaja& d = *m_motor.definicija();
  if (sIzvestaj == u"Paragon blok98") {
    d.strana.papir = QSizeF(6120, 8640);
    d.strana.orijentacija = QPageLayout::Portrait;
  } else {
    if (const auto papir = papirPoKodu(m_papir)) d.strana.papir = *papir;
    if (m_sirinaPapira != 0) d.strana.papir.setWidth(m_sirinaPapira);
    if (m_visinaPapira != 0) d.strana.papir.setHeight(m_visinaPapira);
  }
  if (bKopija) m_motor.postaviPozadinu(oznakaKopije());
  bUcitan = true;
}

bool frmIzvestaji::napredak(int strana) {
  m_trenutnaStrana = strana;
  // The window answers and shows the new pages on a clock, not after every
  // page: a hundred thousand pages would otherwise spend their time on paints.
  // The first page is shown as soon as it is there.
  if (strana == 1) m_takt.odmah();
  if (!m_takt.vreme()) return !m_prekini;
  pokaziIzgradjene(strana);
  QCoreApplication::processEvents();
  if (m_korakGradnje) m_korakGradnje(strana);
  return !m_prekini;
}

void frmIzvestaji::pokaziIzgradjene(int strana) {
  m_panel2->setText(QStringLiteral("Strana: %1").arg(strana));
  // Built for paper or a file, the pages are not shown.
  if (!isVisible() || strana == 0) return;
  const auto dokument = m_motor.deljeniDokument();
  if (&m_pregled->dokument() != dokument.get()) {
    m_pregled->postaviDokument(dokument, strana);
    Listaj(-1);
    PrikaziZum();
    m_panel2->setText(QStringLiteral("Strana: %1").arg(strana));
  } else if (strana > m_pregled->brojStrana()) {
    m_pregled->dodajStrane(strana);
    // A page added after the last one shown leads somewhere again.
    for (size_t i : {size_t{2}, size_t{3}}) {
      m_cmdPage[i]->setEnabled(true);
      m_mnuPage[i]->setEnabled(true);
    }
  }
}

IshodIzvestaja frmIzvestaji::gradi() {
  if (!bUcitan) return IshodIzvestaja::NijeUcitan;
  std::vector<std::pair<QString, QString>> parametri;
  for (const auto& p : m_parametri) {
    if (!p.first.isEmpty()) parametri.push_back(p);
  }
  m_motor.postaviParametre(parametri);
  UlazPunjenja ulaz;
  ulaz.naslovDokumenta = NaslovDokumenta;
  ulaz.uslovDokumenta = UslovDokumenta;
  ulaz.ziroRacuni = ZiroRacuni;
  ulaz.prikaziPodizvestaj = bSubreport;
  ulaz.parametri = parametri;
  ulaz.visinaDetalja = m_detalj;
  ulaz.definicioniFajl = m_xmlFajl;
  ulaz.cirilica = gCirilica;
  ulaz.memorandum = gMemorandum;
  if (!NaslovDokumenta.isEmpty()) setWindowTitle(QStringLiteral("Izvestaji - ") + NaslovDokumenta);

  m_cmdStop->setText(QStringLiteral("Stop"));
  postaviStatus(QStringLiteral("Kreiranje izveštaja u toku, pritisni Esc ili Stop dugme za prekid"));
  m_radi = true;
  m_prekini = false;
  m_zatvoriPosle = false;
  m_cmdPrint->setEnabled(false);
  // The window is painted before the rows are read, and a stop reaches the build then.
  m_takt.odmah();
  const IshodIzvestaja ishod = m_motor.napravi(ulaz, [this](int strana) { return napredak(strana); });
  m_radi = false;
  m_cmdPrint->setEnabled(true);
  emit izgradjen();
  // A stop has turned the caption to "Izlaz" already.
  if (ishod != IshodIzvestaja::Prekinut) m_cmdStop->setText(QStringLiteral("&Izlaz"));
  switch (ishod) {
    case IshodIzvestaja::Uspeh:
      postaviStatus(QStringLiteral("Izveštaj spreman"));
      return ishod;
    case IshodIzvestaja::NemaPodataka:
      poruka(m_opisUslova.isEmpty() ? kNemaPodataka : kNemaPodataka + u' ' + m_opisUslova);
      break;
    case IshodIzvestaja::Greska:
      poruka(m_motor.porukaNeuspeha(), true);
      break;
    case IshodIzvestaja::NijeUcitan:
    case IshodIzvestaja::Prekinut:
      break;
  }
  postaviStatus(QString());
  return ishod;
}

void frmIzvestaji::prikaziDokument() {
  const auto dokument = m_motor.deljeniDokument();
  if (&m_pregled->dokument() == dokument.get()) {
    // Shown while it was built: the user stays on the page being read.
    m_pregled->dodajStrane(dokument->brojStrana());
    PrikaziBrojStrane();
    return;
  }
  m_pregled->postaviDokument(dokument, dokument->brojStrana());
  Listaj(-1);
  PrikaziZum();
}

void frmIzvestaji::prikazi(bool modalno) {
  prvaVelicina();
  if (modalno) {
    setWindowModality(Qt::ApplicationModal);
    exec();
  } else {
    show();
  }
}

void frmIzvestaji::prvaVelicina() {
  // A page has to be readable on the screen the first time; after that the
  // window keeps the size the user gave it.
  if (m_velicinaPostavljena) return;
  m_velicinaPostavljena = true;
  VelicinaPremaEkranu(*this, 0.9);
}

void frmIzvestaji::Prikaz(const QString& sIzvestaj, Recordset* mRecordset, const UslovIzvestaja& sFilter,
                          const QString& sxmlFile, bool bKopija, bool bModalPr, int iBrojPrimeraka) {
  if (!sxmlFile.isEmpty())
    xmlFile(sxmlFile);
  else if (m_xmlFajl.isEmpty())
    xmlFile(QString());
  m_imeIzvestaja = sIzvestaj;

  frmPrint dijalog;
  if (!OpisStampe.isEmpty()) dijalog.setWindowTitle(dijalog.windowTitle() + QStringLiteral(" - ") + OpisStampe);
  if (m_ekran) {
    naSta = 1;
  } else {
    naSta = dijalog.Prikaz(this, iBrojPrimeraka >= 2 ? iBrojPrimeraka : 0);
    m_ekonomicna = dijalog.bMatricni;
    if (naSta == 5) {
      dijalog.Zatvori();
      zatvoriIzvestaj();
      return;
    }
    m_ekran = true;
  }
  // Without a printer only paper is out of reach; the screen and the files still work.
  if (naSta == 0 && !imaStampaca()) {
    dijalog.Zatvori();
    poruka(kNemaStampaca);
    zatvoriIzvestaj();
    return;
  }
  if (naSta == 0) m_ekran = false;

  bool modalnoKasnije = false;
  if (m_ekran) modalnoKasnije = bModalPr || QApplication::activeModalWidget() != nullptr;

  if (!bUcitan) Ucitaj(sIzvestaj, mRecordset, sFilter, QString(), bKopija);
  if (naSta == 0) dijalog.Render();
  if (DefinicijaIzvestaja* d = m_motor.definicija()) {
    double* margine[] = {&d->strana.levo, &d->strana.gore, &d->strana.dole, &d->strana.desno};
    for (size_t i = 0; i < 4; ++i) {
      if (m_margine[i].isValid() && m_margine[i].toDouble() != 0) *margine[i] = m_margine[i].toDouble();
    }
  }
  folderIzvestaja();
  // On the screen the window is there while its pages are made: the page
  // count moves and Stop, Esc or any key ends the build.
  if (naSta == 1 && bUcitan) {
    if (modalnoKasnije) setWindowModality(Qt::ApplicationModal);
    prvaVelicina();
    show();
    m_pregled->setFocus();
  }
  const IshodIzvestaja ishod = gradi();
  // The close box used during the build closes the window once the build has stopped.
  if (m_zatvoriPosle) {
    dijalog.Zatvori();
    zatvoriIzvestaj();
    return;
  }
  const bool napravljen = ishod == IshodIzvestaja::Uspeh;
  // Stopped on the screen, the window keeps the pages finished so far.
  const bool prekinutNaEkranu = ishod == IshodIzvestaja::Prekinut && naSta == 1;
  const QString osnova = joinPath(reportFolder(), sIzvestaj);
  if (napravljen || prekinutNaEkranu) prikaziDokument();
  if (napravljen) {
    switch (naSta) {
      case 4:
        pisi(osnova + QStringLiteral(".htm"),
             [&](QString& g) { return PisacHtml::snimi(dokument(), osnova + QStringLiteral(".htm"), g); });
        break;
      case 3: {
        const auto ime =
            pitaj(QStringLiteral("Ime PDF Fajla u koji se izvozi izveštaj"), QStringLiteral("Export u PDF"), osnova);
        if (ime && !ime->isEmpty()) {
          QString putanja = uFolderIzvestaja(*ime);
          if (!putanja.right(4).toUpper().endsWith(QStringLiteral(".PDF"))) putanja += QStringLiteral(".PDF");
          pisi(putanja, [&](QString& g) {
            return CrtacIzvestaja::snimiPdf(dokument(), putanja, m_imeIzvestaja, gImeKorisnika, g);
          });
        }
        break;
      }
      case 2:
        pisi(osnova + QStringLiteral(".rtf"),
             [&](QString& g) { return PisacRtf::snimi(dokument(), osnova + QStringLiteral(".rtf"), g); });
        break;
      default:
        break;
    }
  }

  if (dijalog.Status != 5) {
    if (dijalog.isVisible()) dijalog.hide();
    if (naSta == 0) {
      if (napravljen) dijalog.Stampa();
      dijalog.Zatvori();
      zatvoriIzvestaj();
      return;
    }
    dijalog.Zatvori();
    if (!napravljen && !prekinutNaEkranu && naSta == 1) {
      zatvoriIzvestaj();
      return;
    }
    if (naSta == 1 || !bModalPr)
      prikazi(modalnoKasnije);
    else
      zatvoriIzvestaj();
    return;
  }
  dijalog.Zatvori();
}

}  // namespace orsek
