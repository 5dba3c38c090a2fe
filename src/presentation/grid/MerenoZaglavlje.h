#pragma once

// A grid's header that keeps its size once worked out. Qt's header weighs
// every caption (or line number) it samples anew after any column or line is
// resized, which a grid fitting its columns does many times while it is built
// and filled; this one weighs them again only when what they show or how
// changes: the font, the style, the model, its captions or order, the sort
// mark, or which sections are shown. A caption's own size is kept with its
// text and what it was weighed in (font, side, sort mark, style), for every
// such header alike: a model read anew, a column hidden or shown, the grid's
// fitting asking for a caption, or a second grid with the same captions
// weighs no text weighed before.

#include <QFont>
#include <QHeaderView>
#include <QList>

#include <optional>
#include <vector>

namespace orsek {

class MerenoZaglavlje : public QHeaderView {
  Q_OBJECT
 public:
  MerenoZaglavlje(Qt::Orientation orijentacija, QWidget* parent);

  /// The size Qt's header works out for its sections as they now stand.
  QSize sizeHint() const override;
  void setModel(QAbstractItemModel* model) override;
  void reset() override;

 protected:
  void changeEvent(QEvent* dogadjaj) override;
  /// The size Qt's header works out for a section's caption; a plain
  /// caption (no size, font or icon of its own) weighed once per text.
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  /// The sections Qt's header weighs for its size: the first hundred shown
  /// and the last hundred shown.
  std::vector<int> odmereneSekcije() const;
  void zaboraviMeru();
  /// What this header's plain captions are weighed in besides their text.
  const QString& opisMere() const;

  mutable std::optional<QSize> m_mera;
  /// What the size was worked out for: the sections weighed and whether
  /// room was kept for the sort mark.
  mutable std::vector<int> m_odmerene;
  mutable bool m_oznakaSorta = false;
  /// opisMere() as last worked out, and the font, style and sort mark it
  /// was worked out for.
  mutable QString m_opisMere;
  mutable QFont m_fontOpisa;
  mutable const QStyle* m_stilOpisa = nullptr;
  mutable bool m_oznakaOpisa = false;
  /// The model's news of changed captions, cut when another model comes.
  QList<QMetaObject::Connection> m_vezeModela;
};

}  // namespace orsek
