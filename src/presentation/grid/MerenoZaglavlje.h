#pragma once

// A grid's header that keeps its size once worked out. Qt's header weighs
// every caption (or line number) it samples anew after any column or line is
// resized, which a grid fitting its columns does many times while it is built
// and filled; this one weighs them again only when what they show or how
// changes: the font, the style, the model, its captions or order, the sort
// mark, or which sections are shown.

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

 private:
  /// The sections Qt's header weighs for its size: the first hundred shown
  /// and the last hundred shown.
  std::vector<int> odmereneSekcije() const;
  void zaboraviMeru();

  mutable std::optional<QSize> m_mera;
  /// What the size was worked out for: the sections weighed and whether
  /// room was kept for the sort mark.
  mutable std::vector<int> m_odmerene;
  mutable bool m_oznakaSorta = false;
  /// The model's news of changed captions, cut when another model comes.
  QList<QMetaObject::Connection> m_vezeModela;
};

}  // namespace orsek
