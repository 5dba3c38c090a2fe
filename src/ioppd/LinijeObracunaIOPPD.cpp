#include "ioppd/LinijeObracunaIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"

namespace orsek::popuna {
namespace {

struct PoljeLinije {
  const char* ime;
  Money LinijaIOPPD::*clan;
};
const PoljeLinije kPoljaLinije[] = {
    {"Fond", &LinijaIOPPD::Fond},
    {"Bruto", &LinijaIOPPD::Bruto},
    {"BrutoPutniTroskovi", &LinijaIOPPD::BrutoPutniTroskovi},
    {"NetoPutniTroskovi", &LinijaIOPPD::NetoPutniTroskovi},
    {"BolovanjeDo60Sati", &LinijaIOPPD::BolovanjeDo60Sati},
    {"BolovanjeOd60Sati", &LinijaIOPPD::BolovanjeOd60Sati},
    {"PorodiljeSati", &LinijaIOPPD::PorodiljeSati},
    {"BolovanjeDo60", &LinijaIOPPD::BolovanjeDo60},
    {"BolovanjeOd60", &LinijaIOPPD::BolovanjeOd60},
    {"Porodilje", &LinijaIOPPD::Porodilje},
    {"BrutoTopliObrok", &LinijaIOPPD::BrutoTopliObrok},
    {"StazIznos", &LinijaIOPPD::StazIznos},
    {"Porez", &LinijaIOPPD::Porez},
    {"Porez2", &LinijaIOPPD::Porez2},
    {"OsnovicaPorez2", &LinijaIOPPD::OsnovicaPorez2},
    {"PioIznos", &LinijaIOPPD::PioIznos},
    {"ZdravstvoIznos", &LinijaIOPPD::ZdravstvoIznos},
    {"NezaposleniIznos", &LinijaIOPPD::NezaposleniIznos},
    {"Pio_posl_izn", &LinijaIOPPD::Pio_posl_izn},
    {"Zdravstvo_posl_izn", &LinijaIOPPD::Zdravstvo_posl_izn},
    {"Nezaposleni_posl_izn", &LinijaIOPPD::Nezaposleni_posl_izn},
    {"Neto", &LinijaIOPPD::Neto},
    {"UPlacenPorez", &LinijaIOPPD::UPlacenPorez},
    {"KumulativPre", &LinijaIOPPD::KumulativPre},
};

/// A date of a line as a day, or nothing.
QVariant danIliNista(const std::optional<QDate>& dan) {
  return dan ? QVariant(*dan) : QVariant();
}

}  // namespace

/// The run's lines with their employees, in one query read forward only,
/// each given to `linija` as it comes: no line stays behind once its rows
/// are made. False on a failure (the cause on the connection).
bool citajLinije(Connection& k, int broj, const std::function<bool(const LinijaIOPPD&)>& linija) {
  QStringList kolone{QStringLiteral("o.Radnik"),    QStringLiteral("o.Status"),
                     QStringLiteral("r.JMBG"),      QStringLiteral("r.Prezime"),
                     QStringLiteral("r.Ime"),       QStringLiteral("r.DatumZaposlenja"),
                     QStringLiteral("r.DatumDo"),   QStringLiteral("r.NedeljnoRadnoVreme"),
                     QStringLiteral("r.Radnik"),    QStringLiteral("o.ZaposlenOd"),
                     QStringLiteral("o.ZaposlenDo")};
  const qsizetype prvi = kolone.size();
  for (const PoljeLinije& p : kPoljaLinije) kolone << QStringLiteral("o.") + QLatin1String(p.ime);
  // The server hands a query's rows over all at once: there the lines are
  // read in parts, by employee code, so that the reader of each line is not
  // kept waiting for the whole run's.
  const bool poDelovima = k.kind() == DbKind::Server;
  constexpr int kLinijaDela = 5000;
  QVariant posle;
  for (;;) {
    RowReader upit;
    QVariantList vrednosti{broj};
    if (!posle.isNull()) vrednosti << posle;
    if (!upit.open(k,
                   QStringLiteral("SELECT %1 FROM Obracun o LEFT JOIN Radnik r ON r.Radnik = o.Radnik "
                                  "WHERE o.Broj = ?%2 ORDER BY o.Radnik%3")
                       .arg(kolone.join(QStringLiteral(", ")),
                            posle.isNull() ? QString() : QStringLiteral(" AND o.Radnik > ?"),
                            poDelovima ? QStringLiteral(" LIMIT %1").arg(kLinijaDela) : QString()),
                   vrednosti))
      return false;
    LinijaIOPPD l;
    int procitano = 0;
    while (upit.next()) {
      ++procitano;
      posle = upit.value(0);
      l.Radnik = posle.toString();
      l.Status = upit.value(1).toInt();
      l.JMBG = upit.value(2).toString();
      l.Prezime = upit.value(3).toString();
      l.Ime = upit.value(4).toString();
      // Only the day counts; a day read from its stored text, not as a local date and time.
      l.DatumZaposlenja = danIliNista(upit.date(5));
      l.DatumDo = danIliNista(upit.date(6));
      l.NedeljnoRadnoVreme = upit.value(7).isNull() ? 40 : upit.value(7).toInt();
      l.URegistru = !upit.value(8).isNull();
      const std::optional<QDate> od = upit.date(9), doDana = upit.date(10);
      l.Zaposlen = od && doDana ? std::optional(PeriodRada{*od, *doDana}) : std::nullopt;
      for (qsizetype i = 0; i < static_cast<qsizetype>(std::size(kPoljaLinije)); ++i)
        l.*kPoljaLinije[i].clan = Money::fromVariant(upit.value(static_cast<int>(prvi + i))).value_or(Money());
      if (!linija(l)) return false;
    }
    if (upit.failed()) return false;
    if (!poDelovima || procitano < kLinijaDela) return true;
  }
}

std::optional<PeriodRada> PrijavljeniPeriodi::za(const QString& radnik) {
  if (!m_periodi && !m_failed) m_failed = !procitaj();
  if (!m_periodi) return std::nullopt;
  const auto it = m_periodi->find(radnik.trimmed());
  return it == m_periodi->end() ? std::nullopt : std::optional(it->second);
}

bool PrijavljeniPeriodi::procitaj() {
  RowReader upit;
  if (!upit.open(m_k,
                 QStringLiteral("SELECT Radnik, MIN(PeriodOd), MAX(PeriodDo) FROM IOPPD WHERE Broj = ? AND Godina = ? "
                                "AND Mjesec = ? GROUP BY Radnik"),
                 {m_o.Broj, m_o.Godina, m_o.Mesec}))
    return false;
  std::map<QString, PeriodRada> periodi;
  while (upit.next()) {
    const std::optional<QDate> od = upit.date(1), doDana = upit.date(2);
    if (od && doDana) periodi[upit.value(0).toString().trimmed()] = PeriodRada{*od, *doDana};
  }
  if (upit.failed()) return false;
  m_periodi = std::move(periodi);
  return true;
}

}  // namespace orsek::popuna
