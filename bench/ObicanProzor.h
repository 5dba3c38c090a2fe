#pragma once

// The plain window the benchmarks of a window are set against: a QTableView
// over a model that hands the view each value of a plain read as the read
// keeps it (a number as a number, a text as its bytes), so that only the
// cells the view paints are ever turned into text, by the view itself.

#include "SirovoCitanje.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

namespace orsek::bench {

class ObicanModel : public QAbstractTableModel {
 public:
  /// The rows of the reader's last query; the reader stays its owner's.
  /// `redova`, when given, is how many rows the view is told there are;
  /// rows past those read show empty.
  explicit ObicanModel(const SirovoCitanje& citanje, int redova = -1) : m_citanje(citanje), m_redova(redova) {}

  int rowCount(const QModelIndex& = {}) const override { return m_redova >= 0 ? m_redova : m_citanje.brojRedova(); }
  int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(m_citanje.kolone().size()); }
  QVariant data(const QModelIndex& i, int uloga) const override {
    if (uloga != Qt::DisplayRole || !i.isValid() || i.row() >= m_citanje.brojRedova()) return {};
    const SirovoCitanje::Procitano v = m_citanje.vrednost(i.row(), i.column());
    switch (v.vrsta) {
      case SirovoCitanje::Procitano::Vrsta::Null:
        return {};
      case SirovoCitanje::Procitano::Vrsta::Ceo:
        return v.ceo;
      case SirovoCitanje::Procitano::Vrsta::Broj:
        return v.broj;
      case SirovoCitanje::Procitano::Vrsta::Tekst:
        return QString::fromUtf8(v.tekst, static_cast<qsizetype>(v.duzina));
    }
    return {};
  }
  QVariant headerData(int s, Qt::Orientation o, int uloga) const override {
    if (uloga != Qt::DisplayRole) return {};
    return o == Qt::Horizontal ? QVariant(m_citanje.kolone().value(s)) : QVariant(s + 1);
  }

 private:
  const SirovoCitanje& m_citanje;
  int m_redova;
};

}  // namespace orsek::bench
