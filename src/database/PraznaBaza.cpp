/*
 * Builds the tables and starting rows of a payroll database, either on an open connection or as a
 * new file renamed into place. tabeleSaSemenima ties the seed functions to the tables listed by
 * TabelePrazneBaze(), and the makers walk that list twice, first creating tables, then filling
 * them. The database work runs inside a Transaction. The helpers only return false, so the cause
 * stays on the connection until a function holding `pitanja` reports it. The seeds look for
 * existing rows before inserting, so a repeated run keeps what is there.
 */
#include "database/PraznaBaza.h"

#include "calculation/Podesavanja.h"
#include "database/NadogradnjaDoprinosa.h"
#include "database/TabeleBaze.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <optional>
#include <utility>
#include <vector>

namespace orsek {
namespace {

// Shared by the closed-connection check and the failure report of NapraviPraznuBazu, so both carry
// the same procedure name.
const QString kProcedura = QStringLiteral("NapraviPraznuBazu");

// The municipality group of the rates. The data opening keeps a single
// municipality group, '003', so the blank database starts with it.
const char* const kGrupaOpstine = "003";

// A code with its name. The arrays of municipalities, qualifications and jobs use it too, so
// `doprinos` holds whatever code keys the table being filled.
struct Sifra {
  const char* doprinos;
  // Read as UTF-8 by dodajSifre, because names such as "Fond za zapošljavanje invalida" go beyond
  // ASCII. The code beside it is read as Latin-1 and has to stay plain ASCII.
  const char* naziv;
};

// Code 006 has a name here but no entry in kStopeOpstine, so dodajStope writes no rate for it; the
// other codes appear in both arrays.
const Sifra kSifreDoprinosa[] = {
    {"001", "Porez na dohodak fizickih lica"},
    {"006", "Krizni porez"},
    {"101", "PIO na teret zaposlenog"},
    {"102", "Zdravstveno osiguranje na teret zaposlenog"},
    {"103", "Osiguranje od nezaposlenosti na teret zaposlenog"},
    {"201", "PIO na teret poslodavca"},
    {"202", "Zdravstveno osiguranje na teret poslodavca"},
    {"203", "Osiguranje od nezaposlenosti na teret poslodavca"},
    {"204", "Fond rada"},
    {"506", "Fond za zapošljavanje invalida"},
    {"507", "Prirez porezu na dohodak fizickih lica"},
    {"800", "Sindikat"},
    {"999", "Neto zarada"},
};

// The rate is kept as text and turned into Money by novac. Row 999 is not computed: 10 for 101, 0
// for 102 and 0.5 for 103 are written out as 10.5, so changing an employee rate means changing 999
// too.
struct Stopa {
  const char* doprinos;
  const char* stopa;     // percent
  const char* osnovica;  // kind of base, descriptive only
};

// The rates in force from October 2024: no health contributions (2022), no
// employer pension contribution and an employee pension rate of 10 (2024);
// 999 holds the sum of the employee rates.
const Stopa kStopeOpstine[] = {
    {"001", "9", nullptr}, {"101", "10", nullptr}, {"102", "0", nullptr},   {"103", "0.5", nullptr},
    {"201", "0", nullptr}, {"202", "0", nullptr},  {"203", "0.5", nullptr}, {"204", "0.2", "BRUTO2"},
    {"506", "1", "FIXNO"}, {"507", "13", "POREZ"}, {"800", "0", nullptr},   {"999", "10.5", nullptr},
};

// "000" is the municipality a new employee starts with, the others are the
// municipalities of Montenegro in alphabetical order.
const Sifra kOpstine[] = {
    {"000", "Nije odredjena"}, {"001", "Andrijevica"}, {"002", "Bar"},       {"003", "Berane"},
    {"004", "Bijelo Polje"},   {"005", "Budva"},       {"006", "Cetinje"},   {"007", "Danilovgrad"},
    {"008", "Gusinje"},        {"009", "Herceg Novi"}, {"010", "Kolasin"},   {"011", "Kotor"},
    {"012", "Mojkovac"},       {"013", "Niksic"},      {"014", "Petnjica"},  {"015", "Plav"},
    {"016", "Pljevlja"},       {"017", "Pluzine"},     {"018", "Podgorica"}, {"019", "Rozaje"},
    {"020", "Savnik"},         {"021", "Tivat"},       {"022", "Tuzi"},      {"023", "Ulcinj"},
    {"024", "Zabljak"},        {"025", "Zeta"},
};

const Sifra kKvalifikacije[] = {
    {"NK", "Nekvalifikovani radnik"},
    {"PK", "Polukvalifikovani radnik"},
    {"KV", "Kvalifikovani radnik"},
    {"SSS", "Srednja strucna sprema"},
    {"VKV", "Visokokvalifikovani radnik"},
    {"VS", "Visa strucna sprema"},
    {"VSS", "Visoka strucna sprema"},
    {"MR", "Magistar"},
    {"DR", "Doktor nauka"},
};

const Sifra kRadnaMesta[] = {{"001", "Direktor"}, {"002", "Radnik"}};

// Text that Money::parse does not accept becomes a default Money instead of a failure, so seed
// amounts must be written in a form it accepts.
QVariant novac(const char* tekst) {
  const std::optional<Money> iznos = Money::parse(QString::fromLatin1(tekst));
  return QVariant::fromValue(iznos.value_or(Money()));
}

// A null pointer becomes a null value that still carries the string type, which is how rates
// without an `osnovica` reach the database as NULL.
QVariant tekstIliNull(const char* tekst) {
  return tekst == nullptr ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromUtf8(tekst));
}

// The result and the answer are separate: false means the query failed and leaves `ima` as it was,
// while true means `ima` now tells whether a row was found.
bool imaRed(Connection& k, const QString& upit, const QVariantList& kljuc, bool& ima) {
  const auto rezultat = k.scalar(upit, kljuc);
  if (!rezultat.has_value()) return false;
  // A NULL in the first column counts as no row, which is why the callers select the constant 1.
  ima = rezultat->isValid() && !rezultat->isNull();
  return true;
}

/// Adds the row unless a row with the same key exists.
bool dodajAkoNema(Connection& k, const QString& tabela, const QStringList& kolone, int kljucnih,
                  const QVariantList& vrednosti) {
  // The key columns must come first in both `kolone` and `vrednosti`. With `kljucnih` 2 for
  // Doprinosi the condition becomes "Opstina = ? AND Doprinos = ?", bound to the first two values.
  QStringList uslovi;
  for (int i = 0; i < kljucnih; ++i) uslovi << kolone.at(i) + QStringLiteral(" = ?");
  bool ima = false;
  if (!imaRed(k, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(tabela, uslovi.join(QStringLiteral(" AND "))),
              vrednosti.mid(0, kljucnih), ima)) {
    return false;
  }
  // The existing row stays even when its other values differ from the seed, so a rate changed by
  // the user survives another run.
  if (ima) return true;
  QStringList znaci;
  for (qsizetype i = 0; i < kolone.size(); ++i) znaci << QStringLiteral("?");
  // Identifiers cannot be bound, so the table and column names go into the text; they come from
  // literals in the seed functions. The values are bound.
  return k.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(tabela, kolone.join(QStringLiteral(", ")), znaci.join(QStringLiteral(", "))),
                   vrednosti);
}

// Every row gets the same `dodatneVrednosti` after its code and name, so that list must be as long
// as `dodatne`. Only the code is the key: a row whose name was edited is found and not added
// again.
template <std::size_t N>
bool dodajSifre(Connection& k, const QString& tabela, const char* kolonaSifre, const Sifra (&sifre)[N],
                QStringList dodatne = {}, QVariantList dodatneVrednosti = {}) {
  const QStringList kolone = QStringList{QLatin1String(kolonaSifre), QStringLiteral("Naziv")} + dodatne;
  for (const Sifra& s : sifre) {
    const QVariantList red =
        QVariantList{QString::fromLatin1(s.doprinos), QString::fromUtf8(s.naziv)} + dodatneVrednosti;
    if (!dodajAkoNema(k, tabela, kolone, 1, red)) return false;
  }
  return true;
}

bool dodajStope(Connection& k) {
  const QString tabela = QStringLiteral("Doprinosi");
  const QStringList kolone{QStringLiteral("Opstina"),    QStringLiteral("Doprinos"),  QStringLiteral("Stopa"),
                           QStringLiteral("Osnovica"),   QStringLiteral("bOsnovica"), QStringLiteral("Iznos"),
                           QStringLiteral("Obracunato"), QStringLiteral("Isplaceno")};
  // Fills the four trailing columns bOsnovica, Iznos, Obracunato and Isplaceno.
  const QVariant nula = novac("0");
  // The municipality group, and the group of new hires '170', which holds
  // the same rows.
  for (const char* grupa : {kGrupaOpstine, "170"}) {
    for (const Stopa& s : kStopeOpstine) {
      // The key is the pair of group and code, so the 12 rates make up to 24 rows, and a
      // half-filled group gets just the codes it lacks.
      if (!dodajAkoNema(k, tabela, kolone, 2,
                        {QString::fromLatin1(grupa), QString::fromLatin1(s.doprinos), novac(s.stopa),
                         tekstIliNull(s.osnovica), nula, nula, nula, nula})) {
        return false;
      }
    }
  }
  // The groups of sick and maternity leave, from the municipality's rows.
  return nadogradnja::RedoviGrupaBolovanja(k);
}

bool dodajSkaluPoreza(Connection& k) {
  // There is no key to compare, so one row of any content counts as the scale and is kept.
  // DonjaGranica is 700.01 because Oslobodjen already covers 700.00: an amount of 850 falls
  // between 700.01 and 1000, in the 9 % range.
  bool ima = false;
  if (!imaRed(k, QStringLiteral("SELECT 1 FROM PorezGodisnji"), {}, ima)) return false;
  if (ima) return true;
  // The monthly scale from 2022: nothing up to 700, 9 % up to 1000, 15 % above.
  return k.execute(QStringLiteral("INSERT INTO PorezGodisnji (Oslobodjen, OslobodjenClan, DonjaGranica, GornjaGranica, "
                                  "Stopa1, Stopa2, Stopa3) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {novac("700"), novac("0"), novac("700.01"), novac("1000"), novac("0"), novac("9"), novac("15")});
}

// This and the next wrappers give dodajSifre the plain signature that the `seme` pointer of a
// table needs.
bool semeDoprinosiSifre(Connection& k) {
  return dodajSifre(k, QStringLiteral("DoprinosiSifre"), "Doprinos", kSifreDoprinosa);
}
bool semeOpstine(Connection& k) {
  return dodajSifre(k, QStringLiteral("Opstine"), "Opstina", kOpstine);
}
bool semeKvalifikacije(Connection& k) {
  return dodajSifre(k, QStringLiteral("Kvalifikacije"), "Kvalifikacija", kKvalifikacije);
}
bool semeRadnaMesta(Connection& k) {
  return dodajSifre(k, QStringLiteral("RadnaMesta"), "RadnoMesto", kRadnaMesta, {QStringLiteral("koef_zak")},
                    {novac("1")});
}

/// A new company's own row: the placeholder name that sends the user to the
/// employer data at the first opening.
bool semeFirma(Connection& k) {
  // Any row blocks the insert, whatever its Id, so a database that already has its company never
  // gets the placeholder beside it.
  bool ima = false;
  if (!imaRed(k, QStringLiteral("SELECT 1 FROM Firma"), {}, ima)) return false;
  if (ima) return true;
  return k.execute(QStringLiteral("INSERT INTO Firma (Id, Sifra, Firma) VALUES (?, ?, ?)"),
                   {1, QStringLiteral(""), kNazivNoveFirme});
}

/// The tables of the blank database, this library's own with the rows they
/// start with.
std::vector<TabelaBaze> tabeleSaSemenima() {
  // The order here has no effect: seeds run in the order of TabelePrazneBaze(). A name missing
  // from that list is simply never matched.
  static const std::pair<const char*, bool (*)(Connection&)> kSemena[] = {
      {"Firma", &semeFirma},           {"DoprinosiSifre", &semeDoprinosiSifre},
      {"Doprinosi", &dodajStope},      {"PorezGodisnji", &dodajSkaluPoreza},
      {"Opstine", &semeOpstine},       {"Kvalifikacije", &semeKvalifikacije},
      {"RadnaMesta", &semeRadnaMesta},
  };
  std::vector<TabelaBaze> tabele = TabelePrazneBaze();
  for (TabelaBaze& t : tabele) {
    for (const auto& [ime, seme] : kSemena) {
      // A table that arrives with its own seed keeps it. The names are compared with case, and a
      // table that matches nothing keeps a null `seme` and is created empty.
      if (t.seme == nullptr && t.ime == QLatin1String(ime)) t.seme = seme;
    }
  }
  return tabele;
}

bool napravi(Connection& k) {
  const std::vector<TabelaBaze> tabele = tabeleSaSemenima();
  for (const TabelaBaze& t : tabele) {
    // Three outcomes: no value means the check itself failed and stops the work, false creates the
    // table, true leaves it alone.
    const std::optional<bool> ima = ProveraTabele(t.ime, &k);
    if (!ima || (!*ima && !k.execute(t.sql(k.kind())))) return false;
  }
  // A second pass, so that every table exists before the first seed runs. Unlike
  // NapraviNedostajuceTabele, it also seeds tables that were there before, which completes a
  // partly filled database.
  for (const TabelaBaze& t : tabele) {
    if (t.seme != nullptr && !t.seme(k)) return false;
  }
  return true;
}

/// False, reported under the procedure's name, when the connection is closed.
bool otvorena(Connection& k, const QString& procedura, PitanjaKorisniku& pitanja) {
  if (k.isOpen()) return true;
  // Recorded on the connection first, because greskaBaze makes its report from the connection.
  k.recordFailure(-1, QStringLiteral("Baza nije otvorena"));
  pitanja.prijavi(greskaBaze(procedura, k));
  return false;
}

}  // namespace

bool NapraviPraznuBazu(Connection& konekcija, PitanjaKorisniku& pitanja) {
  if (!otvorena(konekcija, kProcedura, pitanja)) return false;
  Transaction transakcija(konekcija);
  // The commit is reached only when every table and seed succeeded. On a failure the report below
  // is made while the transaction object still lives, so the cause is read before the uncommitted
  // work is undone.
  if (transakcija.isActive() && napravi(konekcija) && transakcija.commit()) return true;
  pitanja.prijavi(greskaBaze(kProcedura, konekcija));
  return false;
}

bool DodajNedostajuceTabele(Connection& konekcija, const QStringList& samo, PitanjaKorisniku& pitanja) {
  const QString procedura = QStringLiteral("DodajNedostajuceTabele");
  if (!otvorena(konekcija, procedura, pitanja)) return false;
  // No transaction is opened here, since the called function has its own; this one adds the check
  // for a closed connection and the report.
  if (NapraviNedostajuceTabele(konekcija, samo)) return true;
  pitanja.prijavi(greskaBaze(procedura, konekcija));
  return false;
}

bool NapraviNedostajuceTabele(Connection& konekcija, const QStringList& samo) {
  std::vector<TabelaBaze> trazene;
  QStringList imena;
  for (const TabelaBaze& t : tabeleSaSemenima()) {
    // An empty `samo` selects every table. Names are matched without regard to case, and an
    // unknown name is passed over silently.
    if (!samo.isEmpty() && !samo.contains(t.ime, Qt::CaseInsensitive)) continue;
    trazene.push_back(t);
    imena << t.ime;
  }
  // A catalogue that cannot be read is no database lacking every table.
  const std::optional<QStringList> bez = NedostajuceTabele(imena, &konekcija);
  if (!bez) return false;
  // Built by walking `trazene`, so tables are created in the list's order and not in the order the
  // catalogue check returned.
  std::vector<TabelaBaze> nedostaju;
  for (const TabelaBaze& t : trazene)
    if (bez->contains(t.ime)) nedostaju.push_back(t);
  // Leaves before a transaction is begun, so a complete database costs only the catalogue check.
  if (nedostaju.empty()) return true;

  Transaction transakcija(konekcija);
  bool ok = transakcija.isActive();
  // After the first failure `ok` stays false and the rest of both loops does nothing, which keeps
  // the cause of that failure as the last one on the connection.
  for (const TabelaBaze& t : nedostaju) {
    if (ok) ok = konekcija.execute(t.sql(konekcija.kind()));
  }
  // Only tables created just above are seeded, so rows a user deleted from an older table do not
  // come back.
  for (const TabelaBaze& t : nedostaju) {
    if (ok && t.seme != nullptr) ok = t.seme(konekcija);
  }
  return ok && transakcija.commit();
}

bool PripremiNovuBazuServera(Connection& konekcija, PitanjaKorisniku& pitanja, std::optional<QStringList>* procitane) {
  if (konekcija.kind() != DbKind::Server) return true;
  const std::optional<QStringList> tabele = TabeleBaze(&konekcija);
  if (!tabele) return false;
  if (tabele->isEmpty()) return NapraviPraznuBazu(konekcija, pitanja);
  // Set only here. After a fresh build, or for a database that is not a server's, `procitane`
  // keeps the caller's value and must not be taken as a list of tables.
  if (procitane != nullptr) *procitane = tabele;
  return true;
}

QString PutanjaPrazneBaze() {
  // Trimming serves only the test for emptiness; a folder that is set is used exactly as written.
  const QString folder = gPutBaze.trimmed().isEmpty() ? homeFolder() : gPutBaze;
  return joinPath(folder, kFajlPrazneBaze);
}

bool NapraviPlataBlanko(PitanjaKorisniku& pitanja) {
  const QString procedura = QStringLiteral("NapraviPlataBlanko");
  const QString putanja = PutanjaPrazneBaze();
  if (QFileInfo::exists(putanja)) return true;

  // A unique name beside the target, so that the rename stays on one disk.
  QTemporaryFile privremena(putanja + QStringLiteral(".XXXXXX"));
  if (!privremena.open()) {
    pitanja.prijavi(greskaPostupka(procedura, -1, privremena.errorString()));
    return false;
  }
  // Closed so that SQLite can open the file by name. The object still owns the file and deletes it
  // on every early return below.
  privremena.close();
  const QString privremenaPutanja = privremena.fileName();

  bool ok = false;
  {
    // The connection lives in its own block so that its hold on the file is gone before the
    // rename, which Windows refuses for an open file.
    ConnectionString cs;
    cs.setValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
    cs.setValue(QStringLiteral("Data Source"), privremenaPutanja);  // quoted when the path holds ';'
    Connection konekcija(cs.toString());
    // The file already exists with zero bytes, which SQLite accepts as a new, empty database.
    if (!konekcija.open(OpenMode::CreateIfMissing)) {
      pitanja.prijavi(greskaBaze(procedura, konekcija));
    } else {
      ok = NapraviPraznuBazu(konekcija, pitanja);
      konekcija.close();
    }
  }
  // Nothing is reported here, because the failed open and NapraviPraznuBazu have each reported
  // their own failure.
  if (!ok) return false;

  // QFile::rename never replaces a file: a blank database made meanwhile by
  // another workstation stays, and ours goes with the temporary file.
  privremena.setAutoRemove(false);
  if (QFile::rename(privremenaPutanja, putanja)) return true;
  // Auto-removal is off by now, so the temporary file has to be deleted by hand. If the target
  // exists after the failed rename, the goal is met and the result is true.
  QFile::remove(privremenaPutanja);
  if (QFileInfo::exists(putanja)) return true;
  pitanja.prijavi(
      greskaPostupka(procedura, -1, QStringLiteral("Prazna baza nije upisana: ") + QDir::toNativeSeparators(putanja)));
  return false;
}

}  // namespace orsek
