#pragma once

// Payment orders printed as plain text on pre-printed forms in a dot-matrix
// printer: the column layout (kept in section "Virman" of the shared
// settings), the text of one order, and the print run over the marked
// orders to a printer device, a raw print queue or the file "Virmani.txt".
// The text is written in Windows-1250, lines ended by CR LF.

#include "payments/NalogVirmana.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace orsek {

class Recordset;

/// The dot-matrix layout: columns (counted from 1) and line counts.
struct RasporedMatricnog {
  int red31 = 4;         ///< payer's name
  int red331 = 53;       ///< payer's account
  int red537 = 48;       ///< debit model
  int red541 = 53;       ///< debit and credit references
  int red79 = 4;         ///< payer's second and third lines, first purpose line
  int red857 = 75;       ///< payment code
  int redIzn = 53;       ///< amount
  int red1331 = 53;      ///< payee's account
  int red1537 = 48;      ///< credit model
  int red1840 = 55;      ///< place and date of submission
  int red00 = 4;         ///< second and third purpose lines, payee's lines
  int redPrvi = 1;       ///< lines before an order's first field
  int redDatumVal = 60;  ///< value date
  int redZadnji = 6;     ///< empty lines after an order
  bool eject = false;    ///< end every order with a form feed
  bool bold = false;     ///< bold draft print on an Epson printer

  /// The basic layout ("Vrati na osnovno").
  static RasporedMatricnog Osnovni() { return {}; }
  /// Reads the sixteen keys of section "Virman" over this layout: a missing
  /// or empty key gives its load default, a value that is no 16-bit whole
  /// number keeps the value this layout has; a missing Eject or Bold keeps its switch.
  void Ucitaj();
  /// Writes the sixteen keys, each as decimal text ("0" or "1" for the switches).
  void Zapamti() const;
};

/// One key of the layout: the settings key, the member, the load default.
struct KljucRasporeda {
  const char* kljuc;
  int RasporedMatricnog::*vrednost;
  int podrazumevano;
  const char* natpis;  ///< what the value places, as the options tab labels it (UTF-8)
};
/// The fourteen whole-number keys in the order they are written.
const std::vector<KljucRasporeda>& KljuceviRasporeda();

/// The 18 record lines of one order, each ended by CR LF (Unicode text;
/// the caller encodes it). The amount is in the program's format ("1.234,50").
QString TekstNaloga(const NalogVirmana& nalog, const RasporedMatricnog& raspored);

/// Where the print goes. Every call reports its failure: false with the
/// reason in `greska`.
class CiljMatricnog {
 public:
  virtual ~CiljMatricnog() = default;
  virtual bool otvori(QString& greska) = 0;
  virtual bool pisi(const QByteArray& bajtovi, QString& greska) = 0;
  virtual bool zatvori(QString& greska) = 0;
  /// Ends a print that failed. A file drops what was written and keeps the
  /// earlier file; a printer closes with what it got.
  virtual void odustani() {
    QString zanemari;
    zatvori(zanemari);
  }
  /// A printer closed after every order so that it prints it; not a file.
  virtual bool jePort() const = 0;
  /// The file the print is written to, so the user can be told where it is;
  /// empty for a printer.
  virtual QString fajl() const { return {}; }
};

/// A file or a printer device written from its start. A file is the
/// owner's alone and written whole when the print closes, or not at all.
std::unique_ptr<CiljMatricnog> CiljFajl(const QString& putanja, bool port);
/// A raw print queue: each opening and closing is one job of "lp -d queue -o raw".
std::unique_ptr<CiljMatricnog> CiljRed(const QString& red);

/// The target of an entry of the port list: 0 "LPT1:", 1 "LPT2:", any other
/// the file "Virmani.txt" in the program's home folder. The ports are the
/// devices or queues of the settings Virman/LPT1 and Virman/LPT2 (by default
/// /dev/lp0 and /dev/lp1): a path is a device, any other name a raw queue.
std::unique_ptr<CiljMatricnog> CiljPorta(int indeks);

/// The choices of the print pane that the run reads.
struct IzborMatricne {
  bool pojedinacni = false;     ///< single sheets, else continuous paper
  bool velicinaVirmana = true;  ///< the order-sized sheet
  bool jedanVirman = false;     ///< only the first marked order
  bool epson = false;           ///< an Epson printer is installed
};

/// How a run ended.
enum class IshodMatricne {
  Poslato,      ///< every order written: "Virmani poslati na stampac, sacekajte stampu"
  Prekinuto,    ///< the user stopped at the paper question
  NijeOtvoren,  ///< the target could not be opened
  Greska,       ///< a write failed or a text does not fit the code page
};

/// Prints the marked orders from the current row of `rs` to the last through
/// `cilj`; afterwards the recordset is back on its row (or, when stopped, on
/// the order where it stopped). With single sheets `ubaciPapir` is asked after
/// every order (false stops). A run with single order-sized sheets sets
/// redZadnji to 0 and clears eject in `raspored`. `greska` says what failed.
IshodMatricne StampajMatricni(Recordset& rs, RasporedMatricnog& raspored, const IzborMatricne& izbor,
                              CiljMatricnog& cilj, const std::function<bool()>& ubaciPapir, QString& greska);

}  // namespace orsek
