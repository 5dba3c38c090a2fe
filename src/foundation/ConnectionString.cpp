/*
 * Holds a connection text as an ordered list of key and value pairs and answers questions about
 * it. The constructor cuts the text at semicolons and passes each usable piece to setValue, which
 * keeps one entry per key whatever its letter case. The kind, host, port and names are worked out
 * from that list at each call, so a later setValue or remove shows at once. toString joins the
 * list back into text, leaving out the password keys.
 */
#include "foundation/ConnectionString.h"

#include <QRegularExpression>

namespace orsek {
namespace {

bool isPasswordKey(const QString& key) {
  return JeKljucLozinke(key);
}

// Splits at ';' outside double quotes.
QStringList splitPieces(const QString& text) {
  QStringList pieces;
  QString current;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('"')) {
      // The quotes stay in the piece, since unquote strips them later: A="x;y";B=1 splits into
      // A="x;y" and B=1.
      quoted = !quoted;
      current += c;
    } else if (c == QLatin1Char(';') && !quoted) {
      pieces << current;
      current.clear();
    } else {
      current += c;
    }
  }
  // The last piece needs no closing semicolon. A text that does end with one adds an empty piece
  // here, which the constructor skips.
  pieces << current;
  return pieces;
}

QString unquote(const QString& value) {
  // The length check matters for a lone quote, which both starts and ends with the same character.
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    return value.mid(1, value.size() - 2);
  return value;
}

}  // namespace

ConnectionString::ConnectionString(const QString& text) {
  for (const QString& piece : splitPieces(text)) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    // Covers a missing '=' (-1) and a missing key (0). Only the first '=' splits, so a value may
    // contain others.
    if (eq <= 0) continue;
    const QString key = piece.left(eq).trimmed();
    if (key.isEmpty()) continue;
    // Trimming comes before unquoting, so blanks inside the quotes survive. For a repeated key the
    // last value wins but keeps the first one's place.
    setValue(key, unquote(piece.mid(eq + 1).trimmed()));
  }
}

int ConnectionString::indexOf(const QString& key) const {
  for (int i = 0; i < m_items.size(); ++i) {
    if (m_items[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString ConnectionString::value(const QString& key) const {
  const int i = indexOf(key);
  return i < 0 ? QString() : m_items[i].second;
}

bool ConnectionString::contains(const QString& key) const {
  return indexOf(key) >= 0;
}

void ConnectionString::setValue(const QString& key, const QString& value) {
  const int i = indexOf(key);
  if (i < 0) {
    m_items.append({key, value});
  } else {
    m_items[i].second = value;
  }
}

void ConnectionString::remove(const QString& key) {
  const int i = indexOf(key);
  if (i >= 0) m_items.removeAt(i);
}

// The order of the tests decides: a recognised provider wins over a DSN or Driver key, and those
// win over a catalog name. With none of these the result is Embedded.
DbKind ConnectionString::kind() const {
  const QString provider = value(QStringLiteral("Provider")).toLower();
  if (provider.contains(QLatin1String("sqlite")) || provider.contains(QLatin1String("jet"))) return DbKind::Embedded;
  if (provider.contains(QLatin1String("postgres")) || provider.contains(QLatin1String("pgsql")) ||
      provider.startsWith(QLatin1String("sqloledb")) || provider.startsWith(QLatin1String("sqlncli")) ||
      provider.startsWith(QLatin1String("msoledbsql")))
    return DbKind::Server;
  if (provider.contains(QLatin1String("msdasql")) || provider.contains(QLatin1String("odbc")) ||
      contains(QStringLiteral("DSN")) || contains(QStringLiteral("Driver")))
    return DbKind::Odbc;
  if (!catalog().isEmpty()) return DbKind::Server;
  return DbKind::Embedded;
}

QString ConnectionString::host() const {
  QString source = dataSource();
  const qsizetype sep = source.indexOf(QRegularExpression(QStringLiteral("[,:]")));
  return sep < 0 ? source : source.left(sep);
}

int ConnectionString::port() const {
  const QString explicitPort = value(QStringLiteral("Port"));
  // Text that is not a number gives 0, the same as no port at all. Without this key, "host,5432"
  // is cut at index 4 and yields 5432.
  if (!explicitPort.isEmpty()) return explicitPort.toInt();
  const QString source = dataSource();
  const qsizetype sep = source.indexOf(QRegularExpression(QStringLiteral("[,:]")));
  return sep < 0 ? 0 : source.mid(sep + 1).trimmed().toInt();
}

QString ConnectionString::catalog() const {
  const QString c = value(QStringLiteral("Initial Catalog"));
  return c.isEmpty() ? value(QStringLiteral("Database")) : c;
}

QString ConnectionString::user() const {
  for (const char* key : {"User ID", "UID", "User"}) {
    const QString u = value(QLatin1String(key));
    if (!u.isEmpty()) return u;
  }
  return {};
}

QString ConnectionString::password() const {
  const QString p = value(QStringLiteral("Password"));
  return p.isEmpty() ? value(QStringLiteral("PWD")) : p;
}

QString ConnectionString::sslMode() const {
  const QString m = value(QStringLiteral("SSL Mode")).trimmed();
  return m.isEmpty() ? value(QStringLiteral("sslmode")).trimmed() : m;
}

bool ConnectionString::hasPassword() const {
  for (const auto& item : m_items)
    if (isPasswordKey(item.first)) return true;
  return false;
}

QString ConnectionString::toString() const {
  QStringList parts;
  for (const auto& [key, value] : m_items) {
    if (isPasswordKey(key)) continue;
    // A bare semicolon would split the value when the text is parsed again.
    const bool needsQuotes = value.contains(QLatin1Char(';'));
    parts << key + QLatin1Char('=') + (needsQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value);
  }
  return parts.join(QLatin1Char(';'));
}

bool JeKljucLozinke(const QString& kljuc) {
  const QString k = kljuc.trimmed();
  return k.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
         k.startsWith(QLatin1String("PASS"), Qt::CaseInsensitive);
}

QString BezLozinke(const QString& konekcija) {
  // Rebuilding normalises the text, dropping blanks around keys and pieces without '=', so it is
  // done only when a password must go.
  const ConnectionString delovi(konekcija);
  return delovi.hasPassword() ? delovi.toString() : konekcija;
}

}  // namespace orsek
