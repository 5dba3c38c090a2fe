#pragma once

// Closing a payroll run: the run it is given, never the one some window
// shows. Its questions are asked before anything is locked; then, in one
// transaction, the recapitulation of the run, the statistical forms OZ and
// UZ and the OPD1 row of its pay-out month are built, the row's tax is added
// to its tax paid and the run is marked closed. The caller tells the user
// what it returns.

#include "calculation/Stope.h"
#include "forms/KontekstObrazaca.h"
#include "foundation/Napredak.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orsek {

class Connection;
class PitanjaKorisniku;
class RekapitulacijaKomande;
struct Podesavanja;

/// The forms a close builds. The program's own builders by default; a test
/// puts its own in place of one.
class ObrasciZakljucenja {
 public:
  virtual ~ObrasciZakljucenja() = default;
  /// Gives the run's sums for its UZ form; nullopt on a failure.
  virtual std::optional<SumeOZ> PopuniOZ(const KontekstObrazaca& kontekst);
  /// `oz`: the sums OZ has just given within the same close; without them
  /// UZ sums the run itself.
  virtual bool PopuniUZ(const KontekstObrazaca& kontekst, const std::optional<SumeOZ>& oz);
  virtual bool PopuniOPD1(const KontekstObrazaca& kontekst);
};

/// The program's own builders.
ObrasciZakljucenja& ObrasciPrograma();

/// What a close did.
struct IshodZakljucenja {
  enum class Kraj {
    Zakljucen,  ///< the run is closed
    Odustao,    ///< the user gave the close up at one of its questions: nothing changed
    Promenjen,  ///< another workstation closed or deleted the run meanwhile (told): nothing changed
    Neuspeh,    ///< a failure, rolled back: the connection's errors say why
    Prekinut,   ///< stopped by the user, rolled back: nothing changed
  };
  Kraj kraj = Kraj::Neuspeh;
  /// What the close made, in the order made ("rekapitulacija doprinosa",
  /// "obrazac OZ", ...).
  QStringList napravljeno;
  /// The piece that failed (Neuspeh); empty when the run's own check or
  /// write failed.
  QString neuspelo;
};

/// The question of a run whose pay-out month lies before its own month:
/// accrual month, pay-out month ("02/2027", "12/2026").
inline constexpr const char* kPitanjeIsplataPreObracuna =
    "Mjesec isplate %2 je prije mjeseca obračuna %1. Obrasci se prave za mjesec isplate %2.\n\n"
    "Da li da se obračun ipak zaključi?";
inline constexpr const char* kNaslovZakljucenja = "Zaključivanje obračuna";

class ZakljucenjeObracuna {
 public:
  /// Works on `konekcija` with the options and rates given; `rekapitulacija`
  /// (none: the close makes none, and the OPD1 row carries no employer
  /// totals: each is 0) and `obrasci` build the pieces; `pitanja` asks the
  /// user.
  ZakljucenjeObracuna(Connection& konekcija, const Podesavanja& podesavanja, const Stope& stope,
                      RekapitulacijaKomande* rekapitulacija, ObrasciZakljucenja& obrasci, PitanjaKorisniku& pitanja);

  /// Closes run `obracun` (its header as read). A pay-out month before the
  /// run's own month is asked about first (kPitanjeIsplataPreObracuna, No
  /// by default); then the recapitulation's question and the OPD1's
  /// "Jedna;Zbirno" are asked: No there, or Esc or the close box at any of
  /// them, gives the close up. `napredak`, when set, is told each piece as
  /// it starts and the steps within its share of the bar, and its Stop, read
  /// there and inside long statements, undoes the close.
  IshodZakljucenja Zakljuci(const TekuciObracun& obracun, Napredak* napredak = nullptr);

 private:
  bool isplataUredu();
  KontekstObrazaca kontekst();

  Connection& m_k;
  const Podesavanja& m_podesavanja;
  const Stope& m_stope;
  RekapitulacijaKomande* m_rekapitulacija;
  ObrasciZakljucenja& m_obrasci;
  PitanjaKorisniku& m_pitanja;
  /// The close's own copy of its run: the builders write its pay-out month here.
  TekuciObracun m_obracun;
};

/// The message once a run is closed: the run's own month and year, its
/// pay-out month and year, and what the close built ("obrazac IOPPD",
/// "rekapitulacija doprinosa", "obrazac OZ", ...).
QString PorukaZakljucenja(const QString& mesec, const QString& godina, const QString& mesecIsplate,
                          const QString& godinaIsplate, const QStringList& napravljeno);

/// What is added to the failure's message of a close: that the run stayed
/// open, with the piece that failed and what had been built before it
/// (taken back with it).
QString DodatakNeuspehaZakljucenja(const IshodZakljucenja& ishod);

}  // namespace orsek
