/*
 * Prints the orders, through a report or straight to a dot-matrix printer, lists the marked
 * amounts on a tape and exports the orders as XML. Opening the print pane loads the stored options
 * with UcitajOpcijeStampe and counts the marked orders; each of the two order prints writes the
 * options it uses back before it starts. The paper, size and margins chosen there steer the
 * report, while the dot-matrix print also takes the layout in m_raspored. The tape list and the
 * export walk a copy of m_rs, so the window stays on its current order.
 */
#include "payments/prozori/frmVirman.h"

#include "foundation/Firma.h"
#include "foundation/FormatPrograma.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrateciProgrami.h"
#include "foundation/Settings.h"
#include "payments/IzvozNalogaXml.h"
#include "payments/TabelaVirmana.h"
#include "payments/prozori/StampaVirmana.h"
#include "payments/prozori/frmVirmanPomoc.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace orsek {

namespace {

// Holds only "Leva" and "Vrh"; the other print options are kept under kVirman.
const QString kMargine = QStringLiteral("VirmanMargine");

QString get(const QString& sekcija, const char* kljuc) {
  return IniVrk(QStringLiteral("GET"), sekcija, QString::fromLatin1(kljuc));
}
void write(const QString& sekcija, const char* kljuc, const QString& vrednost) {
  IniVrk(QStringLiteral("WRITE"), sekcija, QString::fromLatin1(kljuc), vrednost);
}

// Margins in millimetres as the settings keep them; a value written in
// another desktop's form ("10.5") still reads.
std::optional<double> milimetri(const QString& tekst) {
  const std::optional<Money> mm = FormatPrograma::procitajIznos(tekst);
  if (!mm) return std::nullopt;
  // raw() counts in units of 1/kScale, so the division gives the millimetres back with their
  // fraction.
  return static_cast<double>(mm->raw()) / static_cast<double>(Money::kScale);
}

// The reverse of milimetri, in the program's own number form. A value Money can't take is written
// as zero.
QString tekstMilimetara(double mm) {
  return FormatPrograma::iznosBezNula(Money::fromVariant(mm).value_or(Money()));
}

}  // namespace

void frmVirman::UcitajOpcijeStampe() {
  const auto margina = [](const char* kljuc, double& vrednost) {
    const QString tekst = get(kMargine, kljuc);
    const std::optional<double> broj = milimetri(tekst);
    if (tekst.isEmpty()) {
      // A missing key is written with its default. A text that can't be read also counts as 0
      // here, but the setting itself is left as it was.
      write(kMargine, kljuc, QStringLiteral("0"));
      vrednost = 0;
    } else {
      vrednost = broj.value_or(0);
    }
  };
  margina("Leva", m_levaMargina);
  margina("Vrh", m_gornjaMargina);
  m_txtMargine[0]->setText(tekstMilimetara(m_levaMargina));
  m_txtMargine[1]->setText(tekstMilimetara(m_gornjaMargina));
  const QString papir = get(kVirman, "Papir");
  // Any other text leaves the choice on the pane alone; only an empty setting is filled, with what
  // is chosen now.
  if (papir == u"0" || papir == u"1")
    m_optPapir[papir.toInt()]->setChecked(true);
  else if (papir.isEmpty())
    write(kVirman, "Papir", m_optPapir[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
  const QString velicina = get(kVirman, "Velicina");
  if (velicina.isEmpty()) {
    write(kVirman, "Velicina", QStringLiteral("0"));
  } else {
    bool ok = false;
    int i = velicina.toInt(&ok);
    // "7" or a word falls back to size 0, since the value is used as an index into four buttons.
    if (!ok || i < 0 || i > 3) i = 0;
    // click() and not setChecked, because only the click handler sets m_velicina.
    m_optVelicina[i]->click();
  }
  const QString epson = get(kVirman, "Epson");
  if (epson.isEmpty()) {
    write(kVirman, "Epson", QStringLiteral("0"));
    write(kVirman, "Lpt", QStringLiteral("0"));
    return;
  }
  // Anything but "0" or "false" turns the direct print on, so "1", "-1" and "True" all show the
  // button and the port list.
  const bool prikazi = epson.trimmed() != u"0" && epson.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
  m_cmdEpson->setVisible(prikazi);
  m_cboLpt->setVisible(prikazi);
  if (!prikazi) return;
  const QString lpt = get(kVirman, "Lpt");
  // Only the first character counts: "2" selects the third item, while "LPT2" gives 0 because "L"
  // is no digit.
  const int port = lpt.isEmpty() ? 0 : lpt.left(1).toInt();
  m_cboLpt->setCurrentIndex(port >= 0 && port <= 2 ? port : 0);
}

void frmVirman::PrikaziObelezene() {
  // Read through the connection and not from m_rs, so a mark not yet saved isn't counted.
  const auto [broj, zbir] = ProcitajObelezeneVirmane(m_konekcija);
  if (broj == 0) {
    m_optStampa[0]->setChecked(true);
    m_optStampa[1]->setEnabled(false);
    m_lblSelekt->setText(QStringLiteral("nema obeleženih virmana"));
    return;
  }
  m_optStampa[1]->setEnabled(true);
  // Each opening of the pane goes back to printing all marked orders, even if a single one was
  // chosen before.
  m_optStampa[1]->setChecked(true);
  m_lblSelekt->setText(QStringLiteral("obeleženo %1 virmana - ukupan iznos: %2").arg(broj).arg(tekstIznosa(zbir)));
}

double frmVirman::margina(int indeks) const {
  // A text that isn't a number falls back to the margin last loaded or printed with, so a slip in
  // the box doesn't move the print.
  return milimetri(m_txtMargine[indeks]->text()).value_or(indeks == 0 ? m_levaMargina : m_gornjaMargina);
}

void frmVirman::StampajVirmane() {
  const double leva = margina(0);
  const double vrh = margina(1);
  if (leva != m_levaMargina || vrh != m_gornjaMargina) {
    m_levaMargina = leva;
    m_gornjaMargina = vrh;
    write(kMargine, "Leva", tekstMilimetara(leva));
    write(kMargine, "Vrh", tekstMilimetara(vrh));
  }
  const bool pojedinacni = m_optPapir[0]->isChecked();
  // The choices are stored before the report opens and so are kept whatever becomes of the print.
  write(kVirman, "Papir", pojedinacni ? QStringLiteral("0") : QStringLiteral("1"));
  write(kVirman, "Velicina", QString::number(m_velicina));
  frmIzvestaji* izvestaj = noviIzvestaj();
  PodesiStranuVirmana(*izvestaj, m_velicina, m_levaMargina, m_gornjaMargina);
  const QString ime = IzvestajVirmana(pojedinacni, m_velicina);
  if (m_optStampa[0]->isChecked()) {
    // The current order, marked or not.
    const QVariant id = m_rs.value(u"ID");
    UslovIzvestaja uslov;
    uslov.predikat = [id](const RecordView& v) { return v.value(u"ID") == id; };
    izvestaj->Prikaz(ime, &m_rs, uslov, gImeXml, false, true, 0);
    return;
  }
  // The filter goes on a copy, so the window's own recordset isn't narrowed to the marked orders.
  // An order whose mark is NULL passes the filter too.
  Recordset kopija = m_rs;
  kopija.setFilter([](const RecordView& v) {
    const QVariant ok = v.value(u"ok");
    return ok.isNull() || Obelezen(ok);
  });
  izvestaj->Prikaz(ime, &kopija, {}, gImeXml, false, true, 0);
}

void frmVirman::cmdEpson_Click() {
  // Printing this way turns the setting on, so the button and the port list show again the next
  // time the options are loaded.
  write(kVirman, "Epson", QStringLiteral("1"));
  // With nothing selected the index is -1, and 0 is stored in its place.
  write(kVirman, "Lpt", QString::number(std::max(m_cboLpt->currentIndex(), 0)));
  write(kVirman, "Papir", m_optPapir[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
  write(kVirman, "Velicina", QString::number(m_velicina));
  std::unique_ptr<CiljMatricnog> cilj = ciljStampe(m_cboLpt->currentIndex());
  IzborMatricne izbor;
  izbor.pojedinacni = m_optPapir[0]->isChecked();
  izbor.velicinaVirmana = m_velicina == VelicinaNaloga;
  izbor.jedanVirman = m_optStampa[0]->isChecked();
  izbor.epson = imaEpson();
  QString greska;
  const IshodMatricne ishod = StampajMatricni(
      m_rs, m_raspored, izbor, *cilj,
      [this] {
        return m_pitanja.pitaj(QStringLiteral("Ubacite papir i pritisnite Enter, za prekid stampe pritisnite ESC"),
                               vbOKCancel, QStringLiteral("Stampa virmana"), QString()) == vbOK;
      },
      greska);
  // The check box is brought back in line with the layout after the print. The detail is refilled
  // as well, because the print worked on m_rs itself and not on a copy.
  m_chkEject->setChecked(m_raspored.eject);
  prikaziTekuci();
  switch (ishod) {
    case IshodMatricne::Poslato:
      // A print into a file is no print: the user is told where to find it.
      m_pitanja.pitaj(cilj->fajl().isEmpty()
                          ? QStringLiteral("Virmani poslati na stampac, sacekajte stampu")
                          : QStringLiteral("Virmani upisani u fajl ") + QDir::toNativeSeparators(cilj->fajl()),
                      vbOKOnly, QString(), QString());
      break;
    case IshodMatricne::NijeOtvoren:
      m_pitanja.pitaj(
          QStringLiteral("Stampac nije spreman ili ste izabrali pogresan port (probajte LPT1: ili LPT2:), izlazim "
                         "iz stampe") +
              (greska.isEmpty() ? QString() : QStringLiteral("\n") + greska),
          vbCritical, QStringLiteral("Stampa"), QString());
      break;
    case IshodMatricne::Greska:
      m_pitanja.pitaj(QStringLiteral("Štampa virmana nije završena: ") + greska, vbCritical, QStringLiteral("Stampa"),
                      QString());
      break;
    // No message: the user broke the print off and knows it.
    case IshodMatricne::Prekinuto:
      break;
  }
}

QStringList frmVirman::RedoviTrake() const {
  // Pads from the left to 22 characters, the width of the "=" line: an amount of 8 characters gets
  // 14 spaces. A longer one isn't cut.
  const auto desno = [](const QString& t) { return t.rightJustified(22, u' '); };
  // The account must stay fourth, since cmdTraka_Click prints the line at index 3 in bold.
  QStringList redovi{gFirmaNaziv, gFirmaMesto, FormatPrograma::datum(QDate::currentDate()), gFirmaZiroRacun,
                     QStringLiteral(" ")};
  Recordset rs = m_rs;
  Money zbir;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
    // Unlike the filter in StampajVirmane, a NULL mark leaves the order out of both the list and
    // the total.
    if (rs.isNull(u"ok") || !Obelezen(rs.value(u"ok"))) continue;
    redovi << desno(tekstIznosa(rs.money(u"Iznos")));
    zbir += rs.money(u"Iznos");
  }
  redovi << QString(22, u'=') << desno(tekstIznosa(zbir));
  return redovi;
}

void frmVirman::cmdTraka_Click() {
  QPrinter stampac;
  QPainter slikar;
  // The painter is started only if a printer is installed; a printer that can't be opened ends in
  // the same message.
  if (!imaStampaca() || !slikar.begin(&stampac)) {
    m_pitanja.pitaj(QStringLiteral("Greška kod štampe. "), vbOKOnly, QString(), QString());
    return;
  }
  // The amounts are lined up with spaces, which needs a font with letters of one width; the style
  // hint asks for such a substitute where Courier New is missing.
  QFont font(QStringLiteral("Courier New"), 11);
  font.setStyleHint(QFont::Monospace);
  const QStringList redovi = RedoviTrake();
  int y = 0;
  for (int i = 0; i < redovi.size(); ++i) {
    // The company's account and the total stand out.
    font.setBold(i == 3 || i == redovi.size() - 1);
    slikar.setFont(font);
    // drawText takes the baseline, so the height is added before drawing; at y = 0 the first line
    // would lie above the page.
    y += slikar.fontMetrics().height();
    slikar.drawText(0, y, redovi[i]);
  }
  slikar.end();
}

void frmVirman::IzvozNalogaXml() {
  const QString sablon = PutanjaSablonaNaloga();
  // The template is opened before any question, so the user isn't asked for a file name when the
  // export can't be made.
  QFile fajl(sablon);
  if (!QFileInfo(sablon).isFile() || !fajl.open(QIODevice::ReadOnly)) {
    m_pitanja.pitaj(QStringLiteral("Ne postoji šablon za slanje virmana. Obratite se podršci programa za uputstvo (") +
                        sablon + u')',
                    vbOKOnly, QString(), QString());
    return;
  }
  std::vector<NalogVirmana> nalozi;
  Recordset rs = m_rs;
  // Each row is handed on with its mark untested here; the number reported at the end is the one
  // NaloziXml gives in xml.broj.
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) nalozi.push_back(NalogIzReda(rs));
  const QStringList neispravni = NeispravniNalozi(nalozi);
  if (!neispravni.isEmpty() &&
      m_pitanja.pitaj(QStringLiteral("Ovi obeleženi nalozi se ne mogu izvesti:\n") + neispravni.join(u'\n') +
                          QStringLiteral("\n\nIzvesti ostale naloge?"),
                      vbYesNo | vbQuestion, QStringLiteral("E-Banking"), QString()) != vbYes)
    return;
  const std::optional<QString> odgovor = m_pitanja.unesiTekst(
      QStringLiteral("Izvoz naloga u FX Client"), QStringLiteral("Unesite tačnu pitanju fajla za izvoz naloga"),
      joinPath(homeFolder(), QStringLiteral("Nalozi ") + QDate::currentDate().toString(QStringLiteral("dd.MM"))));
  if (!odgovor || odgovor->trimmed().isEmpty()) return;
  // The check for an existing file has to use this finished name and not the text typed, or the
  // question could concern another file.
  const QString putanja = ImeFajlaNaloga(odgovor->trimmed());
  if (QFileInfo::exists(putanja) &&
      m_pitanja.pitaj(QStringLiteral("Fajl ") + putanja + QStringLiteral(" već postoji. Da li ga zamenjujete?"),
                      vbYesNo | vbQuestion, QStringLiteral("E-Banking"), QString()) != vbYes)
    return;
  const XmlNaloga xml = NaloziXml(fajl.readAll(), nalozi);
  QString greska = xml.greska;
  // The XML is complete in memory before anything is written. If building it fails,
  // SnimiFajlNaloga isn't called and an existing file keeps its content. greska then holds the
  // builder's reason, otherwise that of the failed write.
  if (!xml.uspeh || !SnimiFajlNaloga(putanja, xml.bajtovi, greska)) {
    m_pitanja.pitaj(QStringLiteral("Izvoz naloga nije uspeo: ") + greska, vbCritical, QStringLiteral("E-Banking"),
                    QString());
    return;
  }
  QString tekst = QStringLiteral("Završen izvoz naloga. Izvezeno %1 naloga. ").arg(xml.broj);
  // The bank's client is offered only where it is configured.
  const QString klijent = PutanjaPratecegPrograma(get(QStringLiteral("Opsti"), "FxClient"));
  if (klijent.isEmpty()) {
    m_pitanja.pitaj(tekst, vbOKOnly | vbInformation, QStringLiteral("E-Banking"), QString());
    return;
  }
  if (m_pitanja.pitaj(tekst + QStringLiteral("\nDa otvorim FxClient program??"), vbYesNo | vbInformation,
                      QStringLiteral("E-Banking"), QString()) == vbYes)
    PokreniProgram(klijent, QFileInfo(klijent).absolutePath(), {}, m_pitanja);
}

void frmVirman::cmdUpisPod_Click(int indeks) {
  if (indeks == 1) {
    // The defaults are only put in place and shown; the stored layout stays until the save button
    // is pressed.
    m_raspored = RasporedMatricnog::Osnovni();
    prikaziRaspored();
    return;
  }
  int i = 0;
  for (const KljucRasporeda& k : KljuceviRasporeda()) {
    bool ok = false;
    const int broj = m_txtRaspored[static_cast<size_t>(i++)]->text().trimmed().toInt(&ok);
    // A box without a whole number leaves the earlier value in force, and that value is what gets
    // saved.
    if (ok) m_raspored.*k.vrednost = broj;
  }
  m_raspored.Zapamti();
}

void frmVirman::prikaziRaspored() {
  int i = 0;
  // Each key carries a pointer to its member of the layout, and the boxes follow in the same
  // order, so box i belongs to key i.
  for (const KljucRasporeda& k : KljuceviRasporeda())
    m_txtRaspored[static_cast<size_t>(i++)]->setText(QString::number(m_raspored.*k.vrednost));
  // If this toggles the box, its handler writes the same value back into m_raspored, which changes
  // nothing.
  m_chkEject->setChecked(m_raspored.eject);
  m_chkBold->setChecked(m_raspored.bold);
}

}  // namespace orsek
