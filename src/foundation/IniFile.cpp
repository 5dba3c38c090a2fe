#include "foundation/IniFile.h"

#include "foundation/CeoFajl.h"
#include "foundation/KodnaStrana.h"
#include "foundation/Napredak.h"
#include "foundation/PravaPristupa.h"
#include "foundation/ProzoriTemelja.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QThread>

#include <memory>

namespace orsek {
namespace {

// The name of a section header line ("[Name]"), or nullopt for other lines.
std::optional<QString> headerName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line, or nullopt.
std::optional<QString> keyName(const QString& line) {
  if (isComment(line)) return std::nullopt;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq <= 0) return std::nullopt;
  return line.left(eq).trimmed();
}

// How long a write waits for the lock before the window says what it waits for.
constexpr std::chrono::milliseconds kTihoCekanje{250};

// Whether this thread draws the program's windows, so that a wait on it has
// to keep them painted.
bool naNitiProzora() {
  const QCoreApplication* program = QCoreApplication::instance();
  return program != nullptr && QThread::currentThread() == program->thread() && DostupniProzori().cekanje;
}

// Takes the lock of a settings file, waiting at most `wait`. QLockFile's own
// wait doubles its pause up to seconds; a write holds the lock for
// milliseconds, so short pauses of varying length give a waiting process its
// turn among others that write key after key. On the window's thread a wait
// longer than a moment shows a busy bar naming the file and keeps the windows
// painted between the pauses (the user's input waits until the write is done).
bool takeLock(QLockFile& lock, std::chrono::milliseconds wait, QString& error) {
  const QDeadlineTimer deadline(wait);
  const QDeadlineTimer tiho(kTihoCekanje);
  // The settings file by name: the user knows whose write is being waited for.
  const QString fajl = lock.fileName().chopped(5);
  std::unique_ptr<Napredak> cekanje;
  for (;;) {
    if (lock.tryLock(0)) return true;
    if (lock.error() != QLockFile::LockFailedError) {
      error = NemaMestaNaDisku(QFileInfo(fajl).absolutePath())
                  ? QStringLiteral("Podešavanja se ne mogu upisati u fajl %1: nema prostora na disku.").arg(fajl)
                  : QStringLiteral("Fajl za zakljucavanje ne moze da se napravi: ") + lock.fileName();
      return false;
    }
    const qint64 sekundi = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
    if (deadline.hasExpired()) {
      error = QStringLiteral(
                  "Podesavanja u fajlu %1 upravo upisuje drugi program ili racunar; posle %2 s cekanja "
                  "upis nije uradjen.")
                  .arg(fajl)
                  .arg(sekundi);
      return false;
    }
    if (!cekanje && tiho.hasExpired() && naNitiProzora()) {
      cekanje = DostupniProzori().cekanje(QStringLiteral("Čeka se da drugi program ili računar završi upis "
                                                         "podešavanja u fajl %1 (najduže %2 s).")
                                              .arg(fajl)
                                              .arg(sekundi));
    }
    QThread::msleep(QRandomGenerator::global()->bounded(2, 12));
    if (cekanje && DostupniProzori().korak) DostupniProzori().korak();
  }
}

}  // namespace

bool IniFile::load(const QString& path) {
  m_lines.clear();
  m_error.clear();
  m_encoding = Encoding::Utf8;
  m_crlf = false;
  // A link whose file is not made yet names new settings, like a missing file.
  if (!QFileInfo::exists(StvarnaPutanja(path))) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    m_error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) {
    // Not UTF-8: the Windows program kept its settings in the Central
    // European code page. Read as UTF-8, every Č, Š, Ž and Đ would become a
    // replacement character, and the next save would write those.
    const std::optional<QString> cp1250 = izWindows1250(bytes);
    if (!cp1250) {
      m_error = QStringLiteral("Fajl nije zapisan ni u UTF-8 ni u kodnoj strani Windows-1250.");
      return false;
    }
    text = *cp1250;
    m_encoding = Encoding::Windows1250;
  }
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  m_crlf = text.contains(QStringLiteral("\r\n"));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_lines = text.split(QLatin1Char('\n'));
  if (!m_lines.isEmpty() && m_lines.back().isEmpty()) m_lines.removeLast();
  return true;
}

bool IniFile::save(const QString& path) {
  m_error.clear();
  const QString lineEnd = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text = m_lines.join(lineEnd);
  if (!m_lines.isEmpty()) text += lineEnd;
  QByteArray bytes;
  if (m_encoding == Encoding::Windows1250) {
    QString missing;
    const std::optional<QByteArray> cp1250 = uWindows1250(text, &missing);
    if (!cp1250) {
      m_error =
          QStringLiteral("Znak \"%1\" ne postoji u kodnoj strani Windows-1250 u kojoj je fajl zapisan.").arg(missing);
      return false;
    }
    bytes = *cp1250;
  } else {
    bytes = text.toUtf8();
  }
  NapraviFolderVlasnika(QFileInfo(path).absolutePath());
  // Settings files may be shared with other users: a rewritten file keeps
  // the rights it had.
  m_error = SnimiCeoFajl(path, bytes, CeoFajl::Prava::KaoPostojeci);
  return m_error.isEmpty();
}

bool IniFile::writeKey(const QString& path, const QString& section, const QString& key, const QString& value,
                       std::chrono::milliseconds lockWait) {
  m_error.clear();
  if (!acceptsEntry(section, key, value)) {
    m_error = QStringLiteral("Neispravna sekcija, kljuc ili vrednost.");
    return false;
  }
  // Another process may have written the file since this one read it: the
  // change goes into the file as it is now, under its lock, so that no write
  // of another process is lost.
  NapraviFolderVlasnika(QFileInfo(path).absolutePath());
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!takeLock(lock, lockWait, m_error)) return false;
  if (!load(path)) return false;
  setValue(section, key, value);
  return save(path);
}

bool IniFile::acceptsEntry(const QString& section, const QString& key, const QString& value) {
  auto hasBreak = [](const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
  };
  return !hasBreak(section) && !hasBreak(key) && !hasBreak(value) && !key.contains(QLatin1Char('=')) &&
         !section.contains(QLatin1Char(']')) && !key.trimmed().isEmpty() && !section.trimmed().isEmpty();
}

int IniFile::sectionLine(const QString& section) const {
  for (int i = 0; i < m_lines.size(); ++i) {
    const auto name = headerName(m_lines[i]);
    if (name && name->compare(section, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

int IniFile::sectionEnd(int headerLine) const {
  int i = headerLine + 1;
  while (i < m_lines.size() && !headerName(m_lines[i])) ++i;
  return i;
}

int IniFile::keyLine(int headerLine, const QString& key) const {
  const int end = sectionEnd(headerLine);
  for (int i = headerLine + 1; i < end; ++i) {
    const auto name = keyName(m_lines[i]);
    if (name && name->compare(key, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
  const int header = sectionLine(section);
  if (header < 0) return std::nullopt;
  const int line = keyLine(header, key);
  if (line < 0) return std::nullopt;
  const QString& text = m_lines[line];
  QString v = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
  if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) v = v.mid(1, v.size() - 2);
  return v;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  if (!acceptsEntry(section, key, value)) return false;
  const QString entry = key + QLatin1Char('=') + value;
  int header = sectionLine(section);
  if (header < 0) {
    if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty()) m_lines.append(QString());
    m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
    m_lines.append(entry);
    return true;
  }
  const int line = keyLine(header, key);
  if (line >= 0) {
    m_lines[line] = entry;
    return true;
  }
  // After the section's last non-blank line, so a blank separator stays below it.
  int insertAt = sectionEnd(header);
  while (insertAt > header + 1 && m_lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
  m_lines.insert(insertAt, entry);
  return true;
}

QStringList IniFile::sections() const {
  QStringList names;
  for (const QString& line : m_lines) {
    if (const auto name = headerName(line)) names << *name;
  }
  return names;
}

}  // namespace orsek
