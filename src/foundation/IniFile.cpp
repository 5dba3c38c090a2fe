#include "foundation/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

}  // namespace

bool IniFile::load(const QString& path) {
  m_lines.clear();
  m_error.clear();
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    m_error = file.errorString();
    return false;
  }
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_lines = text.split(QLatin1Char('\n'));
  if (!m_lines.isEmpty() && m_lines.back().isEmpty()) m_lines.removeLast();
  return true;
}

bool IniFile::save(const QString& path) {
  m_error.clear();
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    m_error = file.errorString();
    return false;
  }
  QString text = m_lines.join(QLatin1Char('\n'));
  if (!m_lines.isEmpty()) text += QLatin1Char('\n');
  const QByteArray bytes = text.toUtf8();
  // A write that stops part-way (a full disk, a size limit) must never be
  // committed: it would replace the file by its first part. Qt reports it
  // neither from a short direct write nor from the flush inside commit(), so
  // count the bytes and flush before committing.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    m_error = file.error() != QFileDevice::NoError
                  ? file.errorString()
                  : QStringLiteral("Fajl nije upisan do kraja (nema mesta na disku?).");
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    m_error = file.errorString();
    return false;
  }
  return true;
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
  auto hasBreak = [](const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
  };
  if (hasBreak(section) || hasBreak(key) || hasBreak(value) || key.contains(QLatin1Char('=')) ||
      section.contains(QLatin1Char(']')) || key.trimmed().isEmpty() || section.trimmed().isEmpty())
    return false;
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
