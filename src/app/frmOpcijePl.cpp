/*
 * Builds the options dialog at fixed coordinates, fills its controls from the options and, on
 * confirmation, gathers them again for saving. The constructor takes a VrednostiOpcija snapshot,
 * has napravi() create the controls and then prikazi() fill them; both prikazi() and vrednosti()
 * go through pointers that napravi() sets, so it has to run first. Before the window is sized,
 * rasiriNaTekst() moves and widens controls whose text needs more room. cmdOK_Click() passes the
 * collected values to SnimiOpcije(), and the dialog closes only if no refused value comes back.
 */
#include "app/frmOpcijePl.h"

#include "calculation/StanjeObracuna.h"
#include "dialogs/RedosledPolja.h"
#include "foundation/Paths.h"
#include "foundation/Poruka.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orsek {
namespace {

using namespace Qt::StringLiterals;

// The window is drawn in twips, 15 to a pixel.
constexpr int px(int twips) {
  // Whole-number division drops any remainder, so coordinates that are multiples of 15 convert
  // exactly: 6495 gives 433 and -120 gives -8.
  return twips / 15;
}

void postavi(QWidget* w, int levo, int vrh, int sirina, int visina) {
  w->setGeometry(px(levo), px(vrh), px(sirina), px(visina));
}

// A check box of the dialog; one without a size takes the size of its text.
struct Cek {
  // Both the slot in m_chkOPD1 and the number in the object name. The table must use each of 0 to
  // 11 once, because prikazi() and vrednosti() go through every slot without a null check.
  int indeks;
  // Chooses the parent, and with it the origin of levo and vrh. Box 9 at 3600, 1320 inside Frame1,
  // which itself stands at 120, 360, lies at 3720, 1680 on the work area.
  bool uOkviru;
  int levo, vrh, sirina;
  const char* natpis;
  const char* opis;
  // A hidden box is still created, filled and read back, so its option takes part in saving with
  // the state it was loaded with.
  bool skriven;
};

constexpr Cek kCekovi[] = {
    {5, false, 120, 0, 3255, "Obračunaj neto prema Koeficijentima", nullptr, false},
    {7, false, 3720, 1320, 2655, "Dodaj staž na ugovoreni Bruto",
     "Ako je ovo ukljuceno onda se na ugovoreni bruto dodaje radni staž u bruto iznosu", false},
    {9, true, 3600, 1320, 2655, "Dodaj staž na osnovicu",
     "Ako je ovo ukljuceno onda se kod obračuna dodaje staž na Osnovicu i osnovica je sa stažem", false},
    {11, true, 3600, 1680, 2775, "Startni osnov ukljucen u osnovicu",
     "Startio odnov je uključen u bruto osnovicu ili koeficijent", false},
    {4, true, 720, 2040, 0, "Porez se obustavlja novozaposlenim radnicima", nullptr, true},
    {0, true, 4080, 2280, 0, "Redni broj &1 obrasca kumulativno", nullptr, true},
    {6, true, 960, 2400, 0, "Uključi OPDN1 u OPD1 obrazac", nullptr, true},
    {3, true, 4080, 2520, 0, "Skala poreza = Mesec isplate", nullptr, true},
    {8, true, 720, 2760, 5055, "Rekapitulacija iz IOPPD obrasca",
     "Ako je uključeno rekapitulacija  i iznosi za knjiženje se uzimaju iz IOPPD obrasca", false},
    {10, true, 720, 3120, 0, "Porez krizni odbi od Neto zarade", nullptr, true},
    {2, true, 4080, 3120, 0, "&Porezi kumulativno", nullptr, true},
    {1, true, -120, 3480, 0, "Zarade kumulativno (bruto u OPD1 obrascu)", nullptr, true},
};

const char* const kOpisMinimalca =
    "Bruto iznos limita preko kog se računa krizni porez. Ako je 0 onda se radi bez "
    "kriznog poreza";

// The rows of the percentage frame: the label's index and caption beside box j.
constexpr std::pair<int, const char*> kRedoviProcenata[] = {
    {0, "Bolovanje do 60 dana %"}, {5, "Bolovanje preko 60 dana %"}, {3, "Rad na praznik %"}, {1, "Noćni rad %"},
    {6, "Rad Nedeljom %"},         {2, "Prekovremeni rad %"},        {4, "Prinudni odmor %"}, {7, "Plaćeno odsustvo %"},
};

// The controls stand where the window's plan puts them, but no text is cut
// at the desktop's font: a label grows to its text and pushes its box to the
// right, a check box grows to its text, and the frames and the window widen
// to hold them. Returns the width the work area needs.
int rasiriNaTekst(QWidget& povrs) {
  // Labels come first, since pushing their boxes is what creates the overlaps handled below. The
  // box moves by exactly what the label gained, so the gap between them stays the same.
  for (QLabel* oznaka : povrs.findChildren<QLabel*>()) {
    const int vise = oznaka->sizeHint().width() - oznaka->width();
    if (vise <= 0) continue;
    oznaka->resize(oznaka->width() + vise, oznaka->height());
    // The buddy link set in napravi() is how a label finds its box; a box that does not start to
    // the right of its label stays put.
    if (QWidget* polje = oznaka->buddy(); polje != nullptr && polje->x() > oznaka->x())
      polje->move(polje->x() + vise, polje->y());
  }
  // A check box placed beside a box, in its frame or over it on the work
  // area, keeps its distance when the box was pushed.
  const auto naPovrsi = [&povrs](const QWidget& w) { return QRect(w.mapTo(&povrs, QPoint(0, 0)), w.size()); };
  // The two may have different parents, so their rectangles are compared in work area coordinates.
  // The shift is a difference, so it can be added to the check box's own x whatever its parent is.
  for (QCheckBox* cek : povrs.findChildren<QCheckBox*>())
    for (const QLineEdit* polje : povrs.findChildren<QLineEdit*>()) {
      // isHidden() tells the boxes hidden on purpose from the rest. isVisible() would be false for
      // all of them here, as the dialog is not on screen yet.
      if (polje->isHidden()) continue;
      const QRect p = naPovrsi(*polje);
      // QRect::right() is the last pixel inside, hence the + 1; 105 twips leave a gap of 7 pixels.
      // If txtMinimalacEvropa2 is pushed 40 pixels, its right() is 264, and box 7 at 248 moves by
      // 264 + 1 + 7 - 248 = 24, to 272.
      if (const QRect c = naPovrsi(*cek); c.intersects(p))
        cek->move(cek->x() + p.right() + 1 + px(105) - c.left(), cek->y());
    }
  for (QCheckBox* cek : povrs.findChildren<QCheckBox*>())
    cek->resize(std::max(cek->width(), cek->sizeHint().width()), cek->height());
  // Counts direct children only, because geometry() is relative to the parent, and adds a margin
  // of 120 twips, 8 pixels. Hidden children claim no room; with none shown the result is 0.
  const auto desnaIvica = [](const QWidget& roditelj) {
    int ivica = 0;
    for (const QWidget* w : roditelj.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isHidden()) ivica = std::max(ivica, w->geometry().right() + 1 + px(120));
    return ivica;
  };
  // The frames must have their final width before the work area is measured, since they are its
  // children. A frame never becomes narrower than planned.
  for (QGroupBox* okvir : povrs.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
    okvir->resize(std::max(okvir->width(), desnaIvica(*okvir)), okvir->height());
  return desnaIvica(povrs);
}

}  // namespace

frmOpcijePl::frmOpcijePl(QWidget* parent, PitanjaKorisniku& pitanja) : frmOpcijePl(gPodesavanja, parent, pitanja) {}

// Both references are kept for the dialog's lifetime, so the options and the object that shows the
// messages must outlive it.
frmOpcijePl::frmOpcijePl(Podesavanja& podesavanja, QWidget* parent, PitanjaKorisniku& pitanja)
    : QDialog(parent), m_podesavanja(podesavanja), m_pitanja(pitanja), m_ucitane(VrednostiIzPodesavanja(podesavanja)) {
  setObjectName(u"frmOpcijePl"_s);
  setWindowTitle(u"Opcije programa Orsek"_s);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(QApplication::windowIcon());
  napravi();
  prikazi(m_ucitane);
  // Comes after napravi(), whose minimum width wins over these 452 pixels when the texts need
  // more.
  resize(px(6780), px(8025));
  // Uses the size just set, so centring has to follow resize(). Without a screen the position is
  // left to the system.
  if (const QScreen* ekran = screen()) move(ekran->availableGeometry().center() - rect().center());
}

void frmOpcijePl::napravi() {
  auto* radnaPovrs = new QWidget(this);
  // Created before the check boxes that share its parent: later siblings are stacked on top, and
  // box 7 lies over this frame without being its child.
  auto* okvir1 = new QGroupBox(u"Opcije obrasca OPD1"_s, radnaPovrs);
  okvir1->setObjectName(u"Frame1"_s);
  postavi(okvir1, 120, 360, 6495, 3855);

  for (const Cek& c : kCekovi) {
    auto* cek = new QCheckBox(QString::fromUtf8(c.natpis), c.uOkviru ? static_cast<QWidget*>(okvir1) : radnaPovrs);
    cek->setObjectName(u"chkOPD1%1"_s.arg(c.indeks));
    if (c.opis != nullptr) cek->setToolTip(QString::fromUtf8(c.opis));
    if (c.sirina > 0) {
      postavi(cek, c.levo, c.vrh, c.sirina, 255);
    } else {
      cek->adjustSize();
      cek->move(px(c.levo), px(c.vrh));
    }
    cek->setVisible(!c.skriven);
    m_chkOPD1[static_cast<size_t>(c.indeks)] = cek;
  }

  // Makes a label and its box in Frame1 and returns both. The label starts at 120 and is levoPolja
  // - 240 wide, so it ends 120 twips before the box: for 3600 it reaches 3480.
  auto red = [okvir1](int indeks, const char* natpis, int vrh, int levoPolja, int duzina, const char* ime,
                      const char* opis) {
    auto* oznaka = new QLabel(QString::fromUtf8(natpis), okvir1);
    oznaka->setObjectName(u"Label1%1"_s.arg(indeks));
    postavi(oznaka, 120, vrh, levoPolja - 240, 285);
    auto* polje = new QLineEdit(okvir1);
    // polje() looks a refused box up by this name, so it has to match the control name
    // SnimiOpcije() reports.
    polje->setObjectName(QString::fromLatin1(ime));
    polje->setMaxLength(duzina);
    if (opis != nullptr) polje->setToolTip(QString::fromUtf8(opis));
    postavi(polje, levoPolja, vrh, 735, 285);
    oznaka->setBuddy(polje);
    return std::pair{oznaka, polje};
  };
  m_txtInvalidi = red(2, "Prosečna Bruto zarada (osnovica za Invalide):", 600, 3600, 10, "txtInvalidi", nullptr).second;
  m_txtMinimalacEvropa2 =
      red(4, "Minimalac Evropa sad II BRUTO", 960, 2520, 10, "txtMinimalacEvropa2", kOpisMinimalca).second;
  m_txtMinimalacEvropa2Visa =
      red(5, "Minimalac Evropa sad II Viša", 1320, 2520, 10, "txtMinimalacEvropa2Visa", kOpisMinimalca).second;
  m_txtMinimalac = red(3, "Minimalac Evropa sad 1", 1680, 2520, 10, "txtMinimalac", kOpisMinimalca).second;

  // The start of cumulation is kept as it is but never shown.
  const auto godina = red(0, "Kumuliranje počinje od godine:", 3480, 3240, 4, "txtGod", nullptr);
  // Replaces the place red() gave the label, as these two pairs share one row.
  postavi(godina.first, 960, 3480, 2160, 285);
  const auto mesec = red(1, "mjesec:", 3480, 4680, 2, "txtMes", nullptr);
  postavi(mesec.first, 3960, 3480, 660, 285);
  // An explicit hide lasts when the dialog is shown, and it also keeps these controls out of the
  // overlap and width calculations in rasiriNaTekst().
  for (QWidget* w : {static_cast<QWidget*>(godina.first), static_cast<QWidget*>(godina.second),
                     static_cast<QWidget*>(mesec.first), static_cast<QWidget*>(mesec.second)})
    w->hide();
  m_txtGod = godina.second;
  m_txtMes = mesec.second;

  auto* okvir2 = new QGroupBox(u"Procenti za obracun dodataka i naknada"_s, radnaPovrs);
  okvir2->setObjectName(u"Frame2"_s);
  // The selector names this one frame, so the colour is not applied to the controls inside it.
  okvir2->setStyleSheet(u"QGroupBox#Frame2 { background-color: #C0FFC0; }"_s);
  postavi(okvir2, 120, 4320, 6495, 3135);
  // The position in the table is the index of the box, while the label carries its own number: row
  // 1 pairs txtProc1 with lblProc5, at 240 + 360 = 600 twips. The table may not have more rows
  // than m_txtProc has slots.
  for (size_t j = 0; j < std::size(kRedoviProcenata); ++j) {
    const int vrh = 240 + static_cast<int>(j) * 360;
    auto* oznaka = new QLabel(QString::fromUtf8(kRedoviProcenata[j].second), okvir2);
    oznaka->setObjectName(u"lblProc%1"_s.arg(kRedoviProcenata[j].first));
    oznaka->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont masno = oznaka->font();
    masno.setBold(true);
    oznaka->setFont(masno);
    postavi(oznaka, 360, vrh, 3135, 285);
    auto* polje = new QLineEdit(okvir2);
    polje->setObjectName(u"txtProc%1"_s.arg(j));
    // Three characters hold 100 but not 12.5.
    polje->setMaxLength(3);
    postavi(polje, 3600, vrh, 615, 285);
    oznaka->setBuddy(polje);
    m_txtProc[j] = polje;
  }

  auto* traka = new QWidget(this);
  traka->setObjectName(u"Picture1"_s);
  traka->setFixedHeight(px(495));
  auto* ok = new QPushButton(u"&Upis"_s, traka);
  ok->setObjectName(u"cmdOK"_s);
  ok->setDefault(true);
  postavi(ok, 3240, 0, 1335, 375);
  auto* izlaz = new QPushButton(u"&Izlaz"_s, traka);
  izlaz->setObjectName(u"cmdCancel"_s);
  // An auto-default button becomes the default one when it gets the focus; turning that off leaves
  // the role with "&Upis".
  izlaz->setAutoDefault(false);
  postavi(izlaz, 5280, 0, 1335, 375);
  connect(ok, &QPushButton::clicked, this, &frmOpcijePl::cmdOK_Click);
  connect(izlaz, &QPushButton::clicked, this, &QDialog::reject);

  // The controls keep their places; the button strip keeps to the bottom edge.
  auto* raspored = new QVBoxLayout(this);
  raspored->setContentsMargins(0, 0, 0, 0);
  raspored->setSpacing(0);
  raspored->addWidget(radnaPovrs, 1);
  raspored->addWidget(traka);
  // Needs every control in place, and runs before the tab order is worked out because it moves
  // boxes.
  setMinimumWidth(rasiriNaTekst(*radnaPovrs));
  // The boxes are made frame by frame; Tab goes as they stand once widened.
  std::vector<QWidget*> polja;
  for (QWidget* w : radnaPovrs->findChildren<QWidget*>())
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QLineEdit*>(w) != nullptr) polja.push_back(w);
  TabPoEkranu(std::move(polja));
}

void frmOpcijePl::prikazi(const VrednostiOpcija& v) {
  for (size_t i = 0; i < m_chkOPD1.size(); ++i) m_chkOPD1[i]->setChecked(v.chkOPD1[i]);
  for (size_t j = 0; j < m_txtProc.size(); ++j) m_txtProc[j]->setText(v.txtProc[j]);
  m_txtGod->setText(v.txtGod);
  m_txtMes->setText(v.txtMes);
  m_txtInvalidi->setText(v.txtInvalidi);
  m_txtMinimalac->setText(v.txtMinimalac);
  m_txtMinimalacEvropa2->setText(v.txtMinimalacEvropa2);
  m_txtMinimalacEvropa2Visa->setText(v.txtMinimalacEvropa2Visa);
}

// Reads the hidden controls too, so the result is a complete set of values and not just the
// visible ones.
VrednostiOpcija frmOpcijePl::vrednosti() const {
  VrednostiOpcija v;
  // A greyed box counts as ticked, as anything but a cleared one does.
  for (size_t i = 0; i < m_chkOPD1.size(); ++i) v.chkOPD1[i] = m_chkOPD1[i]->checkState() != Qt::Unchecked;
  for (size_t j = 0; j < m_txtProc.size(); ++j) v.txtProc[j] = m_txtProc[j]->text();
  v.txtGod = m_txtGod->text();
  v.txtMes = m_txtMes->text();
  v.txtInvalidi = m_txtInvalidi->text();
  v.txtMinimalac = m_txtMinimalac->text();
  v.txtMinimalacEvropa2 = m_txtMinimalacEvropa2->text();
  v.txtMinimalacEvropa2Visa = m_txtMinimalacEvropa2Visa->text();
  return v;
}

// Turns an indexed name into an object name, so "txtProc(3)" finds txtProc3. It works on a copy
// because remove() changes the string in place. Returns null when no box has that name.
QLineEdit* frmOpcijePl::polje(const QString& kontrola) const {
  return findChild<QLineEdit*>(QString(kontrola).remove(u'(').remove(u')'));
}

void frmOpcijePl::cmdOK_Click() {
  const std::optional<OdbijenaVrednost> odbijena = SnimiOpcije(vrednosti(), m_podesavanja);
  if (!odbijena) {
    accept();
    return;
  }
  // The refused box shows its old value again and keeps the focus.
  m_pitanja.pitaj(odbijena->poruka, vbOKOnly + vbExclamation);
  QLineEdit* box = polje(odbijena->kontrola);
  // With no box to correct, the message has still been shown and the dialog stays open with
  // everything as typed.
  if (box == nullptr) return;
  box->setText(odbijena->stara);
  box->setFocus();
  // With the old value selected, the next key typed replaces it.
  box->selectAll();
}

}  // namespace orsek
