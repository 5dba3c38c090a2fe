/*
 * Builds the dialog for one employee and moves values between its widgets and a row of the
 * caller's Recordset. Pripremi must come first: it binds the row, notes its hire and leaving
 * dates, and lets procitaj fill the widgets. From then on a finished box goes through upisi, which
 * compares, parses and either writes the value or hands it to odbij, while lists and options write
 * when the user picks. cmdUpis_Click runs the boxes once more, checks the dates and updates the
 * row. m_citanje mutes upisi while code sets texts, and a null m_rs means no row is bound.
 */
#include "masterdata/prozori/frmRadnik1.h"
#include "calculation/ObracunajRadnika.h"
#include "foundation/FormatPrograma.h"

#include "dialogs/FormHelpers.h"
#include "dialogs/UklapanjeUEkran.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/UnosBroja.h"
#include "masterdata/CitanjeMaticnih.h"
#include "masterdata/NoviRadnik.h"
#include "masterdata/SifreRadnika.h"
#include "masterdata/prozori/PomocProzora.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace orsek {

namespace {

const QString kFormatDatuma = QStringLiteral("dd.MM.yyyy");

// Tries the formats in turn and takes the first that gives a real date; "2024-03-05" fails the two
// dotted forms and is read by the third. Text that fits none gives an invalid QDate, which callers
// must test for.
QDate citajDatum(const QString& tekst) {
  for (const char* format : {"d.M.yyyy", "d.M.yy", "yyyy-MM-dd", "d/M/yyyy"}) {
    const QDate d = QDate::fromString(tekst.trimmed(), QString::fromLatin1(format));
    if (d.isValid()) return d;
  }
  return {};
}

// The name a refusal gives a box: its caption without the colon.
QString nazivPolja(const QLineEdit& box) {
  // dodajPolje stores the caption as the accessible name, so "Bruto:" comes back as "Bruto".
  QString natpis = box.accessibleName().trimmed();
  if (natpis.endsWith(u':')) natpis.chop(1);
  return natpis;
}

// Turns a row value into the text its box shows. upisi compares a box with this same text to see
// whether the user changed anything, so both the filling and the comparison must go through here.
// Null gives an empty text.
QString prikaz(const QVariant& v, bool datum, bool iznos) {
  if (!v.isValid() || v.isNull()) return {};
  if (datum) {
    // A date may arrive as text with a time behind it: from "2024-03-05 00:00:00" the first ten
    // characters are parsed and shown as "05.03.2024". Text that still is no date is shown as it
    // stands.
    const QDate d = v.toDate().isValid() ? v.toDate() : citajDatum(v.toString().left(10));
    return d.isValid() ? d.toString(kFormatDatuma) : v.toString();
  }
  if (iznos) {
    const auto m = Money::fromVariant(v);
    return m ? FormatPrograma::iznosSaDecimalama(*m) : v.toString();
  }
  return v.toString().trimmed();
}

}  // namespace

// Each step tests one item, the one at `start` last of all. With start -1 and 5 items the first
// step gives (-1 + 1 + 5) % 5 = 0, the top of the list. An empty list never enters the loop, so
// there is no division by zero.
int NadjiUListi(const QComboBox& lista, const QString& tekst, int start, bool tacno) {
  const int broj = lista.count();
  for (int korak = 1; korak <= broj; ++korak) {
    const int i = (start + korak + broj) % broj;
    const QString stavka = lista.itemText(i);
    if (tacno ? stavka.compare(tekst, Qt::CaseInsensitive) == 0 : stavka.startsWith(tekst, Qt::CaseInsensitive))
      return i;
  }
  return -1;
}

// Creates the widgets first and places them in rows afterwards, because the rows look boxes and
// lists up by column name. A list missing from m_liste makes at() throw, so dodajListu or
// poveziSaListom has to run before the row that uses it. The card has no row yet, which is why the
// handlers connected here test m_rs.
frmRadnik1::frmRadnik1(Connection& konekcija, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_konekcija(konekcija), m_pitanja(pitanja) {
  setObjectName(QStringLiteral("frmRadnik1"));
  setWindowTitle(QStringLiteral("Podaci o radniku"));
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);

  auto* forma = new QFormLayout;
  QFont podebljan = font();
  podebljan.setBold(true);
  dodajPolje(QStringLiteral("Radnik:"), QStringLiteral("Radnik"), Vrsta::Tekst, 4)->setFont(podebljan);
  m_aktivan = new QCheckBox(this);
  m_aktivan->setObjectName(QStringLiteral("chkAktivan"));
  // clicked comes only from the user, not from setChecked, so procitaj can set the box without
  // writing to the row. The activated signal of the lists below is used for the same reason.
  connect(m_aktivan, &QCheckBox::clicked, this, [this](bool da) {
    if (m_rs != nullptr) m_rs->setValue(u"Aktivan", da);
  });
  QFont ime(QStringLiteral("Arial"));
  ime.setPointSizeF(9.75);
  ime.setBold(true);
  dodajPolje(QStringLiteral("Prezime:"), QStringLiteral("Prezime"), Vrsta::Tekst, 20)->setFont(ime);
  dodajPolje(QStringLiteral("Ime:"), QStringLiteral("Ime"), Vrsta::Tekst, 20)->setFont(ime);
  dodajPolje(QStringLiteral("Srednje Slovo:"), QStringLiteral("sr_slovo"), Vrsta::Tekst, 2);
  dodajListu(QStringLiteral("Status"));
  dodajPolje(QStringLiteral("JMBG (PID Radnika):"), QStringLiteral("JMBG"), Vrsta::Tekst, 13);
  dodajPolje(QStringLiteral("Datum Rodjenja:"), QStringLiteral("DatumRodjenja"), Vrsta::Datum, 12);
  // A length of 0 sets no limit on the box; numbers are judged by upisiBroj instead.
  dodajPolje(QStringLiteral("Koeficijent:"), QStringLiteral("Koeficijent"), Vrsta::Iznos, 0);
  dodajPolje(QStringLiteral("Bruto:"), QStringLiteral("Plata"), Vrsta::Iznos, 0,
             "Ugovorena BRUTO plata koja sluzi kao osnov za obracun. Ako se ne unese ovaj podatak onda se plata "
             "izracunava na osnovu koeficijenta radnog mesta.");
  dodajPolje(QStringLiteral("Neto:"), QStringLiteral("NetoPlata"), Vrsta::Iznos, 0,
             "Ugovorena NETO plata koja sluzi kao osnov za obracun. Ako se ne unese ovaj podatak onda se plata "
             "izracunava na osnovu koeficijenta radnog mesta ili ugovorene Bruto orsek.");
  dodajPolje(QStringLiteral("Startni osnov %:"), QStringLiteral("StartniOsnovProcenat"), Vrsta::Iznos, 0,
             "Procenat startnog osnova (90 za ugostiteljstvo)");
  dodajPolje(QStringLiteral("Prethodni staz GG:"), QStringLiteral("staz_god"), Vrsta::CeoBroj, 2,
             "Prethodni staz GODINE");
  dodajPolje(QStringLiteral("Prethodni staz MM:"), QStringLiteral("staz_mes"), Vrsta::CeoBroj, 2,
             "Prethodni staz MESECI");
  dodajPolje(QStringLiteral("Prethodni staz DD:"), QStringLiteral("staz_dan"), Vrsta::CeoBroj, 2,
             "Prethodni staz DANI");
  dodajListu(QStringLiteral("Beneficirani"))
      ->setToolTip(QStringLiteral("Staž sa uvećanim trajanjem - Beneficirani staž"));
  dodajPolje(QStringLiteral("Datum Zaposlenja:"), QStringLiteral("DatumZaposlenja"), Vrsta::Datum, 12,
             "Datum zaposlenja u ovu firmu");
  QLineEdit* datumDo = dodajPolje(QStringLiteral("Radio do Datuma:"), QStringLiteral("DatumDo"), Vrsta::Datum, 12,
                                  "Datum prestanka radnog odnosa.");
  auto* x = new QPushButton(QStringLiteral("X"), this);
  x->setObjectName(QStringLiteral("cmdX"));
  x->setToolTip(QStringLiteral("Poništi datum"));
  // A push button in a QDialog is auto-default unless told otherwise, and Enter typed in a box
  // could then press it.
  x->setAutoDefault(false);
  connect(x, &QPushButton::clicked, this, &frmRadnik1::cmdX_Click);
  // These three columns hold a code of at most three characters; poveziSaListom sets the matching
  // list beside each box.
  for (const char* kolona : {"RadnoMesto", "Kvalifikacija", "Opstina"}) {
    const QString k = QString::fromLatin1(kolona);
    poveziSaListom(
        dodajPolje(k == QLatin1String("RadnoMesto") ? QStringLiteral("Radno Mesto:") : k + u':', k, Vrsta::Tekst, 3),
        k);
  }
  QLineEdit* sati =
      dodajPolje(QStringLiteral("Nedeljno radno vrijeme sati:"), QStringLiteral("NedeljnoRadnoVreme"), Vrsta::CeoBroj,
                 2, "Na koliko sati nedeljno je radnik prijavljen. 40 za puno radno vrijeme");
  m_sati = new QButtonGroup(this);
  auto* opcije = new QHBoxLayout;
  // The id of a button is the number of hours itself, so a click can store it directly and
  // izaberiSati can find the button by hours. Id 0 stands for a number typed in the box.
  for (const auto& [id, natpis] : std::vector<std::pair<int, const char*>>{
           {40, "40 sati"}, {30, "30 sati"}, {20, "20 sati"}, {10, "10 sati"}, {0, "broj sati"}}) {
    auto* o = new QRadioButton(QString::fromLatin1(natpis), this);
    o->setObjectName(QStringLiteral("optSati%1").arg(id));
    if (id == 0) o->setToolTip(QStringLiteral("Ako ovu opciju izaberete možete uneti proizvoljan broj sati"));
    m_sati->addButton(o, id);
    opcije->addWidget(o);
  }
  connect(m_sati, &QButtonGroup::idClicked, this, [this, sati](int id) {
    if (m_rs == nullptr) return;
    if (id > 0) {
      m_rs->setValue(u"NedeljnoRadnoVreme", id);
      sati->setText(QString::number(id));
    } else {
      // "broj sati" brings no number of its own: the row takes what the box holds, and text that
      // is not a whole number leaves the row alone.
      bool broj = false;
      const int n = sati->text().trimmed().toInt(&broj);
      if (broj) m_rs->setValue(u"NedeljnoRadnoVreme", n);
    }
  });
  dodajPolje(QStringLiteral("Adresa:"), QStringLiteral("Adresa"), Vrsta::Tekst, 20);
  dodajPolje(QStringLiteral("Mesto:"), QStringLiteral("Mesto"), Vrsta::Tekst, 20);
  dodajPolje(QStringLiteral("Telefon:"), QStringLiteral("Telefon"), Vrsta::Tekst, 20);
  QLineEdit* nacin = dodajPolje(QStringLiteral("Nacin Isplate:"), QStringLiteral("NacinIsplate"), Vrsta::Tekst, 1);
  QComboBox* isplata = dodajListu(QStringLiteral("NacinIsplate"));
  // The stored code is in the item's data, not in its text as with the code tables, so this pair
  // is wired here and not through poveziSaListom. Typing in the box does not move the list.
  connect(isplata, &QComboBox::activated, this, [this, nacin, isplata](int i) {
    if (i < 0 || m_rs == nullptr) return;
    m_rs->setValue(u"NacinIsplate", isplata->itemData(i).toString());
    nacin->setText(isplata->itemData(i).toString());
  });
  dodajPolje(QStringLiteral("Broj računa:"), QStringLiteral("TekuciRacun"), Vrsta::Tekst, 20);
  poveziSaListom(dodajPolje(QStringLiteral("Banka:"), QStringLiteral("Banka"), Vrsta::Tekst, 6),
                 QStringLiteral("Banka"));
  dodajPolje(QStringLiteral("Partija:"), QStringLiteral("Partija"), Vrsta::Tekst, 20);

  // These two columns have a list but no code box. procitaj selects by position, using the stored
  // number as the index, so the entries have to stand in the order of their values, starting at 0.
  for (const char* kod : {"Status", "Beneficirani"}) {
    QComboBox* lista = m_liste.at(QString::fromLatin1(kod));
    for (const SifraRadnika& s : QLatin1String(kod) == QLatin1String("Status") ? StatusiRadnika() : BeneficiraniStaz())
      lista->addItem(s.natpisEditora, s.vrednost);
    // The handler outlives the loop, yet keeping the bare pointer `kod` is sound because it points
    // to a string literal, which lives as long as the program.
    connect(lista, &QComboBox::activated, this, [this, lista, kod](int i) {
      if (i >= 0 && m_rs != nullptr) m_rs->setValue(QString::fromLatin1(kod), lista->itemData(i).toInt());
    });
  }
  // procitaj expects the codes "1", "2" and "5" at positions 0, 1 and 2; a change in the order of
  // these entries has to be made there too.
  for (const SifraRadnika& s : NaciniIsplate()) isplata->addItem(s.natpisEditora, s.vrednost);

  // The rows in the order of the card.
  const auto box = [this](const char* kolona) { return polje(QString::fromLatin1(kolona)); };
  // Puts the widgets of one row side by side; the stretch at the end keeps them to the left at
  // their own width.
  const auto stavi = [&](const QString& natpis, std::initializer_list<QWidget*> w) {
    auto* h = new QHBoxLayout;
    for (QWidget* x0 : w) h->addWidget(x0);
    h->addStretch();
    forma->addRow(natpis, h);
  };
  stavi(QStringLiteral("Radnik:"), {box("Radnik")});
  stavi(QStringLiteral("Aktivan:"), {m_aktivan});
  stavi(QStringLiteral("Prezime:"), {box("Prezime")});
  stavi(QStringLiteral("Ime:"), {box("Ime")});
  stavi(QStringLiteral("Srednje Slovo:"), {box("sr_slovo")});
  stavi(QStringLiteral("Status:"), {m_liste.at(QStringLiteral("Status"))});
  stavi(QStringLiteral("JMBG (PID Radnika):"), {box("JMBG")});
  stavi(QStringLiteral("Datum Rodjenja:"), {box("DatumRodjenja")});
  forma->addRow(new QLabel(QStringLiteral("Ugovorena Plata:"), this));
  stavi(QStringLiteral("Koeficijent:"), {box("Koeficijent")});
  stavi(QStringLiteral("Bruto:"), {box("Plata")});
  // The start base's percentage beside the net pay, named by its own caption.
  auto* startniOsnov = new QLabel(QStringLiteral("Startni osnov %:"), this);
  startniOsnov->setObjectName(QStringLiteral("lblStartniOsnovProcenat"));
  startniOsnov->setBuddy(box("StartniOsnovProcenat"));
  stavi(QStringLiteral("Neto:"), {box("NetoPlata"), startniOsnov, box("StartniOsnovProcenat")});
  stavi(QStringLiteral("Prethodni staz GG MM DD:"), {box("staz_god"), box("staz_mes"), box("staz_dan")});
  stavi(QStringLiteral("Beneficiran:"), {m_liste.at(QStringLiteral("Beneficirani"))});
  stavi(QStringLiteral("Datum Zaposlenja:"), {box("DatumZaposlenja")});
  stavi(QStringLiteral("Radio do Datuma:"), {datumDo, x});
  stavi(QStringLiteral("Radno Mesto:"), {box("RadnoMesto"), m_liste.at(QStringLiteral("RadnoMesto"))});
  stavi(QStringLiteral("Kvalifikacija:"), {box("Kvalifikacija"), m_liste.at(QStringLiteral("Kvalifikacija"))});
  stavi(QStringLiteral("Opstina:"), {box("Opstina"), m_liste.at(QStringLiteral("Opstina"))});
  stavi(QStringLiteral("Nedeljno radno vrijeme sati:"), {sati});
  // The options now have this widget as parent, but it is the group m_sati that keeps them
  // exclusive, so moving them changes nothing in how they behave.
  auto* opcijeRed = new QWidget(this);
  opcijeRed->setLayout(opcije);
  forma->addRow(QString(), opcijeRed);
  stavi(QStringLiteral("Adresa:"), {box("Adresa")});
  stavi(QStringLiteral("Mesto:"), {box("Mesto")});
  stavi(QStringLiteral("Telefon:"), {box("Telefon")});
  stavi(QStringLiteral("Nacin Isplate:"), {nacin, isplata});
  stavi(QStringLiteral("Broj računa:"), {box("TekuciRacun")});
  stavi(QStringLiteral("Banka:"), {box("Banka"), m_liste.at(QStringLiteral("Banka"))});
  stavi(QStringLiteral("Partija:"), {box("Partija")});

  m_upis = new QPushButton(QStringLiteral("&Upis"), this);
  m_upis->setObjectName(QStringLiteral("cmdUpis"));
  m_upis->setAutoDefault(false);
  auto* odustani = new QPushButton(QStringLiteral("&Odustani"), this);
  odustani->setObjectName(QStringLiteral("cmdOdustani"));
  odustani->setAutoDefault(false);
  connect(m_upis, &QPushButton::clicked, this, &frmRadnik1::cmdUpis_Click);
  connect(odustani, &QPushButton::clicked, this, &frmRadnik1::cmdOdustani_Click);
  auto* dugmad = new QHBoxLayout;
  dugmad->addStretch();
  dugmad->addWidget(m_upis);
  dugmad->addWidget(odustani);
  // The boxes scroll on a screen too low for them; the buttons stay in sight.
  auto* polja = new QWidget(this);
  polja->setLayout(forma);
  auto* raspored = new QVBoxLayout(this);
  raspored->addWidget(new SadrzajSaKlizanjem(polja, this));
  raspored->addLayout(dugmad);
  // Needs the four code lists to exist already, and comes before the resize because the size a
  // combo box asks for depends on its items.
  popuniListe();
  resize(sizeHint());
}

// The widgets are children of the dialog and Qt deletes them; the recordset and the connection
// belong to the caller.
frmRadnik1::~frmRadnik1() = default;

// Makes a box and registers it in m_polja, which is what brings it into procitaj, upisi and the
// final pass of cmdUpis_Click. The order of the calls is the order in which those go through the
// boxes.
QLineEdit* frmRadnik1::dodajPolje(const QString& natpis, const QString& kolona, Vrsta vrsta, int duzina,
                                  const char* savet) {
  auto* box = new QLineEdit(this);
  box->setObjectName(QStringLiteral("txt") + kolona);
  box->setAccessibleName(natpis);
  if (duzina > 0) box->setMaxLength(duzina);
  if (savet != nullptr) box->setToolTip(QString::fromUtf8(savet));
  if (vrsta == Vrsta::Iznos || vrsta == Vrsta::CeoBroj) box->setAlignment(Qt::AlignRight);
  m_polja.push_back({box, kolona, vrsta});
  const std::size_t indeks = m_polja.size() - 1;
  // The index is captured, not a reference to the entry: m_polja is still growing and may move its
  // entries, which would leave a reference dangling.
  connect(box, &QLineEdit::editingFinished, this, [this, indeks] { upisi(m_polja[indeks]); });
  return box;
}

void frmRadnik1::poveziSaListom(QLineEdit* kod, const QString& kolona) {
  QComboBox* lista = dodajListu(kolona);
  // The two directions do not chase each other: setCurrentIndex does not emit activated, so a list
  // moved by typing never writes back into the box.
  connect(kod, &QLineEdit::textChanged, this, [this, lista](const QString& t) { kodPromenjen(lista, t); });
  connect(lista, &QComboBox::activated, this, [this, kod, kolona, lista](int i) {
    if (i < 0 || m_rs == nullptr) return;
    // The code is the item's text up to the first space, so "012 Name" gives "012". Codes in these
    // tables must therefore hold no space themselves.
    const QString sifra = lista->itemText(i).section(u' ', 0, 0).trimmed();
    m_rs->setValue(kolona, sifra);
    // setText does not emit editingFinished, so the row is written separately above. It does emit
    // textChanged, which sends the list to the first item with this code.
    kod->setText(sifra);
  });
}

bool frmRadnik1::bankaUSifarniku(const QString& banka) const {
  const QString sifra = banka.trimmed();
  // An empty code is an employee without a bank; a table that could not be
  // read refuses nothing.
  if (sifra.isEmpty() || !m_bankeProcitane) return true;
  // The added space makes the code match as a whole: "16 " does not find an item that begins with
  // "160 ". Letter case is ignored.
  return NadjiUListi(*m_liste.at(QStringLiteral("Banka")), sifra + u' ', -1, false) >= 0;
}

// The name is the key in m_liste; a second list under the same name would replace the first there.
QComboBox* frmRadnik1::dodajListu(const QString& ime) {
  auto* lista = new QComboBox(this);
  lista->setObjectName(QStringLiteral("cbo") + ime);
  m_liste[ime] = lista;
  return lista;
}

// Ignores letter case in the column's name and gives null for an unknown column. The calls in this
// class use the result without a test, so the names they pass must be registered.
QLineEdit* frmRadnik1::polje(const QString& kolona) const {
  for (const Vezano& v : m_polja) {
    if (v.kolona.compare(kolona, Qt::CaseInsensitive) == 0) return v.box;
  }
  return nullptr;
}

// Unlike polje, this lookup heeds letter case.
QComboBox* frmRadnik1::lista(const QString& ime) const {
  const auto it = m_liste.find(ime);
  return it == m_liste.end() ? nullptr : it->second;
}

int frmRadnik1::izabraniSati() const {
  return m_sati->checkedId() >= 0 ? m_sati->checkedId() : -1;
}

// Selects the option whose id is the given hours; a number without a button, such as the -1 from
// procitaj, clears the choice. No click signal follows, so the row is not touched.
void frmRadnik1::izaberiSati(int sati) {
  QAbstractButton* o = m_sati->button(sati);
  if (o == nullptr) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared.
    m_sati->setExclusive(false);
    for (QAbstractButton* b : m_sati->buttons()) b->setChecked(false);
    m_sati->setExclusive(true);
    return;
  }
  o->setChecked(true);
}

void frmRadnik1::popuniListe() {
  for (const QString& kolona : {QStringLiteral("RadnoMesto"), QStringLiteral("Kvalifikacija"),
                                QStringLiteral("Opstina"), QStringLiteral("Banka")}) {
    Recordset rs;
    // A table that cannot be opened only leaves its list empty; the card still works with typed
    // codes.
    if (!OtvoriSifarnikRadnika(m_konekcija, kolona, rs)) continue;
    PuniListuIzRs(*m_liste.at(kolona), kolona, rs, 0, {kolona, QStringLiteral("Naziv")});
    // A combo box selects its first item by itself when filled; without this, a row with no code
    // would seem to have one.
    m_liste.at(kolona)->setCurrentIndex(-1);
    // Set only after the bank table was opened. Otherwise the empty list would make
    // bankaUSifarniku refuse every bank code.
    if (kolona == QLatin1String("Banka")) m_bankeProcitane = true;
  }
  m_konekcija.clearErrors();
}

// Runs on each keystroke and moves only the list; the row waits until the box is finished. Spaces
// at the end are cut and one is added, so "12" on the way to "123" selects code 12 or nothing,
// never 123.
void frmRadnik1::kodPromenjen(QComboBox* lista, const QString& kod) {
  QString k = kod;
  while (!k.isEmpty() && k.back().isSpace()) k.chop(1);
  lista->setCurrentIndex(kod.isEmpty() ? -1 : NadjiUListi(*lista, k + u' ', -1, false));
}

// The order matters: the defaults of a new employee go into the row before the dates are noted and
// the boxes filled. `rs0` is kept by address, so it must outlive the card's work on it.
void frmRadnik1::Pripremi(Recordset& rs0, bool novi) {
  m_rs = &rs0;
  m_novi = novi;
  if (novi) {
    // The next code of the whole table, active employees or not.
    const std::optional<QString> sifra = SledeciBroj(QStringLiteral("Radnik"), QStringLiteral("Radnik"));
    // When SledeciBroj gives no code, the new employee starts with "0001".
    PostaviNovogRadnika(rs0, sifra.value_or(QStringLiteral("0001")));
  }
  // proveriDatume compares with these two dates to tell a new hire date from one that was already
  // there.
  m_zaposlenPre = kaoDatum(rs0.value(u"DatumZaposlenja"));
  m_otisaoPre = kaoDatum(rs0.value(u"DatumDo"));
  procitaj();
}

void frmRadnik1::Prikaz(Recordset& rs0, bool novi) {
  Pripremi(rs0, novi);
  exec();
}

// Fills the widgets from the row without writing to it. Setting the texts still fires textChanged,
// so the code lists follow their boxes without being set here.
void frmRadnik1::procitaj() {
  m_citanje = true;
  for (const Vezano& v : m_polja)
    v.box->setText(prikaz(m_rs->value(v.kolona), v.vrsta == Vrsta::Datum, v.vrsta == Vrsta::Iznos));
  const QVariant aktivan = m_rs->value(u"Aktivan");
  m_aktivan->setChecked(!aktivan.isNull() && aktivan.toBool());
  const int status = m_rs->integer(u"Status");
  // The number is used directly as the position in the list; one outside 0 to 10 shows no choice
  // and stays in the row.
  m_liste.at(QStringLiteral("Status"))->setCurrentIndex(status >= 0 && status <= 10 ? status : -1);
  const int beneficirani = m_rs->integer(u"Beneficirani");
  m_liste.at(QStringLiteral("Beneficirani"))
      ->setCurrentIndex(beneficirani >= 0 && beneficirani <= 4 ? beneficirani : -1);
  const QString nacin = m_rs->text(u"NacinIsplate").trimmed();
  // A row without a way of payment shows the first entry, the same as code "1", but the row itself
  // is not filled in.
  m_liste.at(QStringLiteral("NacinIsplate"))
      ->setCurrentIndex(nacin.isEmpty() || nacin == QLatin1String("1") ? 0
                        : nacin == QLatin1String("2")                  ? 1
                        : nacin == QLatin1String("5")                  ? 2
                                                                       : -1);
  const int sati = m_rs->integer(u"NedeljnoRadnoVreme");
  // 30 selects its own button, 36 selects id 0 ("broj sati"), and 0 or less gives -1, which clears
  // the options.
  izaberiSati(sati == 40 || sati == 30 || sati == 20 || sati == 10 ? sati : sati > 0 ? 0 : -1);
  m_citanje = false;
}

bool frmRadnik1::upisi(const Vezano& v) {
  // Returns true because nothing was refused; false would keep cmdUpis_Click from saving.
  if (m_citanje || m_rs == nullptr) return true;
  const QString tekst = v.box->text();
  const QString sada = prikaz(m_rs->value(v.kolona), v.vrsta == Vrsta::Datum, v.vrsta == Vrsta::Iznos);
  // A box that was merely passed through must not write, or the row would count as edited. This
  // also lets cmdUpis_Click repeat the call for boxes already written.
  if (tekst == sada) return true;
  switch (v.vrsta) {
    case Vrsta::Tekst:
      if (v.kolona == QLatin1String("Banka") && !bankaUSifarniku(tekst)) {
        // A code the bank table does not know would pay nobody: the box goes back and the user hears why.
        odbij(v, sada,
              QStringLiteral("Banka \"%1\" nije u šifarniku banaka. Izaberite banku iz liste ili je prvo unesite "
                             "u šifarnik (Matični podaci → Banke).")
                  .arg(tekst.trimmed()));
        return false;
      }
      m_rs->setValue(v.kolona, tekst);
      return true;
    case Vrsta::Datum: {
      // An emptied date box is a real change and stores null, unlike an emptied number box, which
      // leaves the row's value.
      if (tekst.trimmed().isEmpty()) {
        m_rs->setValue(v.kolona, QVariant());
        return true;
      }
      const QDate d = citajDatum(tekst);
      if (d.isValid())
        m_rs->setValue(v.kolona, d);
      else
        v.box->setText(sada);
      return true;
    }
    case Vrsta::Iznos:
    case Vrsta::CeoBroj:
      return upisiBroj(v, tekst, sada);
  }
  return true;
}

bool frmRadnik1::upisiBroj(const Vezano& v, const QString& tekst, const QString& sada) {
  // An emptied box keeps what the row holds and says so; nothing the box's
  // kind cannot hold reaches the row.
  const QVariant staro = m_rs->value(v.kolona);
  // The reader is given the type of the database field and the kind of the column, so its verdict
  // depends on where the number will be stored, not on the text alone.
  const UnetBroj broj =
      ProcitajUnetBrojKolone(tekst, m_rs->fieldType(m_rs->fieldIndex(v.kolona)), VrstaBrojaRadnika(v.kolona),
                             nazivPolja(*v.box), staro.isNull() ? std::nullopt : Money::fromVariant(staro));
  if (broj.ishod == UnetBroj::Ishod::Isto) return true;
  if (!broj.prihvacen()) {
    odbij(v, sada, broj.poruka);
    return false;
  }
  // The value may be taken only now, after the outcomes without an accepted number have returned.
  const Money iznos = *broj.vrednost;
  if (v.vrsta == Vrsta::CeoBroj) {
    const int n = static_cast<int>(iznos.wholeUnits());
    if (tekst != sada) m_rs->setValue(v.kolona, n);
    // Typing the hours moves the options as a click would: 20 selects its button, 36 selects "broj
    // sati".
    if (v.kolona == QLatin1String("NedeljnoRadnoVreme")) izaberiSati(n == 40 || n == 30 || n == 20 || n == 10 ? n : 0);
    return true;
  }
  m_rs->setValue(v.kolona, QVariant::fromValue(iznos));
  // The contracted gross and net exclude each other.
  const bool bruto = v.kolona == QLatin1String("Plata");
  // Only an amount above zero clears the other one: a gross of 50000 sets NetoPlata to zero, while
  // a gross of 0 leaves NetoPlata as it is. Row and box of the other column change together, so
  // the final pass of cmdUpis_Click finds no difference there and does not undo this.
  if ((bruto || v.kolona == QLatin1String("NetoPlata")) && iznos > Money()) {
    const QString druga = bruto ? QStringLiteral("NetoPlata") : QStringLiteral("Plata");
    m_rs->setValue(druga, QVariant::fromValue(Money()));
    m_citanje = true;
    polje(druga)->setText(prikaz(m_rs->value(druga), false, true));
    m_citanje = false;
  }
  return true;
}

void frmRadnik1::odbij(const Vezano& v, const QString& sada, const QString& zasto) {
  // The box shows the row's value again and keeps the focus; a refusal on
  // the way to "&Upis" keeps the card open.
  m_citanje = true;
  v.box->setText(sada);
  m_citanje = false;
  // A click on "&Upis" first takes the focus from the box, so the refusal happens before the click
  // arrives. The flag carries it over to cmdUpis_Click, which would otherwise see the restored
  // text and save.
  if (QApplication::focusWidget() == m_upis) m_odbijenPreUpisa = true;
  poruka(zasto);
  // Waits for the event loop, because the focus change that led here is still under way and would
  // take the focus off again. With the box as context, the call is dropped if the box is gone by
  // then.
  QTimer::singleShot(0, v.box, [box = v.box] {
    box->setFocus();
    box->selectAll();
  });
}

void frmRadnik1::cmdUpis_Click() {
  if (m_rs == nullptr) return;
  // A box still being typed in hands its text over first; a value refused
  // on the way here, or now, keeps the card open on its box.
  bool upisano = !std::exchange(m_odbijenPreUpisa, false);
  // upisi stands before && so that it runs for every box, even after an earlier one was refused.
  for (const Vezano& v : m_polja) upisano = upisi(v) && upisano;
  if (!upisano) return;
  // With no pending edit there is nothing to save, and the dates are not checked either; the card
  // just closes as accepted.
  if (m_rs->editMode() == EditMode::None) {
    accept();
    return;
  }
  if (!proveriDatume()) return;
  if (!m_rs->update()) {
    // Another workstation or the server is told in words alone; a code
    // that is taken is the user's to correct.
    const bool spoljni = !m_konekcija.lastErrorIsDuplicateKey() && !PorukaSpoljnogNeuspeha(m_konekcija).isEmpty();
    poruka(spoljni ? PorukaGreskeKomande(m_konekcija)
                   : QString::fromLatin1(kGreskaUpisaORadniku) + QString::number(m_konekcija.lastErrorNumber()) +
                         u'\n' + m_konekcija.lastErrorText());
    // The card keeps its row and m_novi, so the user can correct the data and press the button
    // again.
    return;
  }
  // A new row shows what the database made of it, its defaults among them
  // (columns the card has no box for), as the register shows it when read
  // again; a failed re-read leaves what was typed.
  if (m_novi) m_rs->resync();
  m_novi = false;
  accept();
}

// Works on the row, not on the boxes, so the boxes must have been written first. A missing date
// takes part in no comparison, and equal dates pass: someone may leave on the day of hiring.
bool frmRadnik1::proveriDatume() {
  const auto datum = [this](QStringView kolona) { return kaoDatum(m_rs->value(kolona)); };
  const std::optional<QDate> rodjen = datum(u"DatumRodjenja");
  const std::optional<QDate> zaposlen = datum(u"DatumZaposlenja");
  const std::optional<QDate> otisao = datum(u"DatumDo");
  const auto tekst = [](const QDate& d) { return d.toString(kFormatDatuma); };
  // Say the row had a hire date of 01.02.2020 and a leaving date of 31.12.2022, and the hire date
  // is now 01.03.2024: the question is asked. If the leaving date was changed too, or the hire
  // date was not, the card refuses without asking; it also refuses when the answer is not Yes.
  if (zaposlen && otisao && *otisao < *zaposlen) {
    // A new hire date after the leaving date kept from the employment before
    // is a hiring again: that leaving date is no longer his.
    if (zaposlen != m_zaposlenPre && otisao == m_otisaoPre &&
        m_pitanja.pitaj(QString::fromUtf8(kPitanjePonovoZaposlen).arg(tekst(*zaposlen), tekst(*otisao)),
                        vbYesNo + vbQuestion + vbDefaultButton1) == vbYes) {
      m_rs->setValue(u"DatumDo", QVariant());
      m_citanje = true;
      polje(QStringLiteral("DatumDo"))->clear();
      m_citanje = false;
      // The second pass is for the birth date check. It cannot ask again, since the leaving date
      // is now null and the branch above needs one.
      return proveriDatume();
    }
    poruka(QString::fromUtf8(kOtisaoPreZaposlenja).arg(tekst(*otisao), tekst(*zaposlen)));
    return false;
  }
  if (rodjen && zaposlen && *zaposlen < *rodjen) {
    poruka(QString::fromUtf8(kZaposlenPreRodjenja).arg(tekst(*zaposlen), tekst(*rodjen)));
    return false;
  }
  return true;
}

void frmRadnik1::poruka(const QString& tekst) {
  m_pitanja.pitaj(tekst, vbOKOnly);
}

void frmRadnik1::cmdOdustani_Click() {
  reject();
}

// The pending edit is cancelled while m_rs still points to the row. Afterwards the card is bound
// to nothing, and Pripremi has to run before it is used again.
void frmRadnik1::reject() {
  if (m_rs != nullptr && m_rs->editMode() != EditMode::None) m_rs->cancelUpdate();
  // A box left as the card closes writes nothing into the row given up.
  m_rs = nullptr;
  m_konekcija.clearErrors();
  QDialog::reject();
}

void frmRadnik1::cmdX_Click() {
  // The leaving date goes as if the box were emptied by hand: "&Upis" writes
  // it with the rest of the card, "&Odustani" keeps it.
  if (m_rs == nullptr) return;
  m_citanje = true;
  polje(QStringLiteral("DatumDo"))->clear();
  m_citanje = false;
  // An already empty date is not written again, so "X" alone does not turn an untouched row into
  // an edited one.
  if (!m_rs->value(u"DatumDo").isNull()) m_rs->setValue(u"DatumDo", QVariant());
}

void frmRadnik1::keyPressEvent(QKeyEvent* event) {
  // Moving the focus finishes the current box, so its value is written or refused before the user
  // presses "&Upis".
  if (event->key() == Qt::Key_PageDown) {
    m_upis->setFocus();
    return;
  }
  // Keys that EnterKaoTab does not take go on to QDialog, which is how Esc reaches reject.
  if (!EnterKaoTab(*this, *event)) QDialog::keyPressEvent(event);
}

}  // namespace orsek
