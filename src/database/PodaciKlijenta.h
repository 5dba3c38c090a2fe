#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <vector>

// A client's master record: its row of Firma in the system database, edited
// in the window "Matični podaci firme" and copied into Firma of the client's
// database for a business year, so that the year database carries the same
// company data.

namespace orsek {

class Connection;

/// A field of the master-record window: the column of Firma and its label.
struct PoljeKlijenta {
  const char* kolona;
  const char* natpis;
};
/// The fields in the window's order.
const std::vector<PoljeKlijenta>& PoljaKlijenta();

/// A company name as it is stored: without the characters ' ? * < > (and
/// the double quote when `bezNavodnika`), double blanks made single in two
/// passes, so that up to four blanks in a row become one.
QString OcistiNazivFirme(const QString& naziv, bool bezNavodnika = false);

/// Writes the company row `red` (column → value) into table Firma of an open
/// company database, in one transaction: into its first row, or a new one
/// when the table is empty. Columns are matched by name (the server keeps no
/// letter case of its own); the key `Id` and columns the table lacks are
/// passed by, except that a Firma older than its court registration column
/// first gets the columns the program's Firma has. `Sifra` is cut to the
/// column's defined length. False with the reason on the connection.
bool UpisiFirmuUBazu(Connection& baza, const QVariantMap& red);

/// The master record of one client, read from and saved to the system database.
class PodaciKlijenta {
 public:
  /// Reads the client's row. False when the read fails; a client without a
  /// row reads as empty (`postoji()` false).
  bool Ucitaj(Connection& sistem, const QString& sifra);
  bool postoji() const { return m_postoji; }
  QString sifra() const { return m_sifra; }

  /// A field by its column's name in any letter case (the server keeps none).
  QVariant vrednost(const QString& kolona) const;
  /// Changes a field; the name field is cleaned as it is stored.
  void postavi(const QString& kolona, const QVariant& vrednost);
  bool izmenjeno() const { return !m_izmene.isEmpty(); }
  const QVariantMap& red() const { return m_red; }

  /// Saves the changed fields (nothing when none changed or there is no
  /// row), in one transaction. False with the reason on the connection.
  bool Sacuvaj(Connection& sistem);

  /// `PrepisFirmeUGodinu`: copies the saved row into the client's database
  /// for the year (from its row of Godine); a year without a database is
  /// passed by. False when the year's database fails.
  bool PrepisFirmeUGodinu(const QString& godina, QString* greska = nullptr) const;

 private:
  QString m_sifra;
  bool m_postoji = false;
  QVariantMap m_red;
  QVariantMap m_izmene;
};

}  // namespace orsek
