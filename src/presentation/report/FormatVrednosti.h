#pragma once

// How report fields turn values into text: amounts with the regional grouping
// and decimals, zero-padded codes, dates.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace orsek {

class Money;

/// The number and date conventions of printed reports, the program's own
/// (FormatPrograma: "1.234,56", "05.03.2024").
QLocale lokalIzvestaja();

/// The text of a value under a field's format:
/// - numeric patterns of '#', '0', ',' and '.': "#,##0.00" groups thousands
///   and shows two decimals, "0.0000" four decimals, "0000" pads a code to
///   four digits; amounts are rounded half to even and never pass through
///   floating point;
/// - the names "Currency" (as "#,##0.00") and "Date" (as "dd.MM.yyyy");
/// - any other pattern is a date pattern ("dd.MM.yyyy", "MM/yyyy", "HH:mm").
/// Without a format: dates as "dd.MM.yyyy", amounts with a decimal comma and
/// no grouping ("1234,50"), yes/no as "Da"/"Ne", text as it is. A value the format does not fit (text under a numeric
/// format) is shown as it is; null gives empty text.
QString formatirajVrednost(const QVariant& vrednost, const QString& format);

/// A field's format read once, for the values of every row it shows: the
/// text formatirajVrednost gives, without reading the format again.
class FormatPolja {
 public:
  explicit FormatPolja(const QString& format = {});
  QString tekst(const QVariant& vrednost) const;
  /// The text of an amount where the format is a number's, as tekst() gives
  /// it for a variant of that amount or of a number that reads as it;
  /// nullopt for any other format.
  std::optional<QString> tekstIznosa(const Money& iznos) const {
    QString tekst;
    return tekstIznosa(iznos, tekst) ? std::optional<QString>(std::move(tekst)) : std::nullopt;
  }
  /// The same text written into `tekst`, its memory used again where the
  /// pattern is a plain amount's; false (and `tekst` as it was) for any
  /// other format.
  bool tekstIznosa(const Money& iznos, QString& tekst) const;

 private:
  enum class Vrsta : quint8 { Bez, Broj, Datum };
  QString broj(const Money& iznos) const;
  /// A day at its midnight, which no time zone moves.
  QString ponoc(QDate dan) const;

  Vrsta m_vrsta = Vrsta::Bez;
  QString m_obrazac;
  // A numeric pattern: decimals shown, the least whole digits, decimals
  // shown only when not zero, whether it has a decimal point and groups.
  int m_decimala = 0, m_najmanjeCifara = 0, m_neobavezne = 0;
  bool m_tacka = false, m_grupisi = false;
  // A date pattern: the program's own form of a day, or one showing the zone.
  bool m_danMesecGodina = false, m_zona = false;
};

}  // namespace orsek
