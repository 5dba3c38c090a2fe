#pragma once

// The expressions of calculated report fields: field names, text in quotes,
// numbers, & (joining text), + - * / on amounts, comparisons with And/Or, and
// the functions of docs/report-format.md (Sum, Count, Avg, Min, Max, IIf,
// Format, Slovima, Page, Pages, Date, Now, UCase, LCase, Trim, Left, Right).
// An expression is parsed once and evaluated for every row it is shown for.

#include "foundation/Money.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <unordered_map>

namespace orsek {

class PodaciIzvestaja;
class TekuciZbirovi;

/// Where an expression is evaluated: the current row and the rows that sums
/// run over (the group, the page or the whole report), and the page number.
struct KontekstIzraza {
  const PodaciIzvestaja* podaci = nullptr;
  int red = -1;
  int od = 0;
  int doReda = 0;  ///< one past the last row of the range
  int strana = 1;
  /// Sums and counts already taken of the rows from the first one on: a
  /// range from the first row reads only the rows after those.
  const TekuciZbirovi* zbirovi = nullptr;
};

/// The mark that stands for the page count in a laid-out text; a page read
/// from its document shows the number of pages in its place.
inline const QString kUkupnoStrana = QStringLiteral("\x01PAGES\x01");

/// Orders two values as the report sorts them: nulls first, numbers and
/// amounts by value, dates by date, text by the alphabet of names (Abeceda.h),
/// texts equal but for letter case being equal. -1, 0 or 1.
int uporediVrednosti(const QVariant& a, const QVariant& b);

class IzrazIzvestaja {
 public:
  struct Cvor;

  /// Parses an expression; nullptr with the reason in `greska` when it is malformed.
  static std::shared_ptr<const IzrazIzvestaja> prevedi(const QString& tekst, QString& greska);
  ~IzrazIzvestaja();

  /// The value for the context: text, a whole number, an amount (Money), a
  /// date, or null (unknown field, failed arithmetic such as division by zero).
  QVariant izracunaj(const KontekstIzraza& kontekst) const;
  /// For an expression that is one field alone: that field's value in the
  /// context's row, where the rows keep it (valid until they change), the
  /// value izracunaj() gives without a copy of it. Null for any other expression.
  const QVariant* samoPolje(const KontekstIzraza& kontekst) const;
  /// For an expression that is one field alone: its amount where the rows
  /// keep it as a number (see PodaciIzvestaja::iznos), read without its
  /// value. Nullopt otherwise.
  std::optional<Money> iznosPolja(const KontekstIzraza& kontekst) const;

  /// The expression as written.
  const QString& tekst() const { return m_tekst; }

  /// Whether it sums or counts over a range of rows (Sum, Count, Avg, Min,
  /// Max): its value then depends on rows other than the current one.
  bool zbirni() const;

  /// Whether each of its sums and counts reads nothing but its own row
  /// (no sum inside a sum, no page number), so that TekuciZbirovi can take
  /// them as the rows go by.
  bool zbiroviPoRedovima() const;

  /// Whether it reads the number of the page it is shown on (Page).
  bool citaStranu() const;
  /// Adds the names of the fields it reads, in lower case, to `imena`.
  void dodajPolja(QSet<QString>& imena) const;

 private:
  friend class TekuciZbirovi;
  IzrazIzvestaja() = default;
  QString m_tekst;
  std::unique_ptr<Cvor> m_koren;
};

/// The sums and counts of expressions over the rows from the first one on,
/// taken while those rows are still held: a report whose rows go once laid
/// out shows its totals over all of them at its end. An expression evaluated
/// with these over a range from the first row (KontekstIzraza::zbirovi)
/// gives what it gives over the rows themselves.
class TekuciZbirovi {
 public:
  TekuciZbirovi();
  ~TekuciZbirovi();
  TekuciZbirovi(const TekuciZbirovi&) = delete;
  TekuciZbirovi& operator=(const TekuciZbirovi&) = delete;

  /// Takes the rows of `podaci` before `doReda` not taken yet into every
  /// sum and count of `izraz` (one for which zbiroviPoRedovima() holds).
  void uzmi(const IzrazIzvestaja& izraz, const PodaciIzvestaja& podaci, int doReda);

  /// What has been taken of one sum or count.
  struct Stanje;
  /// That of the sum or count `cvor`; null when none was taken.
  const Stanje* stanje(const IzrazIzvestaja::Cvor& cvor) const;

 private:
  std::unordered_map<const IzrazIzvestaja::Cvor*, std::unique_ptr<Stanje>> m_stanja;
};

}  // namespace orsek
