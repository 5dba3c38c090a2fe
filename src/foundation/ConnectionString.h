#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace orsek {

/// The kind of a database (`gTipKonekcije`): the numbers are the ones kept in
/// settings and passed to the dialect helpers.
enum class DbKind : int {
  Embedded = 1,  ///< an SQLite file per company (the default)
  Odbc = 2,      ///< an ODBC data source through unixODBC
  Server = 3,    ///< a PostgreSQL database
};

/// A connection string in the `key=value;` form kept in settings
/// ("Provider=PostgreSQL;Data Source=host,5432;Initial Catalog=plata;User ID=ana").
/// Keys compare without regard to case and keep their order; a value that holds
/// a ';' may be written in double quotes.
class ConnectionString {
 public:
  ConnectionString() = default;
  /// Parses the text; pieces without '=' are ignored.
  explicit ConnectionString(const QString& text);

  /// The value of the first key of that name (any of the aliases), or empty text.
  QString value(const QString& key) const;
  bool contains(const QString& key) const;
  /// Sets the key, replacing an existing one of the same name.
  void setValue(const QString& key, const QString& value);
  void remove(const QString& key);

  /// The database kind the string addresses, from its provider or its form.
  DbKind kind() const;

  /// The file of an embedded database ("Data Source").
  QString dataSource() const { return value(QStringLiteral("Data Source")); }
  /// The server's host and port ("Data Source" of host, host:port or host,port;
  /// a "Port" key wins). Port 0 means the driver's default.
  QString host() const;
  int port() const;
  /// The database on the server ("Initial Catalog" or "Database").
  QString catalog() const;
  /// The user ("User ID", "UID" or "User").
  QString user() const;
  /// A password given in the string, if any. It is never written back by
  /// toString(), so it never reaches a settings file, a log or a report.
  QString password() const;

  /// How the connection to the server is encrypted ("SSL Mode" or "sslmode"),
  /// as written; empty when the string names none. TlsVezeServera decides
  /// what a connection goes with.
  QString sslMode() const;

  /// Whether any key of the string holds a password (JeKljucLozinke).
  bool hasPassword() const;

  /// The text form, without any password.
  QString toString() const;

 private:
  int indexOf(const QString& key) const;
  QList<QPair<QString, QString>> m_items;
};

/// Whether a key of a connection string holds a password: "PWD" or any key
/// beginning with "PASS", in any letter case.
bool JeKljucLozinke(const QString& kljuc);

/// A connection text as it may be kept in a settings file, written to a log or
/// passed on a command line: unchanged when it holds no password, else its
/// text form without the password.
QString BezLozinke(const QString& konekcija);

}  // namespace orsek
