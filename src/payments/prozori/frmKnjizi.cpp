/*
 * Runs the dialog that turns a payroll run into a bookkeeping order. The constructor recapitulates
 * the run, reads its net and the saved settings, then looks up the books, and the lookup repeats
 * whenever the company code or year changes. Posting and preview both read the text boxes at the
 * moment of the click, so the user's edits count. Posting writes to the books through a connection
 * of its own, while the preview fills a table in the payroll database and hands its rows to a
 * report window.
 */
#include "payments/prozori/frmKnjizi.h"
#include "foundation/FormatPrograma.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/Recordset.h"
#include "foundation/Settings.h"
#include "foundation/SistemskaBaza.h"
#include "payments/Knjigovodstvo.h"
#include "payments/KnjizenjeObracuna.h"
#include "payments/PregledNaloga.h"
#include "presentation/report/frmIzvestaji.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orsek {
namespace {

const QString kKonta = QStringLiteral("Konta");
const QString kFormatDatuma = QStringLiteral("dd.MM.yyyy");

}  // namespace

frmKnjizi::frmKnjizi(Connection& plate, const ObracunZaKnjizenje& obracun, OkruzenjeKnjizenja okruzenje,
                     QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_plate(plate), m_pitanja(pitanja), m_obracun(obracun), m_okruzenje(std::move(okruzenje)) {
  // Fills in just the callbacks the caller left empty, so a test can replace one and keep the
  // other. The lambdas capture this, which holds because the window owns the structure they are
  // stored in.
  if (!m_okruzenje.sistemska) m_okruzenje.sistemska = [this] { return OtvoriVrkSys(m_pitanja); };
  if (!m_okruzenje.izvestaj) m_okruzenje.izvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
  setObjectName(QStringLiteral("frmKnjizi"));
  setWindowTitle(QStringLiteral("Knjizenje obracuna u finansijsko knjigovodstvo"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

  QFont podebljan(QStringLiteral("Arial"), 10);
  podebljan.setBold(true);
  m_txtKnj = new QLineEdit(QStringLiteral("01"), this);
  m_txtKnj->setObjectName(QStringLiteral("txtKnj"));
  m_txtKnj->setFont(podebljan);
  m_txtGod = new QLineEdit(QStringLiteral("14"), this);
  m_txtGod->setObjectName(QStringLiteral("txtGod"));
  m_txtGod->setFont(podebljan);
  m_lblFirma = new QLabel(QStringLiteral("."), this);
  m_lblFirma->setObjectName(QStringLiteral("lblFirma"));
  m_lblFirma->setAlignment(Qt::AlignCenter);
  m_lblFirma->setFont(QFont(QStringLiteral("Arial"), 12));
  for (int i = 0; i < 6; ++i) {
    m_text1[i] = new QLineEdit(this);
    m_text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
  }
  m_text1[0]->setText(QStringLiteral("."));
  m_text1[0]->setToolTip(QStringLiteral("Konekcija na Finansijsko knjigovodstvo"));
  m_text1[5]->setToolTip(QStringLiteral("Unesite iznos NETO zarada za knjiženje"));

  auto* forma = new QFormLayout;
  forma->addRow(QStringLiteral("Šifra knjigovodstva u finansijskom:"), m_txtKnj);
  forma->addRow(QStringLiteral("Godina:"), m_txtGod);
  forma->addRow(m_lblFirma);
  m_lblBaza = new QLabel(QStringLiteral("Konekcija VrkPro:"), this);
  forma->addRow(m_lblBaza, m_text1[0]);
  m_lblBaza->hide();
  m_text1[0]->hide();
  forma->addRow(QStringLiteral("Broj naloga:"), m_text1[1]);
  forma->addRow(QStringLiteral("Datum naloga:"), m_text1[2]);
  auto* neto = new QLabel(QStringLiteral("Neto se knjizi na konta:"), this);
  forma->addRow(neto);
  auto* lNeto = new QLabel(QStringLiteral("Neto:"), this);
  auto* lDuguje = new QLabel(QStringLiteral("duguje:"), this);
  auto* lPotrazuje = new QLabel(QStringLiteral("potrazuje:"), this);
  forma->addRow(lNeto, m_text1[5]);
  forma->addRow(lDuguje, m_text1[3]);
  forma->addRow(lPotrazuje, m_text1[4]);

  m_cmdPrev = new QPushButton(QStringLiteral("&Pregledaj nalog"), this);
  m_cmdPrev->setToolTip(QStringLiteral(
      "Pregled i stampa naloga koji ce biti napravljen, ovo je opcija za korisnike koji nemaju instaliran VRK program "
      "za finansijsko knjigovodstvo a zele da odstampaju nalog za rucno knjizenje"));
  m_cmdKnjizi = new QPushButton(QStringLiteral("&Knjiži"), this);
  m_cmdCancel = new QPushButton(QStringLiteral("&Izlaz"), this);
  // Push buttons in a QDialog are auto-default, and Enter would click one. Here Enter must move
  // between the boxes instead, see keyPressEvent.
  for (QPushButton* b : {m_cmdPrev, m_cmdKnjizi, m_cmdCancel}) b->setAutoDefault(false);
  auto* dugmad = new QHBoxLayout;
  dugmad->addWidget(m_cmdPrev);
  dugmad->addStretch(1);
  dugmad->addWidget(m_cmdKnjizi);
  dugmad->addWidget(m_cmdCancel);
  auto* raspored = new QVBoxLayout(this);
  raspored->addLayout(forma);
  raspored->addLayout(dugmad);

  connect(m_cmdPrev, &QPushButton::clicked, this, &frmKnjizi::cmdPrev_Click);
  connect(m_cmdKnjizi, &QPushButton::clicked, this, &frmKnjizi::cmdKnjizi_Click);
  connect(m_cmdCancel, &QPushButton::clicked, this, &frmKnjizi::reject);

  // The load: the run recapitulated, its net, the books of the company and
  // the run's year, the order number and date, the net's accounts.
  if (m_okruzenje.rekapitulacija) m_okruzenje.rekapitulacija();
  const std::optional<Money> ukupnoNeto = NetoObracuna(m_plate, m_obracun.broj, m_obracun.izIOPPDa);
  // A failed read is reported but doesn't stop the window from opening; the net box then starts
  // from zero.
  if (!ukupnoNeto) m_pitanja.prijavi(greskaBaze(QStringLiteral("frmKnjizi.Form_Load"), m_plate));

  QString promena = IniVrk(QStringLiteral("GET"), kKonta, QStringLiteral("Promena"));
  // A missing setting is written back as 11, so the next opening finds it in the settings.
  if (promena.isEmpty()) {
    promena = QStringLiteral("11");
    IniVrk(QStringLiteral("WRITE"), kKonta, QStringLiteral("Promena"), promena);
  }
  bool broj = false;
  const int vrednost = promena.trimmed().toInt(&broj);
  // With a value that is not a number m_promena stays empty, and NadjiKnjigovodstvo then keeps the
  // posting button disabled. The preview doesn't use m_promena and still works.
  if (broj)
    m_promena = vrednost;
  else
    greska(QStringLiteral("Šifra promene u podešavanjima (Konta, Promena) nije broj: ") + promena);

  m_sistemska = m_okruzenje.sistemska();
  m_txtKnj->setText(m_obracun.firmaSifra);
  // The lookup takes a two-digit year: "2024" gives "24".
  m_txtGod->setText(m_obracun.godina.right(2));
  NadjiKnjigovodstvo();
  // Connected after both boxes are filled and the first lookup is done; earlier, setText would
  // start lookups with the placeholder code or year still in the other box. From here on a
  // half-typed code shows as not found until it matches.
  connect(m_txtKnj, &QLineEdit::textChanged, this, &frmKnjizi::NadjiKnjigovodstvo);
  connect(m_txtGod, &QLineEdit::textChanged, this, &frmKnjizi::NadjiKnjigovodstvo);

  m_text1[1]->setText(BrojNaloga(promena.trimmed(), m_obracun.datum));
  m_text1[2]->setText(m_obracun.datum.toString(kFormatDatuma));
  m_text1[5]->setText(FormatPrograma::iznos(ukupnoNeto.value_or(Money())));
  m_text1[3]->setText(IniVrk(QStringLiteral("GET"), kKonta, QStringLiteral("Neto5"), QStringLiteral("5200")));
  m_text1[4]->setText(IniVrk(QStringLiteral("GET"), kKonta, QStringLiteral("Neto4"), QStringLiteral("4500")));
  // For an IOPPD run the net and its accounts are hidden but still filled. cmdKnjizi_Click leaves
  // the hidden net out by testing izIOPPDa, not by looking at the box.
  if (m_obracun.izIOPPDa) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{neto, lNeto, lDuguje, lPotrazuje, m_text1[3], m_text1[4], m_text1[5]})
      w->hide();
  }
}

frmKnjizi::~frmKnjizi() = default;

bool frmKnjizi::NadjiKnjigovodstvo() {
  std::optional<Knjigovodstvo> k;
  // Without a system database k stays empty, so the window behaves as it does for an unknown
  // company.
  if (m_sistemska) k = orsek::NadjiKnjigovodstvo(*m_sistemska, m_txtKnj->text().trimmed(), m_txtGod->text().trimmed());
  // Nothing found leaves no earlier company's books to post into.
  m_text1[0]->setText(k ? k->baza : QString());
  m_konekcijaGodine = k ? k->konekcija : QString();
  m_lblFirma->setText(k ? k->firma : QStringLiteral("??? Ne postoji knjigovodstvo !!!"));
  // Posting needs both the books and a numeric m_promena, so finding the books is not enough to
  // enable the button.
  m_cmdKnjizi->setEnabled(k.has_value() && m_promena.has_value());
  return k.has_value();
}

std::optional<Money> frmKnjizi::netoIzPolja() const {
  const QString tekst = m_text1[5]->text().trimmed();
  // An empty box counts as zero, while text that can't be read as an amount gives no value.
  // Callers have to keep the two apart.
  if (tekst.isEmpty()) return Money();
  return FormatPrograma::procitajIznos(tekst);
}

void frmKnjizi::greska(const QString& tekst) {
  // Logged as it stands; the user reads it once, in the window's words.
  PrijaviGresku(QStringLiteral("frmKnjizi"), kProviderFailure, tekst, true, false, nullptr);
  m_pitanja.pitaj(tekst, vbOKOnly + vbCritical);
}

bool frmKnjizi::cmdKnjizi_Click() {
  // Repeats the button's conditions because the method is public and can be called directly. The
  // location box can also be emptied by hand after a successful lookup.
  if (!m_promena || m_text1[0]->text().trimmed().isEmpty()) return false;
  // The accounts are remembered before anything is posted, so they stay saved as the new defaults
  // even when a later step fails or the user declines.
  IniVrk(QStringLiteral("WRITE"), kKonta, QStringLiteral("Neto5"), m_text1[3]->text());
  IniVrk(QStringLiteral("WRITE"), kKonta, QStringLiteral("Neto4"), m_text1[4]->text());

  // The location comes from the box, so a hand-edited one is used, while m_konekcijaGodine still
  // comes from the last lookup.
  Connection knjige(KonekcijaKnjigovodstva(m_text1[0]->text(), m_konekcijaGodine));
  if (!OtvoriIProcitaj(knjige)) {
    m_pitanja.pitaj(QStringLiteral("Nije uspostavljena konekcija na server sa glavnom knjigom"), vbOKOnly + vbCritical);
    return false;
  }
  PodaciNaloga nalog;
  nalog.broj = m_text1[1]->text().trimmed();
  // Text that doesn't fit dd.MM.yyyy, such as "2024-01-31", gives an invalid QDate here and not an
  // error.
  nalog.datum = QDate::fromString(m_text1[2]->text().trimmed(), kFormatDatuma);
  nalog.mesec = m_obracun.mesec;
  nalog.promena = *m_promena;
  nalog.izIOPPDa = m_obracun.izIOPPDa;
  nalog.kontoDuguje = m_text1[3]->text().trimmed();
  nalog.kontoPotrazuje = m_text1[4]->text().trimmed();
  const QString neuspeh = QStringLiteral("Obracun nije proknjizen, desila se greska: ");
  // An empty net box leaves nalog.neto unset, unlike netoIzPolja, which would return zero for it.
  // A filled box must hold a readable amount or the posting stops.
  if (!nalog.izIOPPDa && !m_text1[5]->text().trimmed().isEmpty()) {
    nalog.neto = netoIzPolja();
    if (!nalog.neto) {
      greska(neuspeh + QStringLiteral("neto iznos nije broj"));
      return false;
    }
  }
  QString razlog;
  // The order's lines are built from the payroll database before KnjiziNalog is called, so a
  // failure here ends the posting before that step.
  const std::optional<std::vector<StavkaNaloga>> stavke = StavkeNaloga(m_plate, nalog, razlog);
  if (!stavke) {
    greska(neuspeh + razlog);
    return false;
  }
  const std::optional<bool> knjizen = NalogKnjizen(knjige, nalog.broj);
  // An order number already in the books needs an explicit yes; any other answer returns false and
  // leaves the window open with its boxes as they were.
  if (knjizen.value_or(false) &&
      m_pitanja.pitaj(QStringLiteral("Nalog br. ") + nalog.broj +
                          QStringLiteral(" je vec knjizen. Da li zelite da ga izbrisete i knjizite ponovo?"),
                      vbQuestion + vbYesNo) != vbYes)
    return false;
  if (!KnjiziNalog(knjige, nalog, *stavke, razlog)) {
    greska(neuspeh + razlog);
    return false;
  }
  // Both connections are released before the notice, which waits for the user. After the reset a
  // lookup would find no books, so this belongs on the success path, where the window closes.
  knjige.close();
  m_sistemska.reset();
  m_pitanja.pitaj(QStringLiteral("Obracun proknjizen u nalog br.") + nalog.broj, vbOKOnly + vbInformation);
  accept();
  return true;
}

void frmKnjizi::cmdPrev_Click() {
  const QString broj = m_text1[1]->text().trimmed();
  const QDate datum = QDate::fromString(m_text1[2]->text().trimmed(), kFormatDatuma);
  // Works from the payroll connection alone, so an order can be previewed when no books were
  // found. The table has to be filled before OtvoriNalog reads it.
  if (!PopuniNalog(m_plate, broj, datum, m_obracun.mesec, netoIzPolja(), m_text1[3]->text().trimmed(),
                   m_text1[4]->text().trimmed())) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmKnjizi.cmdPrev"), m_plate));
    return;
  }
  // Shared because the rows must outlast this method: Prikaz receives a bare pointer, and the copy
  // captured by the empty destroyed handler below keeps the recordset alive.
  auto rs = std::make_shared<Recordset>();
  if (!OtvoriNalog(m_plate, *rs)) {
    m_pitanja.prijavi(greskaBaze(QStringLiteral("frmKnjizi.cmdPrev"), m_plate));
    return;
  }
  frmIzvestaji* izvestaj = m_okruzenje.izvestaj();
  // The rows live as long as the report window that shows them.
  connect(izvestaj, &QObject::destroyed, [rs] {});
  izvestaj->Ekran(true);
  izvestaj->NaslovDokumenta = QStringLiteral("Nalog za knjiženje br.") + broj;
  izvestaj->UslovDokumenta = QStringLiteral("datum naloga: ") + m_text1[2]->text();
  izvestaj->Prikaz(QStringLiteral("Nalog"), rs.get(), {}, QStringLiteral("Plata.xml"), false, false, 0);
}

void frmKnjizi::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Returning without the base class keeps QDialog from treating Enter as a click on a default
    // button. Other keys, Escape among them, go on to QDialog.
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmKnjizi::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the window shows or hides the location box and its label, which the
  // constructor hides. Text typed there is used by cmdKnjizi_Click until the next lookup
  // overwrites it.
  const bool vidljivo = !m_text1[0]->isVisible();
  m_text1[0]->setVisible(vidljivo);
  m_lblBaza->setVisible(vidljivo);
  QDialog::mouseDoubleClickEvent(event);
}

}  // namespace orsek
