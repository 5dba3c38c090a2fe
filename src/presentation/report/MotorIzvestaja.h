#pragma once

// One named report from loading to pages: reads the definition, binds the
// rows (a recordset or the report's own query), fills the company data,
// parameters and letterhead, and lays the pages out. No window: the report
// window and the tests drive it, and it tells what went wrong through codes
// and the texts of the messages the window shows.

#include "presentation/report/CitacDefinicija.h"
#include "presentation/report/DokumentIzvestaja.h"
#include "presentation/report/PodaciIzvestaja.h"
#include "presentation/report/PunjenjeIzvestaja.h"
#include "presentation/report/RasporedIzvestaja.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orsek {

class Connection;
class Recordset;

/// The outcome of building a report.
enum class IshodIzvestaja {
  Uspeh,
  /// The definition file or the report could not be loaded (message shown by the window).
  NijeUcitan,
  /// The report has no rows.
  NemaPodataka,
  /// An error of the report engine (number and text in greska()).
  Greska,
  /// The user stopped the work.
  Prekinut,
};

/// How many rows of a query are read and taken at a time.
struct VelicineCitanja {
  /// Read before the first page is laid out: more than a page holds. The
  /// rest are read when the layout reaches them.
  int prveStrane = 256;
  /// Made ready for the layout at a time; the window answers between two.
  int koraka = 256;
  /// Of one run of a statement read in runs (NaredbaIzvestaja::delovi).
  int dela = 1000;
};

class MotorIzvestaja {
 public:
  /// Loads the report `ime` from the definition file. False when the file is
  /// missing, malformed or has no such report; porukaUcitavanja() and
  /// brojGreske() say which.
  bool ucitaj(const QString& definicioniFajl, const QString& ime);
  bool ucitan() const { return m_definicija.has_value(); }

  /// The rows: an open recordset as it shows them, or (null or closed) the
  /// report's own query on the working connection, or `upit` in its place
  /// when given; the condition narrows either. Rows of a query are read while
  /// the pages are laid out, when the report allows it.
  void postaviPodatke(Recordset* rs, const UslovIzvestaja& uslov, std::optional<NaredbaIzvestaja> upit = std::nullopt);
  /// The report parameters (field name, value) in slot order; those whose
  /// name a query parameter has are also bound to the query.
  void postaviParametre(std::vector<std::pair<QString, QString>> parametri) { m_parametri = std::move(parametri); }
  /// How many rows are read at a time (tests read in many small runs).
  void postaviVelicineCitanja(VelicineCitanja velicine) { m_velicine = velicine; }
  /// The most rows the last build held at once: those read and not let go
  /// of by the layout, in the rows laid out and in the reader.
  int najviseDrzanihRedova() const { return m_najviseRedova; }
  /// Reads sub-reports named SUBREPORT from the services' table of the year
  /// instead of their own query.
  void postaviUsluge(bool usluge) { m_usluge = usluge; }
  /// A picture drawn under every page (the copy mark).
  void postaviPozadinu(const QImage& slika) { m_pozadina = slika; }

  /// Builds the pages. The company data, parameters and letterhead are filled
  /// at the first build; later builds lay out the same filled report again
  /// into a new document. `napredak` is asked before the rows are read and
  /// after every page, with the page count (dokument() then holds that many
  /// whole pages); false stops the work, which keeps the pages finished.
  IshodIzvestaja napravi(const UlazPunjenja& ulaz, const std::function<bool(int)>& napredak = {});

  const DokumentIzvestaja& dokument() const { return *m_dokument; }
  /// The document of the last build, shared with whoever shows it, also
  /// while it is being built.
  std::shared_ptr<const DokumentIzvestaja> deljeniDokument() const { return m_dokument; }
  /// The loaded report (page set-up may be changed before napravi); null when none.
  DefinicijaIzvestaja* definicija() { return m_definicija ? &*m_definicija : nullptr; }
  /// The report parameters as the query binds them (first value of a name).
  QHash<QString, QString> parametriUpita() const;
  /// The working connection (also while it waits for its server to come
  /// back, which it then says in words), or one of its own on the working
  /// connection string; null when neither is set.
  Connection* veza();
  QString imeIzvestaja() const { return m_ime; }
  QString definicioniFajl() const { return m_fajl; }
  /// The query the rows come from (the caller's or the report's own) and the
  /// caller's condition (for the table view of its data).
  QString upit() const;
  /// Opens the rows of upit(), narrowed as for a build, into a recordset.
  /// False with the words of what failed in `opis`.
  bool otvoriPodatke(Recordset& rs, QString& opis);
  const UslovIzvestaja& uslov() const { return m_uslov; }
  Recordset* recordset() const { return m_rs; }

  int brojGreske() const { return m_brojGreske; }
  QString greska() const { return m_greska; }
  /// What the user reads when the last build failed: the plain sentence
  /// when the data could not be read because of the server, another
  /// workstation or the machine (the driver's words are in the error log),
  /// else porukaGreske() of the engine's error.
  QString porukaNeuspeha() const { return m_spoljni.isEmpty() ? porukaGreske(m_brojGreske, m_greska) : m_spoljni; }

  /// The message when the definition file or the report cannot be loaded: for
  /// a missing file the text that names the file, for a malformed one or a
  /// missing report the engine's message of that error.
  QString porukaUcitavanja() const { return m_porukaUcitavanja; }
  /// "Desila se greška kod štampe izveštaja: " with the number, a line break
  /// and the text for that number.
  static QString porukaGreske(int broj, const QString& opis);
  /// The text of a report-engine error by number; `opis` for any other number.
  static QString tekstGreske(int broj, const QString& opis);

 private:
  /// The rows of an open recordset, or the first `prvih` rows of the query,
  /// the rest left to `citac`. False with the error set.
  bool citajPodatke(PodaciIzvestaja& podaci, CitacPodataka& citac, int prvih, const std::function<bool()>& dalje);
  /// The statement of the query the rows come from; nullopt with `opis` when there is none.
  std::optional<NaredbaIzvestaja> naredba(QString& opis) const;
  /// Sets the error of rows that could not be read.
  void neuspehPodataka(GreskaPodataka greska, const QString& opis, Connection* konekcija);
  std::optional<PodaciPodizvestaja> podizvestaj(const PoljeIzvestaja& polje, const KontekstIzraza& k,
                                                const UlazPunjenja& ulaz);

  QString m_spoljni;  ///< the plain sentence of the last failure, when its cause lies outside the program
  CitacDefinicija m_citac;
  QString m_fajl;
  QString m_ime;
  std::optional<DefinicijaIzvestaja> m_definicija;
  bool m_popunjen = false;
  QHash<QString, DefinicijaIzvestaja> m_podizvestaji;  // filled sub-report definitions by name
  Recordset* m_rs = nullptr;
  UslovIzvestaja m_uslov;
  std::optional<NaredbaIzvestaja> m_upit;
  VelicineCitanja m_velicine;
  int m_najviseRedova = 0;
  std::vector<std::pair<QString, QString>> m_parametri;
  bool m_usluge = false;
  QImage m_pozadina;
  std::unique_ptr<Connection> m_svojaVeza;
  std::shared_ptr<DokumentIzvestaja> m_dokument = std::make_shared<DokumentIzvestaja>();
  int m_brojGreske = 0;
  QString m_greska;
  QString m_porukaUcitavanja;
};

}  // namespace orsek
