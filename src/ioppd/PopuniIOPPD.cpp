#include "ioppd/PopuniIOPPD.h"

#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/NadzorNaredbi.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "ioppd/BlokoviRedova.h"
#include "ioppd/DovrsenjePopune.h"
#include "ioppd/LinijeObracunaIOPPD.h"
#include "ioppd/OtvaranjeIOPPD.h"
#include "ioppd/RedoviLinijeIOPPD.h"
#include "ioppd/UpisRedovaIOPPD.h"
#include "ioppd/UpitiIOPPD.h"
#include "recap/IzvodiObracuna.h"

#include <QRegularExpression>

namespace orsek {
namespace {

const QString kNaslov = QStringLiteral("Obrazac IOPPD");
const QString kGreska = QStringLiteral("Prepis podataka nije uspeo, desila se greska: ");
const char* const kPopunjenDrugde =
    "Obrazac IOPPD za %1/%2 je upravo popunjen na drugom računaru, pa ovde nije popunjen. Pogledajte ga, i "
    "popunite ga ponovo samo ako je potrebno.";

bool ispravanMesec(const QString& godina, const QString& mesec) {
  static const QRegularExpression g(QStringLiteral("^[0-9]{4}$")), m(QStringLiteral("^(0[1-9]|1[0-2])$"));
  return g.match(godina).hasMatch() && m.match(mesec).hasMatch();
}

QString bezObracuna(const QString& godina, const QString& mesec) {
  return QStringLiteral("Za %1/%2 nema obračuna.").arg(mesec, godina);
}

/// The run a fill of the month works on: the month's only run; of several,
/// the caller's `broj` when it is one of them. nullopt with the reason
/// recorded on the connection.
std::optional<int> obracunMeseca(Connection& k, const QString& godina, const QString& mesec, int broj) {
  Recordset runs;
  if (!runs.open(k, QStringLiteral("SELECT Broj FROM Obracun0 WHERE Godina = ? AND Mesec = ? ORDER BY Broj"),
                 {godina, mesec}))
    return std::nullopt;
  QList<int> brojevi;
  for (; !runs.eof(); runs.moveNext()) brojevi << runs.integer(u"Broj");
  if (brojevi.isEmpty()) {
    k.recordFailure(kProviderFailure, bezObracuna(godina, mesec));
    return std::nullopt;
  }
  if (brojevi.size() == 1) return brojevi.front();
  if (brojevi.contains(broj)) return broj;
  k.recordFailure(kProviderFailure,
                  QStringLiteral("Za %1/%2 ima više obračuna, a izabrani obračun nije među njima: izaberite na "
                                 "glavnom prozoru obračun tog mjeseca, pa popunite obrazac.")
                      .arg(mesec, godina));
  return std::nullopt;
}

/// What a fill stopped by the user gives: nothing changed.
RezultatPopune prekinutaPopuna(int broj) {
  RezultatPopune prekinuta;
  prekinuta.broj = broj;
  prekinuta.prekinuta = true;
  return prekinuta;
}

// A failure goes to the caller's answers, which tell the user.
void prijavi(const KontekstPopune& kt, const QString& opis) {
  Connection& k = kt.konekcija;
  // Inside a command's transaction (the close refills the report) nothing
  // is shown while the data stays locked: the failure is left on the
  // connection, and the command tells it once it has rolled back.
  if (k.transactionDepth() > 0) {
    if (PorukaSpoljnogNeuspeha(k).isEmpty()) {
      const int broj = k.lastErrorNumber() != 0 ? k.lastErrorNumber() : kProviderFailure;
      k.clearErrors();
      k.recordFailure(broj, kGreska + opis);
    }
    return;
  }
  PrijaviNeuspehPopune(kt.pitanja, k, kGreska + opis);
}

}  // namespace

void PrijaviNeuspehPopune(PitanjaKorisniku& pitanja, Connection& k, const QString& tekst) {
  pitanja.prijavi(greskaPostupka(QStringLiteral("PopuniIOPPD"),
                                 k.lastErrorNumber() != 0 ? k.lastErrorNumber() : kProviderFailure, tekst, true, true,
                                 &k));
  k.clearErrors();
}

std::optional<RezultatPopune> PopuniIOPPD(const KontekstPopune& kt, const QString& godina, const QString& mesec,
                                          bool pitaj) {
  Connection& k = kt.konekcija;
  if (pitaj &&
      kt.pitanja.pitaj(QStringLiteral("Popunjavanje podataka se vrši na osnovu obračuna. Ako ste prethodno "
                                      "modifikovali neke podatke u IOPPD obrascu svi će biti poništeni i ponovo "
                                      "prepisani iz obračuna.\nDa li želite popunjavanje obrasca"),
                       vbYesNo, kNaslov, QString()) != vbYes)
    return std::nullopt;
  // An older report gets the columns the fill writes.
  NadogradiTabeleIOPPD(k);
  k.clearErrors();
  // A server database may bring a fill of its own: it gets the whole work.
  if (k.kind() == DbKind::Server && PostojiProcedura(QStringLiteral("IOPPDPopuni"), &k)) {
    Transaction t(k);
    RezultatPopune rez;
    if (t.isActive() && k.execute(QStringLiteral("SELECT IOPPDPopuni(?)"), {kt.broj}) &&
        ZapamtiIzvod(k, kt.broj, Izvod::IOPPD) && t.commit()) {
      const std::optional<QVariant> z =
          k.scalar(QStringLiteral("SELECT ZaglavljeID FROM Obracun0 WHERE Broj = ?"), {kt.broj});
      rez.zaglavljeId = z && !z->isNull() ? z->toInt() : -1;
      rez.broj = kt.broj;
      return rez;
    }
    const QString opis = k.lastErrorText();
    t.rollback();
    prijavi(kt, opis);
    return std::nullopt;
  }
  if (!ispravanMesec(godina, mesec)) {
    k.recordFailure(kProviderFailure, QStringLiteral("Godina i mesec obrasca nisu ispravni."));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  const std::optional<int> broj = obracunMeseca(k, godina, mesec, kt.broj);
  if (!broj) {
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  ObracunIOPPD o;
  o.Broj = *broj;
  Recordset o0;
  if (!o0.open(k,
               QStringLiteral("SELECT Godina, Mesec, Od, ") + kolonaDo(k) +
                   QStringLiteral(" AS DoDana, Fond FROM Obracun0 WHERE Broj = ?"),
               {o.Broj})) {
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  if (o0.eof()) {
    k.recordFailure(kProviderFailure, bezObracuna(godina, mesec));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  o.Godina = o0.text(u"Godina");
  o.Mesec = o0.text(u"Mesec");
  o.Od = o0.value(u"Od");
  o.Do = o0.value(u"DoDana");
  o.Fond = o0.money(u"Fond");
  if (!kaoDatum(o.Od) || !kaoDatum(o.Do)) {
    k.recordFailure(kProviderFailure, QStringLiteral("Obračun %1 nema period (od - do).").arg(o.Broj));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  const std::optional<OsnoviIsplate> osnovi = UcitajOsnoveIsplate(k);
  if (!osnovi) {
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  QStringList bezFonda;
  popuna::BlokoviRedova redovi;
  std::vector<RedIOPPD> redoviJedneLinije;
  DovrsenjePopune dovrsenje(kt.stope, *osnovi, o);
  popuna::PrijavljeniPeriodi prijavljeni(k, o);
  // The lines are read and their rows made with the Stop read at each: a
  // hundred thousand of them take seconds. Reading is the first half of the
  // bar, writing the second.
  const std::optional<QVariant> brojLinija =
      k.scalar(QStringLiteral("SELECT COUNT(*) FROM Obracun WHERE Broj = ?"), {o.Broj});
  const int linija = brojLinija ? std::max(brojLinija->toInt(), 1) : 1;
  // The digest of the lines, which records what the report was made from,
  // takes the bar's last tenth.
  const int ukupno = 2 * linija + std::max(linija / 10, 1);
  DeoNapretka napredakCitanja(kt.napredak, 0, linija, ukupno);
  DeoNapretka napredakUpisa(kt.napredak, linija, 2 * linija, ukupno);
  DeoNapretka napredakOtiska(kt.napredak, 2 * linija, ukupno, ukupno);
  PrekidRada prekidCitanja(&napredakCitanja);
  const QString citanje = QStringLiteral("Čitanje linija obračuna");
  int procitano = 0;
  bool procitane = brojLinija.has_value();
  if (procitane) {
    // The read's first row may wait for its sorting: the Stop is read meanwhile.
    const NadzorNaredbi nadzor(k, prekidCitanja);
    procitane = popuna::citajLinije(k, o.Broj, [&](const LinijaIOPPD& l) {
      if (prekidCitanja.korak(procitano++, linija, citanje)) return false;
      popuna::dodajRedoveLinije(kt, o, l, *osnovi, prijavljeni, bezFonda, dovrsenje, redoviJedneLinije, redovi);
      return true;
    });
  }
  if (!procitane || prijavljeni.failed()) {
    if (prekidCitanja.prekinut()) return prekinutaPopuna(o.Broj);
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  const RedIOPPD* bezOsnova = nullptr;
  popuna::zaSvakiRed(redovi, [&](const RedIOPPD& r) {
    if (osnovi->count(r.OsnovID) != 0) return true;
    bezOsnova = &r;
    return false;
  });
  if (bezOsnova != nullptr) {
    k.recordFailure(kProviderFailure,
                    QStringLiteral("Osnov isplate %1 ne postoji u šifarniku osnova isplate.").arg(bezOsnova->OsnovID));
    prijavi(kt, k.lastErrorText());
    return std::nullopt;
  }
  if (!bezFonda.isEmpty())
    kt.pitanja.pitaj(QStringLiteral("Radnici %1 nemaju sati za podjelu bolovanja i porodiljskog odsustva: "
                                    "za njih ti iznosi su 0.")
                         .arg(bezFonda.join(QStringLiteral(", "))),
                     vbExclamation, kNaslov, QString());
  RezultatPopune rez;
  rez.broj = o.Broj;
  PrekidRada prekid(&napredakUpisa);
  PrekidRada prekidOtiska(&napredakOtiska);
  Transaction t(k, TransactionLock::AtBegin);
  bool upisano = t.isActive();
  if (upisano) {
    // The report now says what the lines say, as the close will check.
    const NadzorNaredbi nadzor(k, prekid);
    upisano = popuna::upisi(kt, o, redovi, dovrsenje, rez, prekid) &&
              ZapamtiIzvod(k, o.Broj, Izvod::IOPPD, {}, &prekidOtiska);
    if (upisano) JaviNapredak(&napredakOtiska, 1, 1, QString());
  }
  switch ((prekidOtiska.prekinut() ? prekidOtiska : prekid).zavrsi(t, k, upisano)) {
    case KrajRada::Zavrsen:
      return rez;
    case KrajRada::Prekinut:
      return prekinutaPopuna(o.Broj);
    case KrajRada::Neuspeh:
      break;
  }
  // The month's header another workstation made in the same moment breaks
  // its key: that is what the user is told, not the driver's words.
  const bool drugde = k.lastErrorIsDuplicateKey();
  Connection::Failure neuspeh = k.lastFailure();
  if (neuspeh.number == 0) neuspeh.number = kProviderFailure;
  k.restoreFailure(neuspeh);
  if (drugde) {
    k.clearErrors();
    k.recordElsewhere(QString::fromUtf8(kPopunjenDrugde).arg(mesec, godina));
  }
  prijavi(kt, k.lastErrorText());
  return std::nullopt;
}

}  // namespace orsek
