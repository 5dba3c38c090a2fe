#pragma once

// What the table exporters share: which columns go out, how the rows are read,
// and how a value becomes a sheet cell.
// Used by the exporters and by the other writers of a workbook.

#include "foundation/CeoFajl.h"
#include "presentation/export/IzvozTabele.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

namespace orsek::izvoz {

/// A column that goes out: its index in TabelaZaIzvoz::kolone and its format.
struct IzlaznaKolona {
  int indeks = 0;
  const KolonaIzvoza* kolona = nullptr;
  FormatKolone format;
};

/// The visible columns of the table in order, each with the format that
/// `pravila` gives it.
QList<IzlaznaKolona> IzlazneKolone(const TabelaZaIzvoz& tabela, FormatKolone (*pravila)(const KolonaIzvoza&));

/// Reads the rows of a table from its accessor or its model.
class CitacRedova {
 public:
  /// Makes a lazily loading model fetch all its rows.
  explicit CitacRedova(const TabelaZaIzvoz& tabela);
  int brojRedova() const { return m_brojRedova; }
  /// The value of a row in the column with index `indeks` into kolone.
  QVariant vrednost(int red, int indeks) const;

 private:
  const TabelaZaIzvoz& m_tabela;
  int m_brojRedova = 0;
};

/// A value as a sheet cell.
struct Celija {
  enum class Vrsta { Prazna, Broj, Datum, Tekst };
  Vrsta vrsta = Vrsta::Prazna;
  /// Broj: the number in C form, exact as given ("1234.5000"); Tekst: the text.
  QString tekst;
  /// Broj: the number as a spreadsheet holds it.
  double broj = 0;
  /// Datum: the date (and the time when imaVreme).
  QDateTime datum;
  bool imaVreme = false;
};

/// How a value goes into a column of the given format: numbers and amounts as
/// numbers (unless the column is a text column "@"); numeric text as a number
/// only when nothing of it is lost (no leading zero that the column's format
/// would not show again, at most 15 significant digits) and the column does
/// not keep text; ISO dates as dates; the rest as text.
Celija RazvrstajVrednost(const QVariant& vrednost, const FormatKolone& format);

/// The text a value shows in an HTML table (or a text cell): amounts with the
/// decimals of the column's format, dates as dd.MM.yyyy.
QString TekstVrednosti(const QVariant& vrednost, const FormatKolone& format);

/// Text with the characters XML 1.0 cannot carry replaced by U+FFFD.
QString BezNedozvoljenihZnakova(const QString& tekst);

/// Writes a new workbook of one sheet, filled by `popuni` (its first error
/// or 0), beside `putanja` and puts it in place whole; a new file is its
/// owner's alone. Empty text on success, else the reason (the old file stays).
QString SnimiRadnuSvesku(const QString& putanja, const std::function<int(lxw_workbook*, lxw_worksheet*)>& popuni);

/// The cells of the one sheet SnimiRadnuSvesku hands its filler: each write
/// keeps the first error, which the filler gives back at its end.
class ListRadneSveske {
 public:
  ListRadneSveske(lxw_workbook* wb, lxw_worksheet* ws) : m_wb(wb), m_ws(ws) {}

  /// A new format of the workbook that shows numbers as `format` ("0", "0000").
  lxw_format* formatBroja(const char* format);
  /// Text, with the characters a sheet cannot hold replaced.
  void tekst(std::uint32_t red, std::uint16_t kolona, const QString& tekst, lxw_format* format = nullptr);
  void broj(std::uint32_t red, std::uint16_t kolona, double broj, lxw_format* format = nullptr);
  /// The first error of a write, or 0.
  int greska() const { return m_greska; }

 private:
  void zapamti(int greska);

  lxw_workbook* m_wb;
  lxw_worksheet* m_ws;
  int m_greska = 0;
};

/// Opens the exported file with the desktop's default program when asked and
/// there is a display.
void OtvoriIzvoz(const QString& putanja, bool otvori);

/// The second company line: place "," address, no blank between them.
QString DrugiRedFirme(const TabelaZaIzvoz& tabela);

}  // namespace orsek::izvoz
