#pragma once

// What the program puts into a report that the definition file cannot know:
// the company's name, address, numbers and bank accounts, the document title
// and selection text, the caller's parameters, the database name, the
// letterhead of the chosen kind, and Cyrillic script. Fields receive these by
// their names (any letter case); docs/report-format.md lists the names.

#include "presentation/report/DefinicijaIzvestaja.h"

#include <QString>

#include <utility>
#include <vector>

namespace orsek {

/// What the report window hands the filling.
struct UlazPunjenja {
  QString naslovDokumenta;
  QString uslovDokumenta;
  /// Bank-account text for the field ZIRORACUNI (instead of the company's accounts).
  QString ziroRacuni;
  /// Visibility of the fields named SUBREPORT.
  bool prikaziPodizvestaj = false;
  /// The report parameters in slot order: field name and value.
  std::vector<std::pair<QString, QString>> parametri;
  /// The height of the section "Detail"; 0 keeps the definition's.
  double visinaDetalja = 0;
  /// The definition file's path (letterheads are not put on invoices).
  QString definicioniFajl;
  bool cirilica = false;
  int memorandum = 3;
};

class PunjenjeIzvestaja {
 public:
  /// Fills the report's fields once, as the report opens and its sections
  /// are laid out. Missing fields are passed over.
  void popuni(DefinicijaIzvestaja& definicija, const UlazPunjenja& ulaz);

  /// The address line of the company: address, telephone, fax, registration
  /// and activity numbers, and on a new line the VAT and tax numbers.
  static QString adresnaLinija();
  /// The database a connection string names, for report fields: the catalog on
  /// a server, else the data source; never the user or a password.
  static QString imeBaze(const QString& konekcija);
  /// The text of the field ZIRORACUNI (and its font size through `velicina`).
  static QString ziroRacuni(const QString& ziroRacuniProzora, int& velicina);

  /// The letterhead texts of the last filling.
  QString adresa() const { return m_adresa; }
  QString tekstMemoranduma() const { return m_tekstMemoranduma; }
  QString slikaMemoranduma() const { return m_slikaMemoranduma; }

 private:
  void otvaranje(DefinicijaIzvestaja& d, const UlazPunjenja& ulaz);
  void sekcija(DefinicijaIzvestaja& d, SekcijaIzvestaja& s, const UlazPunjenja& ulaz);

  QString m_adresa;
  QString m_tekstMemoranduma;
  QString m_slikaMemoranduma;
};

}  // namespace orsek
