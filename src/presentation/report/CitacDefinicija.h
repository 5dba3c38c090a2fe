#pragma once

// Reads a report-definition file (docs/report-format.md) into the report
// model. The whole file is read once; reports and sub-reports are then taken
// from it by name.

#include "presentation/report/DefinicijaIzvestaja.h"

#include <QHash>
#include <QString>

#include <optional>

class QXmlStreamReader;

namespace orsek {

/// Why a report could not be taken from a definition file. The numbers are
/// those of the report-engine errors the report window shows.
enum class GreskaDefinicije {
  Nema = 0,
  /// The file is missing or cannot be read.
  FajlNedostupan = 1,
  /// The file is not a well-formed report-definition file.
  NeispravanFajl = 1001,
  /// The file has no report of that name.
  NemaIzvestaja = 1002,
};

class CitacDefinicija {
 public:
  /// Reads the file. On failure greska() says why (FajlNedostupan or
  /// NeispravanFajl) and opis() gives the parser's words.
  bool ucitaj(const QString& putanja);
  /// Reads the file so that only the report `prvi` is made at once (its
  /// faults fail the reading, as ucitaj() fails) and every other report when
  /// izvestaj() first asks for it: opening one report costs the reading of
  /// its own part of a file that holds many. Where the file's reports cannot
  /// be told apart by a plain scan of its text, or `prvi` is not among them,
  /// it reads the file whole, as ucitaj().
  bool ucitaj(const QString& putanja, const QString& prvi);
  /// Reads definitions from text (for tests and the table printouts).
  bool ucitajTekst(const QByteArray& xml);

  /// The report of that name (names compare without regard to case); nullopt
  /// with greska() NemaIzvestaja when the file has none.
  std::optional<DefinicijaIzvestaja> izvestaj(const QString& ime);
  /// Whether the file holds a report of that name.
  bool imaIzvestaj(const QString& ime) const;
  /// The names of all reports, in file order.
  QStringList imena() const { return m_redosled; }

  GreskaDefinicije greska() const { return m_greska; }
  QString opis() const { return m_opis; }

 private:
  bool procitaj(QXmlStreamReader& xml);
  /// Forgets what was read and takes the file's text into m_tekst; false
  /// with FajlNedostupan when it cannot be read.
  bool procitajFajl(const QString& putanja);
  /// Makes the report of a part found by the scan; false when there is no
  /// such part, and with NeispravanFajl when its part makes no report.
  bool procitajDeo(const QString& kljuc);

  QHash<QString, DefinicijaIzvestaja> m_izvestaji;  // key: name in lower case
  /// The text of a file read by parts, and where each report not made yet
  /// stands in it (key: name in lower case).
  QByteArray m_tekst;
  QHash<QString, std::pair<qsizetype, qsizetype>> m_delovi;
  QStringList m_redosled;
  GreskaDefinicije m_greska = GreskaDefinicije::Nema;
  QString m_opis;
};

/// A length of the definition file in twips: a plain number is twips; the
/// suffixes "mm", "cm", "in" and "pt" convert. nullopt for anything else.
std::optional<double> duzinaUTvipima(QStringView tekst);

/// The portrait size in twips of a named paper ("A4", "A5", "A3", "Letter",
/// "Legal"); nullopt for an unknown name.
std::optional<QSizeF> papirPoImenu(const QString& ime);

}  // namespace orsek
