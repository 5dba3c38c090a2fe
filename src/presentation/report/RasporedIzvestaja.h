#pragma once

// Lays a named report out into pages: report header, page headers and
// footers, groups with their headers and footers, one detail band per row,
// sub-reports inside their section, and the report footer. The result is a
// DokumentIzvestaja that every output renders.

#include "presentation/report/DefinicijaIzvestaja.h"
#include "presentation/report/DokumentIzvestaja.h"
#include "presentation/report/IzrazIzvestaja.h"
#include "presentation/report/PodaciIzvestaja.h"

#include <QHash>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace orsek {

/// The definition and the rows of a sub-report, for one row of its parent.
struct PodaciPodizvestaja {
  DefinicijaIzvestaja definicija;
  PodaciIzvestaja podaci;
};

class RasporedIzvestaja {
 public:
  struct Opcije {
    /// Calculated values of fields without a tag come out in Cyrillic.
    bool cirilica = false;
    /// The folder that relative picture paths are taken from.
    QString folderSlika;
    /// Called after every finished page with the number of pages so far,
    /// which the document being laid out then holds whole (a preview may
    /// show them); returning false stops the layout (the user cancelled).
    std::function<bool(int)> napredak;
    /// Gives a sub-report field its definition and rows for the parent's
    /// current row; nullopt leaves the field empty.
    std::function<std::optional<PodaciPodizvestaja>(const PoljeIzvestaja&, const KontekstIzraza&)> podizvestaj;
    /// Drawn under every page (the copy mark).
    QImage pozadina;
    /// When given, the rows are still being read: it adds further rows to
    /// the rows being laid out and is false once none follow. Only for a
    /// report that uzastopno() allows.
    std::function<bool()> dopuni;
    /// When given, told of the rows before a row that a report without
    /// groups and without sums or counts but its footer's totals will not
    /// read again, once a page is finished: their values may go.
    std::function<void(int)> otpusti;
  };

  /// Whether the report can be laid out while its rows are still being read:
  /// no groups (they are sorted and look ahead), and no sum or count over the
  /// rows in the report header, the page header, the detail or the amounts
  /// in words (they would need rows not read yet). The footers are laid out
  /// over rows already read.
  static bool uzastopno(const DefinicijaIzvestaja& definicija);

  /// The fields of the rows that laying the report out reads (its
  /// expressions, groups and the links of its sub-reports), in lower case;
  /// nullopt when an expression is malformed.
  static std::optional<QSet<QString>> citanaPolja(const DefinicijaIzvestaja& definicija);

  /// Lays the report out over the rows. Returns nullopt when an expression of
  /// the definition is malformed (greska() names it) or when the layout was
  /// stopped through `napredak` (prekinut() is then true).
  std::optional<DokumentIzvestaja> rasporedi(const DefinicijaIzvestaja& definicija, const PodaciIzvestaja& podaci,
                                             const Opcije& opcije);
  /// The same into `dokument`, which holds every finished page as soon as it
  /// is finished. False when an expression is malformed or the layout was
  /// stopped; a stopped layout leaves the pages it finished in `dokument`,
  /// their page counts telling how many there are.
  bool rasporedi(const DefinicijaIzvestaja& definicija, const PodaciIzvestaja& podaci, const Opcije& opcije,
                 DokumentIzvestaja& dokument);

  QString greska() const { return m_greska; }
  bool prekinut() const { return m_prekinut; }

  // Defined with the layout; public so that its helpers may name them.
  struct PrevedenoPolje;
  struct PrevedenaSekcija;
  struct Tok;
  /// The values of a section for one placement.
  struct IzracunataSekcija {
    std::vector<QString> tekstovi;
    std::vector<double> visine;
    double visina = 0;
  };

 private:
  bool prevediSekciju(const SekcijaIzvestaja& s, PrevedenaSekcija& izlaz);
  bool pripremiTok(Tok& tok);
  static bool bezZbirova(const Tok& tok);
  static bool zbiroviNaKraju(const Tok& tok);
  /// Lets the rows before `red` go, their footer totals taken first.
  void otpustiRedove(Tok& tok, int red);
  void rasporediTok(Tok& tok, bool saZaglavljem);
  /// Whether the flow has row `red`, reading further rows of the main report up to it.
  bool imaRed(const Tok& tok, int red) const;
  bool sekcija(Tok& tok, const PrevedenaSekcija& s, const KontekstIzraza& k);
  void postavi(const PrevedenaSekcija& s, const IzracunataSekcija& izr, double x, double y);
  QString tekstPolja(const PrevedenoPolje& p, const KontekstIzraza& k, const Tok& tok) const;
  void novaStrana(bool saZaglavljem);
  void zaglavljeStrane();
  void zavrsiStranu();
  int strana() const;
  /// The number of a field's look in the document; -1 when it draws nothing.
  qint64 izgledPolja(const PrevedenoPolje& polje);
  QImage slika(const QString& putanja);

  const Opcije* m_opcije = nullptr;
  DokumentIzvestaja* m_dokument = nullptr;
  bool m_stranaZavrsena = false;
  StranaDefinicije m_strana;
  double m_y = 0;
  double m_dno = 0;
  bool m_imaSadrzaj = false;
  bool m_cekaNovaStrana = false;
  int m_prviRedStrane = 0;
  int m_poslednjiRed = 0;
  Tok* m_glavniTok = nullptr;
  bool m_otpustaRedove = false;  ///< rows before the page's first one are read no more
  bool m_sabiraNaKraju = false;  ///< the report footer's totals are taken as the rows go
  QHash<QString, QImage> m_slike;
  QString m_greska;
  bool m_prekinut = false;
  /// The values of the section being placed, made again for every
  /// placement in the same memory, and those of the page's header or footer.
  IzracunataSekcija m_izracunata, m_izracunataStrane;
};

}  // namespace orsek
