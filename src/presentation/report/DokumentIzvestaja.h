#pragma once

// A laid-out report: pages of positioned items in twips. The layout computes
// it once; the painter (preview, printer, PDF), the HTML writer and the RTF
// writer all render the same pages.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace orsek {

/// One thing drawn on a page.
struct StavkaStrane {
  enum class Vrsta { Tekst, Linija, Okvir, Slika };
  Vrsta vrsta = Vrsta::Tekst;
  /// The box in twips from the page's top left corner; for a line, from its
  /// first point (top left) to its second point (bottom right).
  QRectF mesto;
  QString tekst;
  QFont font;
  Qt::Alignment poravnanje = Qt::AlignLeft | Qt::AlignVCenter;
  bool prelom = false;  ///< the text wraps inside its box
  QColor boja = Qt::black;
  QColor pozadina;     ///< invalid: no fill
  bool okvir = false;  ///< a border around a text
  QColor bojaOkvira = Qt::black;
  double debljina = 0;  ///< pen width in twips (0: the thinnest line)
  QImage slika;
  /// The row of a table (0 the header row) and its column, for the HTML and
  /// RTF writers; -1 for items outside a table.
  int redTabele = -1;
  int kolonaTabele = -1;
};

/// A page as its readers get it: the items in drawing order.
struct StranaIzvestaja {
  std::vector<StavkaStrane> stavke;
};

/// The laid-out pages. A page is kept small, as what it takes to draw it:
/// the items of one field share one look (kind, font, colours, frame,
/// picture and, for a literal text, the text); an item keeps its look's
/// number, its box and the text computed for it in UTF-8. The items and
/// texts of many pages one after another share a block, so that a page
/// costs no allocation of its own: a payslip page of about a hundred items
/// takes about 4 KB. Pages are added at the end; while the layout still adds
/// pages, the finished ones can be read.
class DokumentIzvestaja {
 public:
  QString naslov;
  /// The paper in its orientation, in twips.
  QSizeF velicina{11906, 16838};
  QPageLayout::Orientation orijentacija = QPageLayout::Portrait;
  /// A picture drawn under every page (the copy mark); null when none.
  QImage pozadina;

  int brojStrana() const { return static_cast<int>(m_strane.size()); }
  /// Page `strana` (0 based), with the page count in the texts that show it.
  StranaIzvestaja strana(int strana) const;

  /// Adds a whole page at the end.
  void dodajStranu(const StranaIzvestaja& strana);

  // Building page by page.
  /// Starts a new, empty last page.
  void novaStrana();
  /// The number of the look of `stavka` (all of it but its box and text; with
  /// `saTekstom` its text too, for a text that every page repeats). Equal
  /// looks get one number.
  quint32 izgled(const StavkaStrane& stavka, bool saTekstom);
  /// The number of a place: look `izgled`, the box, whether the text wraps,
  /// and the table's cell. Equal places get one number: the pages of one
  /// layout share theirs.
  quint32 mesto(quint32 izgled, const QRectF& mesto, bool prelom, int redTabele = -1, int kolonaTabele = -1);
  /// Adds an item at place `mesto` (a number from mesto()) to the last page;
  /// a text equal to its look's own text is not kept again.
  void dodajStavku(quint32 mesto, const QString& tekst);
  /// Adds an item of look `izgled` to the last page.
  void dodajStavku(quint32 izgled, const QRectF& mesto, const QString& tekst, bool prelom, int redTabele = -1,
                   int kolonaTabele = -1);
  /// Adds an item to the last page.
  void dodajStavku(const StavkaStrane& stavka);
  /// The last page is whole.
  void zavrsiStranu();
  void ukloniPoslednjuStranu();
  /// Items on the last page.
  int stavkiPoslednje() const { return m_strane.empty() ? 0 : static_cast<int>(m_strane.back().stavki); }

 private:
  struct Izgled {
    StavkaStrane::Vrsta vrsta = StavkaStrane::Vrsta::Tekst;
    QFont font;
    Qt::Alignment poravnanje;
    QColor boja, pozadina, bojaOkvira;
    bool okvir = false;
    double debljina = 0;
    QImage slika;
    QString tekst;
    bool imaTekst = false;
    bool operator==(const Izgled& o) const;
  };
  struct Mesto {
    float levo, gore, sirina, visina;
    quint32 izgled;
    qint16 redTabele, kolonaTabele;
    bool prelom;
    bool operator==(const Mesto& o) const = default;
  };
  /// An item of a page: its place, and the length in bytes of its text,
  /// which follows the texts of the page's items before it.
  struct Stavka {
    quint32 mesto;
    quint32 duzina;  ///< kTekstIzgleda: the text is the look's own
  };
  static constexpr quint32 kTekstIzgleda = 0xFFFFFFFFu;
  /// The items and texts of pages that follow one another.
  struct Blok {
    std::vector<Stavka> stavke;
    QByteArray tekstovi;
  };
  /// Where a page lies: `stavki` items from `prva` in block `blok`, their
  /// texts from byte `prviBajt` of its texts.
  struct Strana {
    quint32 blok = 0;
    quint32 prva = 0;
    quint32 stavki = 0;
    quint32 prviBajt = 0;
  };
  static size_t kljuc(const Izgled& izgled);
  static size_t kljuc(const Mesto& mesto);

  std::vector<Izgled> m_izgledi;
  QHash<size_t, std::vector<quint32>> m_poKljucu;
  std::vector<Mesto> m_mesta;
  QHash<size_t, std::vector<quint32>> m_mestaPoKljucu;
  std::vector<Blok> m_blokovi;
  std::vector<Strana> m_strane;
};

/// Saves the laid-out pages to a file of the program's own format (the
/// preview's "Snimi izveštaj"), whole or not at all; false with the reason.
bool sacuvajDokument(const DokumentIzvestaja& dokument, const QString& putanja, QString& greska);
/// Reads pages saved by sacuvajDokument; nullopt with the reason for a file
/// that is missing or not such a file.
std::optional<DokumentIzvestaja> ucitajDokument(const QString& putanja, QString& greska);

}  // namespace orsek
