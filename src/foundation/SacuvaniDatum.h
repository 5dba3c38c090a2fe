#pragma once

// The one reader of a stored date's text: the program's own forms, the text
// SQLite keeps in a date column, the server's text of a date or a moment,
// and the program's written form that a value may hold. Each reading of a
// stored date takes the forms it needs from what this reader found.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>
#include <utility>

namespace orsek {

/// What a stored date's text was read as.
class SacuvaniDatum {
 public:
  /// How much of the text reads.
  enum class Oblik {
    /// The whole text in the ISO form: the day, or the day and a clock of
    /// whole seconds or of thousandths, after a blank or a 'T'.
    CeoIso,
    /// The program's written form, "d.M.yyyy", with or without the closing point.
    Regionalni,
    /// Only the ISO day at its start reads; what follows is a clock the
    /// program does not write (another fraction, a zone, "24:00:00"), or
    /// anything else.
    DanIsoNaPocetku,
  };

  /// Reads the text (blanks around it aside); nullopt when it is no date in
  /// any of the forms.
  static std::optional<SacuvaniDatum> procitaj(QStringView tekst);

  QDate dan() const { return m_dan; }
  /// The clock "HH:mm:ss" after the day, midnight when the text names no
  /// time; invalid when what follows the day is no time of day.
  QTime sat() const { return m_sat; }
  /// The clock, midnight when none reads: the time of a moment kept as text.
  QTime satIliPonoc() const { return m_sat.isValid() ? m_sat : QTime(0, 0); }
  Oblik oblik() const { return m_oblik; }

  /// Whether the whole text is a date (a value's reading: `kaoDatum`).
  bool ceo() const { return m_oblik != Oblik::DanIsoNaPocetku; }
  /// Whether the text starts with an ISO day (the engines' text).
  bool iso() const { return m_oblik != Oblik::Regionalni; }

  /// The moment the text names as the PostgreSQL driver reads it: the text as
  /// given, in the ISO form with its fraction, a zone (of whole hours too)
  /// taken into the local time; invalid when it names no moment that reads
  /// (a day alone among them).
  QDateTime trenutak() const;

 private:
  SacuvaniDatum(QString izvorni, QDate dan, QTime sat, Oblik oblik)
      : m_izvorni(std::move(izvorni)), m_dan(dan), m_sat(sat), m_oblik(oblik) {}

  QString m_izvorni;
  QDate m_dan;
  QTime m_sat;
  Oblik m_oblik;
};

}  // namespace orsek
