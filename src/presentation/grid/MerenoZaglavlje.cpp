#include "presentation/grid/MerenoZaglavlje.h"

#include <QEvent>

#include <algorithm>

namespace orsek {

namespace {
// As many sections from each end as Qt's header weighs for its size.
constexpr int kOdmerenihSaKraja = 100;
}  // namespace

MerenoZaglavlje::MerenoZaglavlje(Qt::Orientation orijentacija, QWidget* parent) : QHeaderView(orijentacija, parent) {}

void MerenoZaglavlje::setModel(QAbstractItemModel* model) {
  if (model == this->model()) return;
  for (const QMetaObject::Connection& veza : m_vezeModela) disconnect(veza);
  m_vezeModela.clear();
  QHeaderView::setModel(model);
  zaboraviMeru();
  if (model == nullptr) return;
  // Other captions, or the same sections showing other lines.
  m_vezeModela = {connect(model, &QAbstractItemModel::headerDataChanged, this, &MerenoZaglavlje::zaboraviMeru),
                  connect(model, &QAbstractItemModel::layoutChanged, this, &MerenoZaglavlje::zaboraviMeru)};
}

void MerenoZaglavlje::reset() {
  zaboraviMeru();
  QHeaderView::reset();
}

void MerenoZaglavlje::changeEvent(QEvent* dogadjaj) {
  if (dogadjaj->type() == QEvent::FontChange || dogadjaj->type() == QEvent::StyleChange) zaboraviMeru();
  QHeaderView::changeEvent(dogadjaj);
}

void MerenoZaglavlje::zaboraviMeru() {
  m_mera.reset();
}

std::vector<int> MerenoZaglavlje::odmereneSekcije() const {
  std::vector<int> sekcije;
  const int broj = count();
  int i = 0;
  for (int nadjeno = 0; nadjeno < kOdmerenihSaKraja && i < broj; ++i) {
    if (isSectionHidden(i)) continue;
    ++nadjeno;
    sekcije.push_back(i);
  }
  const int od = std::max(i, broj - kOdmerenihSaKraja);
  for (int j = broj - 1, nadjeno = 0; j >= od && nadjeno < kOdmerenihSaKraja; --j) {
    if (isSectionHidden(j)) continue;
    ++nadjeno;
    sekcije.push_back(j);
  }
  return sekcije;
}

QSize MerenoZaglavlje::sizeHint() const {
  std::vector<int> odmerene = odmereneSekcije();
  if (!m_mera || odmerene != m_odmerene || isSortIndicatorShown() != m_oznakaSorta) {
    m_mera = QHeaderView::sizeHint();
    m_odmerene = std::move(odmerene);
    m_oznakaSorta = isSortIndicatorShown();
  }
  return *m_mera;
}

}  // namespace orsek
