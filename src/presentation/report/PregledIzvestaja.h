#pragma once

// The preview of a laid-out report: one page at a time at a zoom, paging, a
// page fit, and finding a text. Frames around found texts are drawn over the
// preview only; they never reach paper or files.

#include "presentation/report/DokumentIzvestaja.h"

#include <QRectF>
#include <QScrollArea>

#include <memory>
#include <vector>

namespace orsek {

class PregledIzvestaja : public QScrollArea {
  Q_OBJECT

 public:
  explicit PregledIzvestaja(QWidget* parent = nullptr);

  /// Shows a finished document; goes to page 1 and drops the frames of
  /// earlier finds.
  void postaviDokument(DokumentIzvestaja dokument);
  /// Shows the first `gotovih` pages of a document that may still be growing
  /// (the document is shared, not copied); goes to page 1 and drops the
  /// frames of earlier finds.
  void postaviDokument(std::shared_ptr<const DokumentIzvestaja> dokument, int gotovih);
  /// The shown document has `gotovih` whole pages now; the page shown stays.
  void dodajStrane(int gotovih);
  const DokumentIzvestaja& dokument() const { return *m_dokument; }

  /// The current page, 1 based (0 for an empty document).
  int strana() const { return m_gotovih == 0 ? 0 : m_strana + 1; }
  /// The pages that can be shown.
  int brojStrana() const { return m_gotovih; }
  /// Goes to a page; a number outside 1 .. page count is brought inside.
  void postaviStranu(int strana);

  double zum() const { return m_zum; }
  /// Sets the zoom in percent, kept between najmanjiZum and najveciZum.
  void postaviZum(double zum);
  static constexpr double najmanjiZum() { return 10; }
  static constexpr double najveciZum() { return 400; }
  static constexpr double korakZuma() { return 10; }
  /// Fits the page's width into the window.
  void uklopiSirinu();

  /// Finds a text (without regard to case) from the page after the last find
  /// on, wrapping to the first page; frames it and shows its page. Returns the
  /// page number (1 based), or 0 when the text is not in the document.
  int trazi(const QString& tekst);
  /// The frames drawn over the preview: page (0 based) and box in twips.
  const std::vector<std::pair<int, QRectF>>& okviri() const { return m_okviri; }

 signals:
  void stranaPromenjena();
  void zumPromenjen();
  void desniKlik(const QPoint& globalno);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  class Platno;
  void osvezi();

  std::shared_ptr<const DokumentIzvestaja> m_dokument = std::make_shared<const DokumentIzvestaja>();
  int m_gotovih = 0;
  Platno* m_platno = nullptr;
  int m_strana = 0;
  double m_zum = 100;
  bool m_uklopiSirinu = false;
  int m_poslednjaNadjena = -1;
  int m_poslednjaStavka = -1;
  std::vector<std::pair<int, QRectF>> m_okviri;
};

}  // namespace orsek
