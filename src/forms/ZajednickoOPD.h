#pragma once

// The steps the OPD1 builders (both layouts) and the OPD1-N builder share:
// the run and the question of a month with several runs, the month's row,
// the sums over the run lines, the authorised person and the previous
// pay-out of the year.

#include "forms/KontekstObrazaca.h"
#include "forms/RedObrasca.h"

#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"

#include <QString>
#include <QVariantList>

#include <deque>
#include <optional>

namespace orsek {

class Connection;
struct Podesavanja;
struct Stope;

/// The answers given in advance to the questions of an OPD1 build, in turn;
/// "Jedna" (vbYes) once they are used up.
class OdgovoriOPD1 : public PitanjaKorisniku {
 public:
  int pitaj(const QString& tekst, int stil, const QString& naslov, const QString& dugmad) override;

 private:
  friend std::optional<OdgovoriOPD1> PitanjaOPD1Unapred(const KontekstObrazaca& kontekst);
  std::deque<int> m_odgovori;
};

/// The run a build is for and whether it covers the whole pay-out month.
struct PocetakOPD {
  ZaglavljeObrasca zaglavlje;
  bool ceoMesec = false;
};

/// Reads the current run, publishes its pay-out year and month and, when
/// the month has several runs, asks "Jedna;Zbirno". Nullopt on a failure.
std::optional<PocetakOPD> PocniOPD(const KontekstObrazaca& kontekst);

/// Asks now the questions PopuniOPD1 would ask for the current run (that
/// of a month with several runs, and once more for the OPD1-N when it is
/// included), for a command that builds the row while it holds the run:
/// nothing waits on the user while anything is locked. Gives the answers
/// that answer the builder's questions with these in turn, without asking;
/// a question no answer was given for (another workstation made a run of
/// the month meanwhile) is answered as with one run: the current run alone.
/// A month that cannot be read is asked nothing: the build that follows
/// meets the same failure and reports it. Each question here has a third
/// button, "Odustani": it, Esc or the close box give nullopt, and the
/// command is not to go on.
std::optional<OdgovoriOPD1> PitanjaOPD1Unapred(const KontekstObrazaca& kontekst);

/// The month's row of a return as the build finds it.
struct RedMeseca {
  bool nov = false;       ///< no row yet: the build adds it
  bool zamrznut = false;  ///< a row exists and the current run is closed: left as it is
  VrednostiReda period;   ///< PeriodOd and PeriodDo to write (a new row, or a whole-month build)
};

/// Looks the month's row of `tabela` up. Nullopt on a failure.
std::optional<RedMeseca> NadjiRedMeseca(Connection& konekcija, const QString& tabela, const PocetakOPD& pocetak);

/// Runs the recapitulation of the current run and, for a whole-month build,
/// that of every run paid out in the month, and gives the employer totals
/// of the build's scope. The month's recapitulation is let go of once its
/// totals are read: the contribution rows and Rekap stay those of the run.
/// Without a recapitulation in `kontekst` the totals are 0. Nullopt on a
/// failure (the cause on the connection).
std::optional<UkupnoRekapitulacije> Rekapituliraj(const KontekstObrazaca& kontekst, const PocetakOPD& pocetak);

/// Which run lines a build takes: a condition on Obracun with its values.
struct ObimLinija {
  QString uslov;
  QVariantList parametri;
};
/// The lines of every run paid out in the month, or of the current run.
ObimLinija ObimMeseca(const PocetakOPD& pocetak);

/// One sum over the lines of `obim` that pass `status`; 0 over no line.
std::optional<Money> ZbirLinija(Connection& konekcija, const QString& izraz, const ObimLinija& obim,
                                const QString& status);

/// The lines grouped by run and tax rate.
struct GrupePoStopi {
  int linija = 0;
  int grupa = 0;
  int najvise = 0;
  Money bruto, dodaci;
  /// The average number of lines per group to one decimal, halves to even.
  Money prosek() const;
};

/// The month's sums over the lines of `obim` that pass `status`.
struct ZbiroviMeseca {
  bool ima = false;  ///< some line was summed
  Money bruto, naknade, ostala, porez, pio, zdravstvo, nezaposleni, bolovanjeDo60, bolovanjeOd60, porodilje;
};
/// The compensations of the current layout: sick leave and maternity pay.
inline constexpr const char* kNaknadeBolovanja =
    "COALESCE(BolovanjeDo60, 0) + COALESCE(BolovanjeOd60, 0) + COALESCE(Porodilje, 0)";
/// `naknade`: the SQL of a line's compensations.
std::optional<ZbiroviMeseca> SaberiMesec(Connection& konekcija, const ObimLinija& obim, const QString& status,
                                         const QString& naknade = QString::fromLatin1(kNaknadeBolovanja));

/// The sums an OPD1 or OPD1-N build takes over the lines of `obim`, read in
/// one pass: the tax less the tax paid of the lines of `statusPoreza` (0
/// when either sum is empty), the lines of `grupa` (a condition within
/// `obim`) by run and tax rate, and the month's sums of the lines of
/// `statusLinija`.
struct ZbiroviOPD {
  Money porezZaUplatu;
  GrupePoStopi grupe;
  ZbiroviMeseca mesec;
};
std::optional<ZbiroviOPD> SaberiLinijeOPD(Connection& konekcija, const ObimLinija& obim, const QString& statusPoreza,
                                          const QString& statusLinija, const ObimLinija& grupa);

/// The employee contributions and wages of a build from its sums and wages,
/// with those of the month's OPD1-N added when it is included.
UkupnoOPDN1 ZaposleniSaOPDN1(const ZbiroviMeseca& zbirovi, Money zarade, const std::optional<UkupnoOPDN1>& opdn1);

/// Whether the pay-out month comes after the start month of the options; a
/// start month that forms no date gives false.
bool MesecPoslePocetka(const ZaglavljeObrasca& zaglavlje, const Podesavanja& podesavanja);

/// The municipal surtax on a tax, to the cent (halves to even).
Money Prirez(Money porez, const Stope& stope);

/// Who signs the return.
struct OvlascenoLice {
  QString pib, ime;
};
/// The company's authorised person; without a tax number the one of the
/// latest OPD1 row that has one.
std::optional<OvlascenoLice> OvlascenoLiceZaOPD1(Connection& konekcija, const QString& pib, const QString& ime);

/// The gross and month ("MM.YYYY") of the previous OPD1 row of the pay-out
/// year; 0 and empty up to the start month of the options.
struct PrethodnaIsplata {
  Money iznos;
  QString mesec;
};
std::optional<PrethodnaIsplata> PrethodnaIsplataGodine(Connection& konekcija, const ZaglavljeObrasca& zaglavlje,
                                                       const Podesavanja& podesavanja);

/// The four totals of the month's OPD1-N row (zeros when it has none).
std::optional<UkupnoOPDN1> CitajUkupnoOPDN1(Connection& konekcija, const QString& godina, const QString& mesec);

}  // namespace orsek
