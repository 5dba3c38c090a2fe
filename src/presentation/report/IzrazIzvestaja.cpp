/*
 * Turns the text of a report expression into a tree of nodes and works that tree out against rows
 * of data. Parser reads the text by recursive descent, one method for each level of precedence,
 * and names functions and operators once as Op values. Evaluation then walks the tree through
 * racunaj, which hands arithmetic to racunajBroj and joined text to dodajTekst, while sums and
 * counts loop over the context's rows. TekuciZbirovi keeps partial sums by node address, so that
 * agregat can add just the rows not yet taken. After parsing, only the column cache in field nodes
 * changes.
 */
#include "presentation/report/IzrazIzvestaja.h"

#include "foundation/Abeceda.h"
#include "foundation/Money.h"
#include "presentation/report/FormatVrednosti.h"
#include "presentation/report/PodaciIzvestaja.h"
#include "presentation/report/Slovima.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <optional>
#include <vector>

namespace orsek {

// A node of the tree, owning its operands through deca. After a parse without error, Binarni has
// two operands, Minus has one, and a function as many as kImena allows, so evaluation indexes deca
// without checking.
struct IzrazIzvestaja::Cvor {
  enum class Vrsta { Konstanta, Polje, Funkcija, Binarni, Minus };
  /// A function or an operator, told apart once when parsed: a row's
  /// evaluation compares no names.
  enum class Op : quint8 {
    // The order matters: the parser takes any value below Sum as no function, so a new operator
    // belongs before Sum and a new function after it.
    Nema,
    // operators
    Or,
    And,
    Jednako,
    Razlicito,
    Manje,
    Vece,
    ManjeIliJednako,
    VeceIliJednako,
    Spoji,
    Plus,
    Oduzmi,
    Puta,
    Podeli,
    // functions
    Sum,
    Count,
    Avg,
    Min,
    Max,
    Iif,
    Format,
    Slovima,
    Page,
    Pages,
    Date,
    Now,
    UCase,
    LCase,
    Trim,
    Left,
    Right,
    Not,
  };
  Vrsta vrsta = Vrsta::Konstanta;
  Op op = Op::Nema;
  QVariant konstanta;
  QString ime;  // field or function name, or the operator
  std::vector<std::unique_ptr<Cvor>> deca;
  // Format() with its pattern written in the expression: the pattern read once.
  std::optional<FormatPolja> format;
  // The column of a field in the rows it was last looked up in.
  mutable const PodaciIzvestaja* podaciKesa = nullptr;
  mutable int kolona = -1;
};

namespace {

using Cvor = IzrazIzvestaja::Cvor;
using Op = Cvor::Op;

// ---- Values -------------------------------------------------------------

bool jeCeoBroj(const QVariant& v) {
  // Bool and Double are left out, so a sum that takes one of them comes out as an amount and not
  // as a whole number.
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

std::optional<Money> kaoIznos(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
  // A yes counts 1 and a no 0, so Sum over a yes/no field gives the number of yes rows.
  if (v.metaType().id() == QMetaType::Bool) return Money::fromUnits(v.toBool() ? 1 : 0);
  return Money::fromVariant(v);
}

bool jePrazno(const QVariant& v) {
  return !v.isValid() || v.isNull();
}

QString kaoTekst(const QVariant& v) {
  return formatirajVrednost(v, QString());
}

bool kaoLogicko(const QVariant& v) {
  // Null is false; a value that reads as an amount is true when it is not zero; any other value is
  // true unless its text is empty.
  if (jePrazno(v)) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  if (const auto iznos = kaoIznos(v)) return !iznos->isZero();
  return !v.toString().isEmpty();
}

// -1, 0, 1; nullopt when the values cannot be compared (a null).
std::optional<int> uporedi(const QVariant& a, const QVariant& b) {
  if (jePrazno(a) || jePrazno(b)) return std::nullopt;
  const bool aDatum = a.metaType().id() == QMetaType::QDate || a.metaType().id() == QMetaType::QDateTime;
  const bool bDatum = b.metaType().id() == QMetaType::QDate || b.metaType().id() == QMetaType::QDateTime;
  if (aDatum && bDatum) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  const bool aTekst = a.metaType().id() == QMetaType::QString;
  const bool bTekst = b.metaType().id() == QMetaType::QString;
  // Two texts are never compared as amounts, so "10" and "9" go by the text rules below; a text
  // beside a number is tried as an amount first.
  if (!(aTekst && bTekst)) {
    const auto x = kaoIznos(a), y = kaoIznos(b);
    if (x && y) return *x < *y ? -1 : (*y < *x ? 1 : 0);
  }
  // Texts equal but for letter case are equal; others go by the alphabet of names.
  const QString x = a.toString(), y = b.toString();
  if (QString::compare(x, y, Qt::CaseInsensitive) == 0) return 0;
  const int r = UporediPoAbecedi(x, y);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QVariant iznosKaoVrednost(const Money& m) {
  return QVariant::fromValue(m);
}

/// A number as + - * / and the unary minus take it: a whole number while
/// every operand is one, an amount otherwise, or none (a null, or a value
/// that is no number, either of which makes the result null). A chain of
/// terms is worked out on it without a variant for every step.
struct Broj {
  enum class Vrsta : quint8 { Nema, Ceo, Iznos };
  Vrsta vrsta = Vrsta::Nema;
  qlonglong ceo = 0;
  Money iznos;

  static Broj izVrednosti(const QVariant& v) {
    if (jePrazno(v)) return {};
    if (jeCeoBroj(v)) return {Vrsta::Ceo, v.toLongLong(), {}};
    const auto i = kaoIznos(v);
    return i ? Broj{Vrsta::Iznos, 0, *i} : Broj{};
  }
  /// The amount of either kind; throws MoneyOverflow for a whole number past the amounts.
  Money uIznos() const { return vrsta == Vrsta::Iznos ? iznos : Money::fromUnits(ceo); }
  QVariant vrednost() const {
    switch (vrsta) {
      case Vrsta::Ceo:
        return ceo;
      case Vrsta::Iznos:
        return iznosKaoVrednost(iznos);
      default:
        return {};
    }
  }
};

Broj aritmetika(Op op, const Broj& a, const Broj& b) {
  // Null spreads: 5 + Null is Null, and so is 5 times a text that is no number.
  if (a.vrsta == Broj::Vrsta::Nema || b.vrsta == Broj::Vrsta::Nema) return {};
  try {
    // Division leaves the whole path, so 7 / 2 gives the amount 3,5 and not 3.
    if (a.vrsta == Broj::Vrsta::Ceo && b.vrsta == Broj::Vrsta::Ceo && op != Op::Podeli) {
      qlonglong r = 0;
      bool preliv = false;
      if (op == Op::Plus)
        preliv = __builtin_add_overflow(a.ceo, b.ceo, &r);
      else if (op == Op::Oduzmi)
        preliv = __builtin_sub_overflow(a.ceo, b.ceo, &r);
      else
        preliv = __builtin_mul_overflow(a.ceo, b.ceo, &r);
      // r counts only without overflow; otherwise the same operands are worked out again as
      // amounts below, which may hold the result or throw.
      if (!preliv) return {Broj::Vrsta::Ceo, r, {}};
    }
    const Money x = a.uIznos(), y = b.uIznos();
    Money r;
    if (op == Op::Plus)
      r = x + y;
    else if (op == Op::Oduzmi)
      r = x - y;
    else if (op == Op::Puta)
      r = x.multiplied(y);
    else
      r = x.divided(y);
    return {Broj::Vrsta::Iznos, 0, r};
  } catch (const MoneyOverflow&) {
    return {};
  }
}

// ---- Parser -------------------------------------------------------------

// The functions and operators by the names the parser gives them (functions
// in lower case), with the counts of arguments a function takes.
struct ZnacenjeImena {
  const char* ime;
  Op op;
  size_t min = 0, max = 0;
};
// Rows that leave min and max at 0 take no arguments, so Page() passes and Page(1) is refused.
// binarni reads its row without a null check, so the spelling of an operator there and here must
// agree.
constexpr ZnacenjeImena kImena[] = {
    {"Or", Op::Or},
    {"And", Op::And},
    {"=", Op::Jednako},
    {"<>", Op::Razlicito},
    {"<", Op::Manje},
    {">", Op::Vece},
    {"<=", Op::ManjeIliJednako},
    {">=", Op::VeceIliJednako},
    {"&", Op::Spoji},
    {"+", Op::Plus},
    {"-", Op::Oduzmi},
    {"*", Op::Puta},
    {"/", Op::Podeli},
    {"sum", Op::Sum, 1, 1},
    {"count", Op::Count, 0, 1},
    {"avg", Op::Avg, 1, 1},
    {"min", Op::Min, 1, 1},
    {"max", Op::Max, 1, 1},
    {"iif", Op::Iif, 3, 3},
    {"format", Op::Format, 2, 2},
    {"slovima", Op::Slovima, 1, 1},
    {"page", Op::Page},
    {"pages", Op::Pages},
    {"date", Op::Date},
    {"now", Op::Now},
    {"ucase", Op::UCase, 1, 1},
    {"lcase", Op::LCase, 1, 1},
    {"trim", Op::Trim, 1, 1},
    {"left", Op::Left, 2, 2},
    {"right", Op::Right, 2, 2},
    {"not", Op::Not, 1, 1},
};

const ZnacenjeImena* znacenje(const QString& ime) {
  for (const ZnacenjeImena& z : kImena) {
    if (ime == QLatin1String(z.ime)) return &z;
  }
  return nullptr;
}

// Must name the same five operations that funkcija sends to agregat, since zbirni(),
// zbiroviPoRedovima() and TekuciZbirovi::uzmi recognise sums through it.
bool zbirnaFunkcija(Op op) {
  return op == Op::Sum || op == Op::Count || op == Op::Avg || op == Op::Min || op == Op::Max;
}

class Parser {
 public:
  explicit Parser(const QString& tekst) : m_t(tekst) {}

  // Parses the whole text or nothing: whatever is left after the outermost expression is an error,
  // so "1 2" fails at the 2. greska is written only on failure, so success shows in the returned
  // pointer.
  std::unique_ptr<Cvor> izraz(QString& greska) {
    auto koren = ili();
    preskociRazmake();
    if (m_greska.isEmpty() && m_i < m_t.size()) m_greska = QStringLiteral("višak teksta kod \"%1\"").arg(m_t.mid(m_i));
    if (!m_greska.isEmpty()) {
      greska = m_greska;
      return nullptr;
    }
    return koren;
  }

 private:
  void preskociRazmake() {
    while (m_i < m_t.size() && m_t[m_i].isSpace()) ++m_i;
  }
  // Matches in any letter case, and only as a whole word: in "Order" the letter after "Or" refuses
  // the match and m_i stays before the word.
  bool naKljucnojReci(const char* rec) {
    preskociRazmake();
    const QLatin1String r(rec);
    if (m_t.mid(m_i, r.size()).compare(r, Qt::CaseInsensitive) != 0) return false;
    const int posle = m_i + static_cast<int>(r.size());
    if (posle < m_t.size() && (m_t[posle].isLetterOrNumber() || m_t[posle] == u'_')) return false;
    m_i = posle;
    return true;
  }
  bool naZnaku(const char* znak) {
    preskociRazmake();
    const QLatin1String z(znak);
    if (m_t.mid(m_i, z.size()) != z) return false;
    m_i += static_cast<int>(z.size());
    return true;
  }
  std::unique_ptr<Cvor> binarni(const QString& op, std::unique_ptr<Cvor> a, std::unique_ptr<Cvor> b) {
    auto c = std::make_unique<Cvor>();
    c->vrsta = Cvor::Vrsta::Binarni;
    c->ime = op;
    c->op = znacenje(op)->op;
    c->deca.push_back(std::move(a));
    c->deca.push_back(std::move(b));
    return c;
  }
  // The loosest level. Precedence comes from which method calls which: Or, And, comparison, &, +
  // and -, * and /, then the unary operators, each binding tighter than the one before. Loops
  // build to the left, so 10 - 4 - 3 is (10 - 4) - 3 = 3.
  std::unique_ptr<Cvor> ili() {
    auto levo = i();
    while (m_greska.isEmpty() && naKljucnojReci("Or")) levo = binarni(QStringLiteral("Or"), std::move(levo), i());
    return levo;
  }
  std::unique_ptr<Cvor> i() {
    auto levo = poredjenje();
    while (m_greska.isEmpty() && naKljucnojReci("And"))
      levo = binarni(QStringLiteral("And"), std::move(levo), poredjenje());
    return levo;
  }
  std::unique_ptr<Cvor> poredjenje() {
    auto levo = spajanje();
    // Two-character signs come first: with < ahead of <=, the text a <= b would be read as a < and
    // then fail at the =.
    static const char* operatori[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (const char* op : operatori) {
      if (m_greska.isEmpty() && naZnaku(op)) return binarni(QLatin1String(op), std::move(levo), spajanje());
    }
    return levo;
  }
  // Looser than +, so "Ukupno " & 2 + 3 gives "Ukupno 5".
  std::unique_ptr<Cvor> spajanje() {
    auto levo = sabiranje();
    while (m_greska.isEmpty() && naZnaku("&")) levo = binarni(QStringLiteral("&"), std::move(levo), sabiranje());
    return levo;
  }
  std::unique_ptr<Cvor> sabiranje() {
    auto levo = mnozenje();
    while (m_greska.isEmpty()) {
      if (naZnaku("+"))
        levo = binarni(QStringLiteral("+"), std::move(levo), mnozenje());
      else if (naZnaku("-"))
        levo = binarni(QStringLiteral("-"), std::move(levo), mnozenje());
      else
        break;
    }
    return levo;
  }
  std::unique_ptr<Cvor> mnozenje() {
    auto levo = unarni();
    while (m_greska.isEmpty()) {
      if (naZnaku("*"))
        levo = binarni(QStringLiteral("*"), std::move(levo), unarni());
      else if (naZnaku("/"))
        levo = binarni(QStringLiteral("/"), std::move(levo), unarni());
      else
        break;
    }
    return levo;
  }
  // Calls itself for the operand, so signs may repeat: --5 is two nested Minus nodes. It binds
  // tighter than * and /, so -2 * 3 is (-2) * 3.
  std::unique_ptr<Cvor> unarni() {
    if (naZnaku("-")) {
      auto c = std::make_unique<Cvor>();
      c->vrsta = Cvor::Vrsta::Minus;
      c->deca.push_back(unarni());
      return c;
    }
    if (naKljucnojReci("Not")) {
      auto c = std::make_unique<Cvor>();
      c->vrsta = Cvor::Vrsta::Funkcija;
      c->ime = QStringLiteral("not");
      c->op = Op::Not;
      c->deca.push_back(unarni());
      return c;
    }
    return osnovni();
  }
  std::unique_ptr<Cvor> konstanta(QVariant v) {
    auto c = std::make_unique<Cvor>();
    c->konstanta = std::move(v);
    return c;
  }
  std::unique_ptr<Cvor> osnovni() {
    preskociRazmake();
    if (m_i >= m_t.size()) return greska(QStringLiteral("izraz se završava prerano"));
    const QChar c = m_t[m_i];
    if (c == u'(') {
      ++m_i;
      auto unutra = ili();
      if (!naZnaku(")")) return greska(QStringLiteral("nedostaje \")\""));
      return unutra;
    }
    if (c == u'"') {
      QString tekst;
      ++m_i;
      while (true) {
        if (m_i >= m_t.size()) return greska(QStringLiteral("tekst bez završnog navodnika"));
        if (m_t[m_i] == u'"') {
          if (m_i + 1 < m_t.size() && m_t[m_i + 1] == u'"') {
            tekst += u'"';
            m_i += 2;
            continue;
          }
          ++m_i;
          break;
        }
        tekst += m_t[m_i++];
      }
      return konstanta(tekst);
    }
    if (c.isDigit()) {
      const int pocetak = m_i;
      while (m_i < m_t.size() && (m_t[m_i].isDigit() || m_t[m_i] == u'.')) ++m_i;
      const QString broj = m_t.mid(pocetak, m_i - pocetak);
      if (!broj.contains(u'.')) {
        bool ok = false;
        const qlonglong v = broj.toLongLong(&ok);
        if (ok) return konstanta(v);
      }
      const auto iznos = Money::parse(broj);
      if (!iznos) return greska(QStringLiteral("neispravan broj \"%1\"").arg(broj));
      return konstanta(QVariant::fromValue(*iznos));
    }
    if (c == u'[') {
      // The name runs to the first ], so it may hold spaces or match a reserved word: [Page] is a
      // field, while Page alone is the page number.
      const int kraj = m_t.indexOf(u']', m_i);
      if (kraj < 0) return greska(QStringLiteral("nedostaje \"]\""));
      auto polje = std::make_unique<Cvor>();
      polje->vrsta = Cvor::Vrsta::Polje;
      polje->ime = m_t.mid(m_i + 1, kraj - m_i - 1).trimmed();
      m_i = kraj + 1;
      return polje;
    }
    if (c.isLetter() || c == u'_') {
      const int pocetak = m_i;
      while (m_i < m_t.size() && (m_t[m_i].isLetterOrNumber() || m_t[m_i] == u'_')) ++m_i;
      const QString ime = m_t.mid(pocetak, m_i - pocetak);
      const QString malo = ime.toLower();
      if (naZnaku("(")) {
        auto f = std::make_unique<Cvor>();
        f->vrsta = Cvor::Vrsta::Funkcija;
        f->ime = malo;
        preskociRazmake();
        if (!naZnaku(")")) {
          do {
            // The * of Count(*) becomes a Null constant, which bezArgumenta reads as no argument;
            // it is tried first because no expression can start with *.
            if (naZnaku("*"))
              f->deca.push_back(konstanta(QVariant()));
            else
              f->deca.push_back(ili());
          } while (m_greska.isEmpty() && naZnaku(","));
          if (!naZnaku(")")) return greska(QStringLiteral("nedostaje \")\" posle %1(").arg(ime));
        }
        const ZnacenjeImena* z = znacenje(malo);
        // Checking the counts here lets funkcija and uzmiRed index deca directly; an unknown name
        // and a wrong count give the same message.
        if (z == nullptr || z->op < Op::Sum || f->deca.size() < z->min || f->deca.size() > z->max)
          return greska(QStringLiteral("nepoznata funkcija %1").arg(ime));
        f->op = z->op;
        if (f->op == Op::Format && f->deca[1]->vrsta == Cvor::Vrsta::Konstanta)
          f->format = FormatPolja(f->deca[1]->konstanta.toString());
        return f;
      }
      if (malo == u"page" || malo == u"pages" || malo == u"date" || malo == u"now") {
        auto f = std::make_unique<Cvor>();
        f->vrsta = Cvor::Vrsta::Funkcija;
        f->ime = malo;
        f->op = znacenje(malo)->op;
        return f;
      }
      if (malo == u"true" || malo == u"false") return konstanta(malo == u"true");
      if (malo == u"null") return konstanta(QVariant());
      auto polje = std::make_unique<Cvor>();
      polje->vrsta = Cvor::Vrsta::Polje;
      polje->ime = ime;
      return polje;
    }
    return greska(QStringLiteral("neočekivan znak \"%1\"").arg(c));
  }
  // Keeps the first error only and jumps to the end of the text, so that loops and later matches
  // stop; the errors that this jump causes further up are ignored. Returns a Null constant so
  // callers never hold a null pointer.
  std::unique_ptr<Cvor> greska(const QString& opis) {
    if (m_greska.isEmpty()) m_greska = opis;
    m_i = static_cast<int>(m_t.size());
    return konstanta(QVariant());
  }

  const QString& m_t;
  int m_i = 0;
  QString m_greska;
};

// ---- Evaluation ---------------------------------------------------------

QVariant racunaj(const Cvor& c, const KontekstIzraza& k);

/// The value of a field node in the context's row, where the rows keep it;
/// its column is looked up once for the rows it is read from.
int kolonaPolja(const Cvor& c, const KontekstIzraza& k) {
  // The key is the address of the rows, compared but never followed. An expression read in turn
  // against two sets of rows looks the column up again at each switch. The write has no lock, so
  // threads must not evaluate one tree at the same time.
  if (c.podaciKesa != k.podaci) {
    c.podaciKesa = k.podaci;
    c.kolona = k.podaci->kolona(c.ime);
  }
  return c.kolona;
}

const QVariant& vrednostPolja(const Cvor& c, const KontekstIzraza& k) {
  static const QVariant prazna;
  if (k.podaci == nullptr) return prazna;
  return k.podaci->vrednost(k.red, kolonaPolja(c, k));
}

}  // namespace

/// A sum or count over the rows taken so far: Sum and Avg in fixed point,
/// whole numbers staying whole for Sum; the rows counted; the least or
/// greatest value.
struct TekuciZbirovi::Stanje {
  Money zbir;
  qlonglong celi = 0;
  bool samoCeli = true;
  bool preliv = false;  // the sum went past what an amount holds
  qlonglong n = 0;
  QVariant najbolja;
  int doReda = 0;  // the rows before this one have been taken
};

namespace {

using Stanje = TekuciZbirovi::Stanje;

bool bezArgumenta(const Cvor& c) {
  // A Null constant is how the parser writes *, so Count(*), Count() and Count(Null) all count
  // every row.
  return c.deca.empty() || (c.deca[0]->vrsta == Cvor::Vrsta::Konstanta && jePrazno(c.deca[0]->konstanta));
}

/// Takes the row of `redKontekst` into the sum or count `c`.
void uzmiRed(const Cvor& c, Stanje& s, const KontekstIzraza& redKontekst) {
  if (c.op == Op::Count) {
    if (bezArgumenta(c) || !jePrazno(racunaj(*c.deca[0], redKontekst))) ++s.n;
    return;
  }
  const QVariant v = racunaj(*c.deca[0], redKontekst);
  // Nulls are passed over, not taken as zero: Avg over 10, Null, 20 is 30 / 2 = 15.
  if (jePrazno(v)) return;
  if (c.op == Op::Min || c.op == Op::Max) {
    // Gives nothing while najbolja is still empty; the first value is then taken outright. An
    // equal value does not replace the one held.
    const auto poredak = uporedi(v, s.najbolja);
    if (jePrazno(s.najbolja) || (poredak && ((c.op == Op::Min && *poredak < 0) || (c.op == Op::Max && *poredak > 0))))
      s.najbolja = v;
    return;
  }
  const auto iznos = kaoIznos(v);
  if (!iznos || s.preliv) return;
  try {
    ++s.n;
    // Added before celi, so an amount overflow leaves the block before celi is touched. Over 1, 2
    // and 0,5 the third value clears samoCeli and Sum gives zbir, 3,5, not celi.
    s.zbir += *iznos;
    if (s.samoCeli && jeCeoBroj(v))
      s.celi += v.toLongLong();
    else
      s.samoCeli = false;
  } catch (const MoneyOverflow&) {
    s.preliv = true;
  }
}

QVariant vrednostZbira(const Cvor& c, const Stanje& s) {
  switch (c.op) {
    case Op::Count:
      return s.n;
    case Op::Min:
    case Op::Max:
      return s.najbolja;
    default:
      break;
  }
  if (s.preliv) return {};
  // Without any value samoCeli is still true, so an empty Sum is the whole number 0, while Avg
  // over nothing is Null.
  if (c.op == Op::Sum) return s.samoCeli ? QVariant(s.celi) : iznosKaoVrednost(s.zbir);
  if (s.n == 0) return {};
  try {
    return iznosKaoVrednost(s.zbir.divided(Money::fromUnits(s.n)));
  } catch (const MoneyOverflow&) {
    return {};
  }
}

/// Takes rows [od, doReda) of the context into `s`.
void uzmiRedove(const Cvor& c, Stanje& s, const KontekstIzraza& k, int od, int doReda) {
  // A copy in which only the row changes, so a sum inside the argument still covers the full
  // range: in Sum([a] / Sum([a])) each row is divided by the total.
  KontekstIzraza redKontekst = k;
  for (int r = od; r < doReda; ++r) {
    redKontekst.red = r;
    uzmiRed(c, s, redKontekst);
  }
}

QVariant agregat(const Cvor& c, const KontekstIzraza& k) {
  Stanje s;
  int od = k.od;
  // Over the rows from the first one on, what was taken of them stands for them.
  if (k.zbirovi != nullptr && k.od == 0) {
    const Stanje* uzeto = k.zbirovi->stanje(c);
    // Usable only when it holds no row past this range; otherwise the sum starts afresh from k.od.
    // With rows 0 to 99 taken and doReda at 120, only rows 100 to 119 are added, to a copy, so the
    // shared state stays as uzmi left it.
    if (uzeto != nullptr && uzeto->doReda <= k.doReda) {
      s = *uzeto;
      od = uzeto->doReda;
    }
  }
  uzmiRedove(c, s, k, od, k.doReda);
  return vrednostZbira(c, s);
}

QVariant funkcija(const Cvor& c, const KontekstIzraza& k) {
  // The functions handled here need no first argument worked out in advance: sums evaluate theirs
  // for each row, IIf only the branch it picks, and Page has none. A new function without
  // arguments belongs in this switch, since the code after it reads deca[0].
  switch (c.op) {
    case Op::Sum:
    case Op::Count:
    case Op::Avg:
    case Op::Min:
    case Op::Max:
      return agregat(c, k);
    case Op::Page:
      return static_cast<qlonglong>(k.strana);
    case Op::Pages:
      return kUkupnoStrana;
    case Op::Date:
      return QDate::currentDate();
    case Op::Now:
      return QDateTime::currentDateTime();
    case Op::Iif:
      return kaoLogicko(racunaj(*c.deca[0], k)) ? racunaj(*c.deca[1], k) : racunaj(*c.deca[2], k);
    case Op::Not:
      return !kaoLogicko(racunaj(*c.deca[0], k));
    default:
      break;
  }
  const QVariant a = racunaj(*c.deca[0], k);
  switch (c.op) {
    case Op::Format:
      if (c.format) return c.format->tekst(a);
      return formatirajVrednost(a, racunaj(*c.deca[1], k).toString());
    case Op::Slovima: {
      const auto iznos = kaoIznos(a);
      return iznos ? Slovima(*iznos) : QString();
    }
    case Op::UCase:
      return kaoTekst(a).toUpper();
    case Op::LCase:
      return kaoTekst(a).toLower();
    case Op::Trim:
      return kaoTekst(a).trimmed();
    case Op::Left:
      // QString::left takes a negative count as the whole text; the max turns it into an empty
      // one.
      return kaoTekst(a).left(std::max(0, static_cast<int>(racunaj(*c.deca[1], k).toLongLong())));
    case Op::Right:
      return kaoTekst(a).right(std::max(0, static_cast<int>(racunaj(*c.deca[1], k).toLongLong())));
    default:
      return {};
  }
}

bool aritmetickiOp(Op op) {
  return op == Op::Plus || op == Op::Oduzmi || op == Op::Puta || op == Op::Podeli;
}

/// The number of a node for the arithmetic above it: fields and the terms
/// of a chain are read as numbers straight away, IIf picks its branch as one.
Broj racunajBroj(const Cvor& c, const KontekstIzraza& k) {
  switch (c.vrsta) {
    case Cvor::Vrsta::Polje:
      // A number the rows keep as its digits is read as one, without its value.
      if (k.podaci != nullptr) {
        const int kolona = kolonaPolja(c, k);
        if (const std::optional<qint64> ceo = k.podaci->ceo(k.red, kolona)) return {Broj::Vrsta::Ceo, *ceo, {}};
        if (const std::optional<Money> iznos = k.podaci->iznos(k.red, kolona)) return {Broj::Vrsta::Iznos, 0, *iznos};
      }
      return Broj::izVrednosti(vrednostPolja(c, k));
    case Cvor::Vrsta::Konstanta:
      return Broj::izVrednosti(c.konstanta);
    case Cvor::Vrsta::Minus:
      // As 0 - x, by the same rule of overflow: the least whole number has no opposite.
      return aritmetika(Op::Oduzmi, Broj{Broj::Vrsta::Ceo, 0, {}}, racunajBroj(*c.deca[0], k));
    case Cvor::Vrsta::Binarni:
      // Arithmetic must be answered here and never reach the racunaj call at the end: racunaj
      // sends such nodes back to this function, and the two would call each other without end.
      if (aritmetickiOp(c.op)) return aritmetika(c.op, racunajBroj(*c.deca[0], k), racunajBroj(*c.deca[1], k));
      break;
    case Cvor::Vrsta::Funkcija:
      if (c.op == Op::Iif)
        return kaoLogicko(racunaj(*c.deca[0], k)) ? racunajBroj(*c.deca[1], k) : racunajBroj(*c.deca[2], k);
      break;
  }
  return Broj::izVrednosti(racunaj(c, k));
}

/// Appends the text of a value as & joins it.
void dodajKaoTekst(const QVariant& v, QString& izlaz) {
  // A text is appended without copying it first. Anything else takes the default format, so an
  // amount of 1234.5 adds "1234,50" and a Null adds nothing.
  if (v.metaType().id() == QMetaType::QString)
    izlaz += *static_cast<const QString*>(v.constData());
  else
    izlaz += kaoTekst(v);
}

/// Appends the text of a node to `izlaz`: a chain of & writes every part
/// into the one text, with no text made for each step of the chain.
void dodajTekst(const Cvor& c, const KontekstIzraza& k, QString& izlaz) {
  if (c.vrsta == Cvor::Vrsta::Binarni && c.op == Op::Spoji) {
    dodajTekst(*c.deca[0], k, izlaz);
    dodajTekst(*c.deca[1], k, izlaz);
  } else if (c.vrsta == Cvor::Vrsta::Konstanta) {
    dodajKaoTekst(c.konstanta, izlaz);
  } else if (c.vrsta == Cvor::Vrsta::Polje) {
    dodajKaoTekst(vrednostPolja(c, k), izlaz);
  } else if (c.vrsta == Cvor::Vrsta::Funkcija && c.op == Op::Format && c.format) {
    izlaz += c.format->tekst(racunaj(*c.deca[0], k));
  } else {
    // Never gets an & node, which racunaj would hand straight back to this function.
    dodajKaoTekst(racunaj(c, k), izlaz);
  }
}

QVariant racunaj(const Cvor& c, const KontekstIzraza& k) {
  switch (c.vrsta) {
    case Cvor::Vrsta::Konstanta:
      return c.konstanta;
    case Cvor::Vrsta::Polje:
      return vrednostPolja(c, k);
    case Cvor::Vrsta::Funkcija:
      return funkcija(c, k);
    case Cvor::Vrsta::Minus:
      return racunajBroj(c, k).vrednost();
    case Cvor::Vrsta::Binarni: {
      // Stops at the first operand that decides, and gives a Bool even when an operand is Null,
      // which counts as false.
      if (c.op == Op::And) return kaoLogicko(racunaj(*c.deca[0], k)) && kaoLogicko(racunaj(*c.deca[1], k));
      if (c.op == Op::Or) return kaoLogicko(racunaj(*c.deca[0], k)) || kaoLogicko(racunaj(*c.deca[1], k));
      if (aritmetickiOp(c.op)) return racunajBroj(c, k).vrednost();
      if (c.op == Op::Spoji) {
        // Room for a line of a page at once, rather than growing part by part.
        QString tekst;
        tekst.reserve(64);
        dodajTekst(c, k, tekst);
        return tekst;
      }
      const QVariant a = racunaj(*c.deca[0], k);
      const QVariant b = racunaj(*c.deca[1], k);
      const auto p = uporedi(a, b);
      // Any comparison with a Null is false, <> and Null = Null included.
      if (!p) return false;
      switch (c.op) {
        case Op::Jednako:
          return *p == 0;
        case Op::Razlicito:
          return *p != 0;
        case Op::Manje:
          return *p < 0;
        case Op::Vece:
          return *p > 0;
        case Op::ManjeIliJednako:
          return *p <= 0;
        default:
          return *p >= 0;
      }
    }
  }
  return {};
}

}  // namespace

int uporediVrednosti(const QVariant& a, const QVariant& b) {
  // Unlike uporedi, gives nulls a place, first and equal to one another, so that a sort has an
  // answer for every pair.
  const bool aPrazno = jePrazno(a), bPrazno = jePrazno(b);
  if (aPrazno || bPrazno) return aPrazno == bPrazno ? 0 : (aPrazno ? -1 : 1);
  return uporedi(a, b).value_or(0);
}

IzrazIzvestaja::~IzrazIzvestaja() = default;

std::shared_ptr<const IzrazIzvestaja> IzrazIzvestaja::prevedi(const QString& tekst, QString& greska) {
  Parser parser(tekst);
  auto koren = parser.izraz(greska);
  if (!koren) return nullptr;
  std::shared_ptr<IzrazIzvestaja> izraz(new IzrazIzvestaja);
  izraz->m_tekst = tekst;
  izraz->m_koren = std::move(koren);
  return izraz;
}

QVariant IzrazIzvestaja::izracunaj(const KontekstIzraza& kontekst) const {
  return racunaj(*m_koren, kontekst);
}

const QVariant* IzrazIzvestaja::samoPolje(const KontekstIzraza& kontekst) const {
  // Brackets leave no node, so ([a]) still counts as a lone field. Without rows the pointer leads
  // to an empty value, not to nullptr.
  return m_koren->vrsta == Cvor::Vrsta::Polje ? &vrednostPolja(*m_koren, kontekst) : nullptr;
}

std::optional<Money> IzrazIzvestaja::iznosPolja(const KontekstIzraza& kontekst) const {
  if (m_koren->vrsta != Cvor::Vrsta::Polje || kontekst.podaci == nullptr) return std::nullopt;
  return kontekst.podaci->iznos(kontekst.red, kolonaPolja(*m_koren, kontekst));
}

namespace {

bool imaZbir(const Cvor& c) {
  if (c.vrsta == Cvor::Vrsta::Funkcija && zbirnaFunkcija(c.op)) return true;
  return std::any_of(c.deca.begin(), c.deca.end(), [](const auto& d) { return imaZbir(*d); });
}

}  // namespace

bool IzrazIzvestaja::zbirni() const {
  return imaZbir(*m_koren);
}

namespace {

bool citaStranuCvor(const Cvor& c) {
  // Pages is left out, as it evaluates to the same constant on every page; citaStranice below
  // counts both.
  if (c.vrsta == Cvor::Vrsta::Funkcija && c.op == Op::Page) return true;
  return std::any_of(c.deca.begin(), c.deca.end(), [](const auto& d) { return citaStranuCvor(*d); });
}

}  // namespace

bool IzrazIzvestaja::citaStranu() const {
  return citaStranuCvor(*m_koren);
}

namespace {

bool citaStranice(const Cvor& c) {
  if (c.vrsta == Cvor::Vrsta::Funkcija && (c.op == Op::Page || c.op == Op::Pages)) return true;
  return std::any_of(c.deca.begin(), c.deca.end(), [](const auto& d) { return citaStranice(*d); });
}

bool zbiroviPoRedovimaCvora(const Cvor& c) {
  // Running totals evaluate the argument once per row, in advance and without the caller's page.
  // An inner sum would depend on a range that still grows, and a page number on where the report
  // stands, so either one rules the whole expression out. An expression with no sums passes.
  if (c.vrsta == Cvor::Vrsta::Funkcija && zbirnaFunkcija(c.op))
    return std::none_of(c.deca.begin(), c.deca.end(), [](const auto& d) { return imaZbir(*d) || citaStranice(*d); });
  return std::all_of(c.deca.begin(), c.deca.end(), [](const auto& d) { return zbiroviPoRedovimaCvora(*d); });
}

/// Calls `f` with every sum or count of the tree, those inside one left out.
template <class F>
void zaSvakiZbir(const Cvor& c, F&& f) {
  // An inner sum gets no state of its own: the outer one works it out while evaluating its
  // argument.
  if (c.vrsta == Cvor::Vrsta::Funkcija && zbirnaFunkcija(c.op)) {
    f(c);
    return;
  }
  for (const auto& d : c.deca) zaSvakiZbir(*d, f);
}

}  // namespace

bool IzrazIzvestaja::zbiroviPoRedovima() const {
  return zbiroviPoRedovimaCvora(*m_koren);
}

TekuciZbirovi::TekuciZbirovi() = default;
TekuciZbirovi::~TekuciZbirovi() = default;

// Takes the rows before doReda into every outer sum of the expression. Call it with a growing
// bound: after 50 and then 80, the second call takes only rows 50 to 79, and a call with 60 after
// that changes nothing.
void TekuciZbirovi::uzmi(const IzrazIzvestaja& izraz, const PodaciIzvestaja& podaci, int doReda) {
  zaSvakiZbir(*izraz.m_koren, [&](const Cvor& c) {
    // Keyed by the node's address, so the expression has to live as long as these totals are used
    // with it. The rows are not part of the key: one TekuciZbirovi serves one set of rows.
    std::unique_ptr<Stanje>& s = m_stanja[&c];
    if (!s) s = std::make_unique<Stanje>();
    if (s->doReda >= doReda) return;
    uzmiRedove(c, *s, KontekstIzraza{&podaci, -1, 0, doReda, 1}, s->doReda, doReda);
    s->doReda = doReda;
  });
}

const TekuciZbirovi::Stanje* TekuciZbirovi::stanje(const IzrazIzvestaja::Cvor& cvor) const {
  const auto s = m_stanja.find(&cvor);
  return s != m_stanja.end() ? s->second.get() : nullptr;
}

namespace {

void dodajPoljaCvora(const Cvor& c, QSet<QString>& imena) {
  // Lower case makes [Naziv] and [naziv] one entry. Fields in both branches of IIf and inside sums
  // are included, whichever of them an evaluation would read.
  if (c.vrsta == Cvor::Vrsta::Polje) imena.insert(c.ime.toLower());
  for (const auto& d : c.deca) dodajPoljaCvora(*d, imena);
}

}  // namespace

void IzrazIzvestaja::dodajPolja(QSet<QString>& imena) const {
  dodajPoljaCvora(*m_koren, imena);
}

}  // namespace orsek
