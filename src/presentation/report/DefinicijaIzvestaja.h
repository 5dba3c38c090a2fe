#pragma once

// The model of one named report of a report-definition file: page set-up,
// data source, sections with their fields, groups and sub-reports. The format
// of the file is described in docs/report-format.md; CitacDefinicija reads it.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orsek {

/// What a field of a section draws.
enum class VrstaPoljaIzvestaja {
  Tekst,        ///< a literal text, or an expression when `izracunat` is set
  Linija,       ///< a line from (levo, gore) to (levo + sirina, gore + visina)
  Okvir,        ///< a rectangle, optionally filled
  Slika,        ///< a picture from a file
  Podizvestaj,  ///< another report of the file, laid out inside this section
};

/// One field of a section. Positions and sizes are twips from the section's
/// top left corner (the left page margin).
struct PoljeIzvestaja {
  VrstaPoljaIzvestaja vrsta = VrstaPoljaIzvestaja::Tekst;
  QString ime;
  double levo = 0, gore = 0, sirina = 0, visina = 0;
  /// The literal text, or the expression of a calculated field.
  QString tekst;
  bool izracunat = false;
  /// Format of the value (docs/report-format.md): "#,##0.00", "0000", "dd.MM.yyyy".
  QString format;
  /// A free value; a field with a tag keeps its Latin text and its font in
  /// Cyrillic printing.
  QString tag;
  QFont font;
  Qt::Alignment poravnanje = Qt::AlignLeft | Qt::AlignVCenter;
  /// The text wraps and the section grows to hold it.
  bool raste = false;
  bool vidljivo = true;
  /// Border around a text field, or the outline of a box.
  bool okvir = false;
  QColor boja = Qt::black;
  /// Fill of a box or background of a text; invalid = none.
  QColor pozadina;
  /// Pen width in twips (lines, boxes, borders); 0 = hairline.
  double debljina = 0;
  /// The picture file of an image field.
  QString slika;
  /// Sub-report: the name of the report it shows and its links
  /// ("ChildField=MasterField" pairs).
  QString podizvestaj;
  QList<QPair<QString, QString>> veze;
};

/// The bands of a report, with the numbers by which the report events address them.
enum class VrstaSekcije {
  Detalj = 0,
  ZaglavljeIzvestaja = 1,
  PodnozjeIzvestaja = 2,
  ZaglavljeStrane = 3,
  PodnozjeStrane = 4,
};

/// One section (band).
struct SekcijaIzvestaja {
  /// "Detail", "ReportHeader", "PageHeader", "PageFooter", "ReportFooter",
  /// or the group's header and footer names.
  QString ime;
  /// The section number: 0 detail, 1 report header, 2 report footer, 3 page
  /// header, 4 page footer, 5 and 6 the first group's header and footer, 7
  /// and 8 the second's, and so on.
  int broj = 0;
  double visina = 0;
  bool vidljiva = true;
  /// A page break before the section.
  bool novaStranaPre = false;
  /// A page break after the section.
  bool novaStranaPosle = false;
  std::vector<PoljeIzvestaja> polja;
};

/// A group level: rows with the same value of the expression form a group.
struct GrupaIzvestaja {
  QString ime;
  /// The grouping expression (usually a field name).
  QString izraz;
  /// Sort the rows by the expression first (ascending or descending).
  enum class Redosled { Nema, Rastuci, Opadajuci } redosled = Redosled::Rastuci;
  SekcijaIzvestaja zaglavlje;
  SekcijaIzvestaja podnozje;
};

/// A named parameter of the report's query; its value comes from the report
/// parameters (ParametarDodaj) of the same name.
struct ParametarUpita {
  QString ime;
  /// "text", "int", "money", "date": how the parameter's text is bound.
  QString tip = QStringLiteral("text");
};

/// The page of a report.
struct StranaDefinicije {
  /// Paper size in twips (portrait sides).
  QSizeF papir{11906, 16838};
  QPageLayout::Orientation orijentacija = QPageLayout::Portrait;
  double levo = 1000, gore = 850, desno = 1000, dole = 1120;
};

/// One named report.
struct DefinicijaIzvestaja {
  QString ime;
  QString naslov;
  StranaDefinicije strana;
  QFont font;
  /// The query of the report's own rows; named parameters as ":Ime".
  QString upit;
  std::vector<ParametarUpita> parametri;
  /// Picture drawn under every page (the copy mark is put here).
  QString slikaStrane;

  SekcijaIzvestaja zaglavljeIzvestaja;
  SekcijaIzvestaja zaglavljeStrane;
  SekcijaIzvestaja detalj;
  SekcijaIzvestaja podnozjeStrane;
  SekcijaIzvestaja podnozjeIzvestaja;
  std::vector<GrupaIzvestaja> grupe;

  /// Every section in number order (detail first); for the report events.
  std::vector<SekcijaIzvestaja*> sekcije();
  /// A section by its name ("Detail", "PageHeader", ...), any letter case.
  SekcijaIzvestaja* sekcija(const QString& ime);
  /// Every field of the report whose name matches (any letter case).
  std::vector<PoljeIzvestaja*> poljaImena(const QString& ime);
};

/// The width of the page's text area (paper width in its orientation minus the
/// left and right margin), in twips.
double sirinaTeksta(const StranaDefinicije& strana);
/// The paper size in its orientation, in twips.
QSizeF velicinaStrane(const StranaDefinicije& strana);

}  // namespace orsek
