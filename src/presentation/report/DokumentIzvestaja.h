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
/// picture and, for a literal text, the text) and a place (the look, the box);
/// the places of a page's items in order, each with how its text is kept,
/// make its pattern, which the pages of one layout share; a page keeps only
/// its pattern's number and the texts computed for it, in UTF-8, one after
/// another in a block that many pages share, so that a page costs no
/// allocation of its own. Pages are added at the end; while the layout still
/// adds pages, the finished ones can be read.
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
  int stavkiPoslednje() const { return m_strane.empty() ? 0 : static_cast<int>(obrazacStrane(m_strane.back()).size()); }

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
  /// An item of a pattern: its place's number shifted by two bits, below
  /// them how its text is kept.
  enum TekstStavke : quint32 {
    kBezTeksta = 0,  ///< none
    kSvoj = 1,       ///< its own, next in the page's texts
    kIzgleda = 2,    ///< the look's own
  };
  using Obrazac = std::vector<quint32>;
  /// The texts of pages that follow one another: each as its length in
  /// bytes (seven bits to a byte, the last byte below 128) and its bytes.
  struct Blok {
    std::vector<char> tekstovi;
  };
  /// Where a page lies: the texts of its items from byte `prviBajt` of block
  /// `blok`, its items those of pattern `obrazac` (kGradi: the page being
  /// laid out, whose items are m_gradjena).
  struct Strana {
    quint32 blok = 0;
    quint32 prviBajt = 0;
    quint32 obrazac = 0;
  };
  static constexpr quint32 kGradi = 0xFFFFFFFFu;
  static size_t kljuc(const Izgled& izgled);
  static size_t kljuc(const Mesto& mesto);
  /// The items of a page by its number.
  const Obrazac& obrazacStrane(const Strana& strana) const {
    return strana.obrazac == kGradi ? m_gradjena : m_obrasci[strana.obrazac];
  }
  /// The last page, when it is still being laid out, gets its pattern.
  void zakljuciStranu();

  std::vector<Izgled> m_izgledi;
  QHash<size_t, std::vector<quint32>> m_poKljucu;
  std::vector<Mesto> m_mesta;
  QHash<size_t, std::vector<quint32>> m_mestaPoKljucu;
  std::vector<Obrazac> m_obrasci;
  QHash<size_t, std::vector<quint32>> m_obrasciPoKljucu;
  Obrazac m_gradjena;  // the items of the page being laid out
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
