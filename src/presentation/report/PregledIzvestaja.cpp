/*
 * Shows one page of a laid-out report as white paper on a dark ground inside a scroll area. Platno
 * paints and reads the view's document, page, zoom and frames directly, while the view's methods
 * change that state. New documents and zooms go through osvezi, which resizes and repaints the
 * canvas; a plain page turn only repaints. The count in m_gotovih, not the document's own, limits
 * what can be shown or searched, because the document may still be growing.
 */
#include "presentation/report/PregledIzvestaja.h"

#include "presentation/report/CrtacIzvestaja.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>

namespace orsek {

class PregledIzvestaja::Platno : public QWidget {
 public:
  explicit Platno(PregledIzvestaja& pregled) : QWidget(&pregled), m_pregled(pregled) {}

  // Pixels per twip: at 100 percent and 96 dpi this is 96 / 1440, so 15 twips make one pixel.
  // Painting, sizing and scrolling to a find must all use this factor to agree.
  double razmera() const { return m_pregled.m_zum / 100.0 * logicalDpiX() / 1440.0; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    const DokumentIzvestaja& d = *m_pregled.m_dokument;
    if (m_pregled.m_gotovih == 0) return;
    const double r = razmera();
    const QRectF papir(kIvica, kIvica, d.velicina.width() * r, d.velicina.height() * r);
    p.fillRect(papir, Qt::white);
    p.save();
    p.translate(kIvica, kIvica);
    p.scale(r, r);
    CrtacIzvestaja::crtajStranu(p, d, m_pregled.m_strana, logicalDpiY());
    // The frames of found texts belong to the preview only.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 50, 50), 100));
    for (const auto& [strana, okvir] : m_pregled.m_okviri) {
      if (strana == m_pregled.m_strana) p.drawRoundedRect(okvir.adjusted(-100, -100, 100, 100), 200, 200);
    }
    p.restore();
  }

 public:
  static constexpr int kIvica = 12;

 private:
  PregledIzvestaja& m_pregled;
};

// Platno is built before m_zum and the members after it are initialised, so its constructor may
// only store the reference. The default empty document lets osvezi run here.
PregledIzvestaja::PregledIzvestaja(QWidget* parent) : QScrollArea(parent), m_platno(new Platno(*this)) {
  setWidget(m_platno);
  setAlignment(Qt::AlignHCenter);
  setBackgroundRole(QPalette::Dark);
  setFocusPolicy(Qt::StrongFocus);
  osvezi();
}

void PregledIzvestaja::postaviDokument(DokumentIzvestaja dokument) {
  // The count is read before the document is moved from.
  const int strana = dokument.brojStrana();
  postaviDokument(std::make_shared<const DokumentIzvestaja>(std::move(dokument)), strana);
}

void PregledIzvestaja::dodajStrane(int gotovih) {
  if (gotovih == m_gotovih) return;
  const bool prva = m_gotovih == 0;
  m_gotovih = gotovih;
  // Later pages only raise the count; the first one also needs the canvas sized and painted.
  if (!prva) return;
  m_strana = 0;
  osvezi();
  emit stranaPromenjena();
}

void PregledIzvestaja::postaviDokument(std::shared_ptr<const DokumentIzvestaja> dokument, int gotovih) {
  m_dokument = std::move(dokument);
  m_gotovih = gotovih;
  m_strana = 0;
  m_okviri.clear();
  m_poslednjaNadjena = -1;
  m_poslednjaStavka = -1;
  osvezi();
  emit stranaPromenjena();
}

void PregledIzvestaja::postaviStranu(int strana) {
  const int n = m_gotovih;
  // Without pages the range 1 .. n would be reversed, which std::clamp does not allow.
  if (n == 0) return;
  const int nova = std::clamp(strana, 1, n) - 1;
  if (nova == m_strana) return;
  m_strana = nova;
  m_platno->update();
  emit stranaPromenjena();
}

void PregledIzvestaja::postaviZum(double zum) {
  // A zoom set by hand ends the width fit, even when the value stays the same.
  m_uklopiSirinu = false;
  const double novi = std::clamp(zum, najmanjiZum(), najveciZum());
  if (novi == m_zum) return;
  m_zum = novi;
  osvezi();
  emit zumPromenjen();
}

void PregledIzvestaja::uklopiSirinu() {
  const double sirina = m_dokument->velicina.width() * logicalDpiX() / 1440.0;
  const double raspolozivo = viewport()->width() - 2 * Platno::kIvica;
  if (sirina > 0 && raspolozivo > 0) {
    m_zum = std::clamp(100.0 * raspolozivo / sirina, najmanjiZum(), najveciZum());
    osvezi();
    emit zumPromenjen();
  }
  // Set last, so the fit holds even if a zumPromenjen handler calls postaviZum. It is also set
  // when there was no room to fit, and the next resize tries again.
  m_uklopiSirinu = true;
}

int PregledIzvestaja::trazi(const QString& tekst) {
  const int n = m_gotovih;
  if (tekst.isEmpty() || n == 0) return 0;
  int strana = m_poslednjaNadjena < 0 ? 0 : m_poslednjaNadjena;
  int pocetnaStavka = m_poslednjaNadjena < 0 ? 0 : m_poslednjaStavka + 1;
  // The search resumes at the item after the last find, on the same page. One step more than there
  // are pages returns to that page from item 0, so earlier items and the last find itself are
  // reached too.
  for (int korak = 0; korak <= n; ++korak) {
    const std::vector<StavkaStrane> stavke = m_dokument->strana(strana).stavke;
    for (int i = pocetnaStavka; i < static_cast<int>(stavke.size()); ++i) {
      const StavkaStrane& s = stavke[static_cast<size_t>(i)];
      if (s.vrsta != StavkaStrane::Vrsta::Tekst || !s.tekst.contains(tekst, Qt::CaseInsensitive)) continue;
      m_poslednjaNadjena = strana;
      m_poslednjaStavka = i;
      m_okviri.emplace_back(strana, s.mesto);
      m_strana = strana;
      // The canvas must have its size before ensureVisible scrolls to the find.
      osvezi();
      emit stranaPromenjena();
      const double r = m_platno->razmera();
      ensureVisible(static_cast<int>(s.mesto.center().x() * r) + Platno::kIvica,
                    static_cast<int>(s.mesto.center().y() * r) + Platno::kIvica, static_cast<int>(200 * r),
                    static_cast<int>(200 * r));
      return strana + 1;
    }
    strana = (strana + 1) % n;
    pocetnaStavka = 0;
  }
  return 0;
}

void PregledIzvestaja::osvezi() {
  const double r = m_platno->razmera();
  const QSizeF papir = m_dokument->velicina.isEmpty() ? QSizeF(11906, 16838) : m_dokument->velicina;
  m_platno->resize(static_cast<int>(papir.width() * r) + 2 * Platno::kIvica,
                   static_cast<int>(papir.height() * r) + 2 * Platno::kIvica);
  m_platno->update();
}

void PregledIzvestaja::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  if (m_uklopiSirinu) uklopiSirinu();
}

void PregledIzvestaja::contextMenuEvent(QContextMenuEvent* e) {
  emit desniKlik(e->globalPos());
}

}  // namespace orsek
