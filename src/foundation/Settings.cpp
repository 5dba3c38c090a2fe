#include "foundation/Settings.h"

#include "foundation/CeoFajl.h"
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/PravaPristupa.h"
#include "foundation/RadnaBaza.h"
#include "foundation/SistemskaBaza.h"
#include "foundation/SqlDialect.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace orsek {
namespace {

const QString kShared = QStringLiteral("vrk");

enum class Mode { Get, Write, Other };

Mode modeOf(const QString& mod) {
  const QString upper = mod.toUpper();
  if (upper == QLatin1String("GET")) return Mode::Get;
  if (upper == QLatin1String("WRITE")) return Mode::Write;
  return Mode::Other;
}

// The first of the in-band answers to a malformed call, or empty text.
QString checkArguments(const QString& mod, const QString& sekcija, const QString& kljuc) {
  if (mod.isEmpty()) return IniOdgovor::PogresanMod;
  if (sekcija.isEmpty()) return IniOdgovor::PogresnoImeSekcije;
  if (kljuc.isEmpty()) return IniOdgovor::PogresnaVrednostKljuca;
  return {};
}

QString asText(const QVariant& vrednost) {
  if (!vrednost.isValid() || vrednost.isNull()) return {};
  if (vrednost.metaType().id() == QMetaType::Bool)
    return vrednost.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (vrednost.metaType() == QMetaType::fromType<Money>()) return vrednost.value<Money>().toSqlText();
  return vrednost.toString();
}

// The failures not yet taken by the window that tells them.
QStringList& neprijavljene() {
  static QStringList greske;
  return greske;
}

// A file that cannot be read fails every read and write of it alike: the
// user is told once, not at every key, until the file changes.
void reportFileFailure(const QString& path, const QString& razlog) {
  static QSet<QString> receno;
  const QFileInfo fajl(path);
  const QString kljuc = path + QLatin1Char('\n') + razlog + QLatin1Char('\n') + QString::number(fajl.size()) +
                        QLatin1Char('\n') + QString::number(fajl.lastModified().toMSecsSinceEpoch());
  if (receno.contains(kljuc)) return;
  receno.insert(kljuc);
  neprijavljene() << QStringLiteral("Greska u ocitavanju inicijalnog fajla \n") + path + QStringLiteral(": ") + razlog;
}

// The files read while a JednoCitanjePodesavanja lives on this thread, by path.
thread_local std::optional<QHash<QString, IniFile>> tProcitani;

// The file at `path` as read now, or as first read while a
// JednoCitanjePodesavanja lives; nullptr when it could not be read (the user
// has been told).
const IniFile* procitajFajl(const QString& path, IniFile& ovaj) {
  if (tProcitani)
    if (const auto procitan = tProcitani->constFind(path); procitan != tProcitani->constEnd()) return &*procitan;
  if (!ovaj.load(path)) {
    reportFileFailure(path, ovaj.errorString());
    return nullptr;
  }
  if (tProcitani) return &*tProcitani->insert(path, ovaj);
  return &ovaj;
}

// GET or WRITE on one settings file; the shared rules of IniVrk and LokalIni.
// nullopt when the file could not be read or written (the user has been told).
std::optional<QString> fileGetOrWrite(Mode mode, const QString& path, const QString& sekcija, const QString& kljuc,
                                      const QVariant& vrednost, const QString& podrazumevano) {
  IniFile ini;
  if (mode == Mode::Write) {
    // Other workstations write the same file: the key goes in under the
    // file's lock, into the file as it is at that moment.
    const QString text = asText(vrednost);
    if (text.isEmpty() || !IniFile::acceptsEntry(sekcija, kljuc, text)) return IniOdgovor::ErrorKeyValue;
    if (tProcitani) tProcitani->remove(path);
    if (!ini.writeKey(path, sekcija, kljuc, text)) {
      reportFileFailure(path, ini.errorString());
      return std::nullopt;
    }
    return QString();
  }
  const IniFile* procitan = procitajFajl(path, ini);
  if (procitan == nullptr) return std::nullopt;
  const QString stored = procitan->value(sekcija, kljuc).value_or(QString());
  return stored.isEmpty() ? podrazumevano : stored;
}

// Rows of table Ini are matched without regard to case, as the settings files are.
bool matches(const RecordView& row, const QString& konfiguracija, const QString& sekcija, const QString& kljuc) {
  return row.value(u"Konfiguracija").toString().compare(konfiguracija, Qt::CaseInsensitive) == 0 &&
         row.value(u"Sekcija").toString().compare(sekcija, Qt::CaseInsensitive) == 0 &&
         row.value(u"Kljuc").toString().compare(kljuc, Qt::CaseInsensitive) == 0;
}

bool loadIniTable() {
  if (gRsIni && gRsIni->isOpen()) return true;
  OtvoriSistemskuBazu();
  if (!gSysKonekcija) return false;
  auto rs = std::make_unique<Recordset>();
  if (!rs->open(*gSysKonekcija, QStringLiteral("SELECT Konfiguracija, Sekcija, Kljuc, Vrednost FROM Ini "
                                               "ORDER BY Konfiguracija, Sekcija, Kljuc"))) {
    return false;
  }
  rs->setUpdateTarget(QStringLiteral("Ini"),
                      {QStringLiteral("Konfiguracija"), QStringLiteral("Sekcija"), QStringLiteral("Kljuc")});
  gRsIni = std::move(rs);
  return true;
}

// Between calls the copy of the table holds no connection, and the system
// database is closed again.
void releaseIniTable() {
  if (gRsIni) gRsIni->setConnection(nullptr);
  ZatvoriKonekciju(gSysKonekcija);
}

// Writes one row of table Ini for a configuration; returns the value stored
// before (empty for a new row), or "#GREŠKA#".
QString writeIniRow(const QString& konfiguracija, const QString& sekcija, const QString& kljuc,
                    const QString& vrednost) {
  OtvoriSistemskuBazu();
  if (!gSysKonekcija) return IniOdgovor::Greska;
  gRsIni->setConnection(gSysKonekcija.get());
  gRsIni->clearFilter();
  if (gRsIni->find([&](const RecordView& row) { return matches(row, konfiguracija, sekcija, kljuc); })) {
    // A setting takes the last write: a value written elsewhere since the
    // table was read is what the copy holds after a refused write, and the
    // write goes again over it.
    for (int pokusaj = 0; pokusaj < 2; ++pokusaj) {
      const QString before = gRsIni->text(u"Vrednost");
      gRsIni->setValue(u"Vrednost", vrednost);
      if (gRsIni->update()) return before;
      gRsIni->cancelUpdate();
      if (!gSysKonekcija->lastErrorIsChangedElsewhere()) break;
    }
    return IniOdgovor::Greska;
  }
  gRsIni->addNew();
  gRsIni->setValue(u"Konfiguracija", konfiguracija);
  gRsIni->setValue(u"Sekcija", sekcija);
  gRsIni->setValue(u"Kljuc", kljuc);
  gRsIni->setValue(u"Vrednost", vrednost);
  if (!gRsIni->update()) {
    gRsIni->cancelUpdate();
    return IniOdgovor::Greska;
  }
  return {};
}

// The table side for a given configuration of the writes; reads prefer the
// current company's own row over the shared "vrk" row.
QString iniBaza(Mode mode, const QString& sekcija, const QString& kljuc, const QVariant& vrednost,
                const QString& konfiguracijaUpisa) {
  if (!gIniUBazi) return IniOdgovor::NijeUUpotrebi;
  if (!loadIniTable()) {
    releaseIniTable();
    return IniOdgovor::Greska;
  }
  QString answer;
  if (mode == Mode::Write) {
    answer = writeIniRow(konfiguracijaUpisa, sekcija, kljuc, asText(vrednost));
  } else if (mode == Mode::Get) {  // any other mode answers empty text
    gRsIni->clearFilter();
    const QString own = gFirmaKonfiguracija.isEmpty() ? kShared : gFirmaKonfiguracija;
    const bool found = (own.compare(kShared, Qt::CaseInsensitive) != 0 &&
                        gRsIni->find([&](const RecordView& row) { return matches(row, own, sekcija, kljuc); })) ||
                       gRsIni->find([&](const RecordView& row) { return matches(row, kShared, sekcija, kljuc); });
    answer = found ? gRsIni->text(u"Vrednost") : IniOdgovor::Nema;
  }
  releaseIniTable();
  return answer;
}

}  // namespace

JednoCitanjePodesavanja::JednoCitanjePodesavanja() : m_spoljno(!tProcitani) {
  if (m_spoljno) tProcitani.emplace();
}

JednoCitanjePodesavanja::~JednoCitanjePodesavanja() {
  if (m_spoljno) tProcitani.reset();
}

QStringList UzmiGreskePodesavanja() {
  QStringList greske;
  greske.swap(neprijavljene());
  return greske;
}

QString putanjaZajednickogIni(const QString& fajl) {
  if (!fajl.isEmpty()) return fajl;
  if (gPutBaze.isEmpty()) return joinPath(homeFolder(), QStringLiteral("vrkdll.ini"));
  if (JeIzvrsniFajl("ZEVIVIDA")) {
    const QString own = joinPath(gPutBaze, QStringLiteral("vrkh.ini"));
    const QString shared = joinPath(gPutBaze, QStringLiteral("vrk.ini"));
    if (!QFileInfo::exists(own) && QFileInfo::exists(shared)) QFile::copy(shared, own);
    return own;
  }
  return joinPath(gPutBaze, QStringLiteral("vrk.ini"));
}

QString putanjaLokalnogIni() {
  const QString path = joinPath(homeFolder(), QStringLiteral("vrklokal.ini"));
  if (!QFileInfo::exists(path)) {
    const QString seed = joinPath(shippedDataFolder(), QStringLiteral("vrklokal.ini"));
    QFile izvor(seed);
    if (izvor.open(QIODevice::ReadOnly)) {
      // The workstation's settings name its server, port and user: they are
      // the user's alone from the start.
      NapraviFolderVlasnika(homeFolder());
      SnimiCeoFajl(path, izvor.readAll(), CeoFajl::Prava::Vlasnika);
    }
  }
  return path;
}

QString IniVrk(const QString& mod, const QString& sekcija, const QString& kljuc, const QVariant& vrednost,
               const QString& fajl) {
  if (const QString wrong = checkArguments(mod, sekcija, kljuc); !wrong.isEmpty()) return wrong;
  const QString path = putanjaZajednickogIni(fajl);
  QString section = sekcija;
  if (gKontaNova && section.toUpper() == QLatin1String("KONTA")) section = QStringLiteral("KontaNova");
  const Mode mode = modeOf(mod);

  bool tableLacksKey = false;
  if (gIniUBazi) {
    const QString fromTable =
        iniBaza(mode, section, kljuc, vrednost, gFirmaKonfiguracija.isEmpty() ? kShared : gFirmaKonfiguracija);
    if (fromTable != IniOdgovor::Greska && fromTable != IniOdgovor::NijeUUpotrebi && fromTable != IniOdgovor::Nema)
      return fromTable;
    tableLacksKey = fromTable == IniOdgovor::Nema;
  }
  if (mode == Mode::Other) return {};

  const std::optional<QString> result = fileGetOrWrite(mode, path, section, kljuc, vrednost, asText(vrednost));
  // The table fills itself from the file key by key, under the shared
  // configuration; never from a file that could not be read.
  if (mode == Mode::Get && tableLacksKey && result) iniBaza(Mode::Write, section, kljuc, *result, kShared);
  return result.value_or(QString());
}

QString LokalIni(const QString& mod, const QString& sekcija, const QString& kljuc, const QVariant& vrednost) {
  if (const QString wrong = checkArguments(mod, sekcija, kljuc); !wrong.isEmpty()) return wrong;
  const Mode mode = modeOf(mod);
  if (mode == Mode::Other) return {};
  const QString path = putanjaLokalnogIni();
  const std::optional<QString> result = fileGetOrWrite(mode, path, sekcija, kljuc, vrednost, QString());
  // A file made before the workstation's settings were kept private (or by
  // hand) becomes its owner's alone once the program writes into it.
  if (mode == Mode::Write && result && result->isEmpty()) OgraniciNaVlasnika(path);
  return result.value_or(QString());
}

QString IniBaza(const QString& mod, const QString& sekcija, const QString& kljuc, const QVariant& vrednost) {
  return iniBaza(modeOf(mod), sekcija, kljuc, vrednost, gFirmaKonfiguracija.isEmpty() ? kShared : gFirmaKonfiguracija);
}

void FontForme(bool upis, QString& sekcija) {
  if (sekcija.isEmpty()) sekcija = QStringLiteral("Opsti");
  const QString rememberedName = gFontIme;
  const int rememberedSize = gFontVelicina;
  const int rememberedBold = gFontBold;
  auto writeAll = [&] {
    IniVrk(QStringLiteral("WRITE"), sekcija, QStringLiteral("FontName"), gFontIme);
    IniVrk(QStringLiteral("WRITE"), sekcija, QStringLiteral("FontSize"), gFontVelicina);
    IniVrk(QStringLiteral("WRITE"), sekcija, QStringLiteral("FontBold"), gFontBold);
  };
  if (upis) {
    writeAll();
    return;
  }
  gFontIme = IniVrk(QStringLiteral("GET"), sekcija, QStringLiteral("FontName"));
  if (!gFontIme.isEmpty() || rememberedName.isEmpty()) {
    const QString size = IniVrk(QStringLiteral("GET"), sekcija, QStringLiteral("FontSize"));
    if (size.isEmpty()) {
      gFontVelicina = 9;
      IniVrk(QStringLiteral("WRITE"), sekcija, QStringLiteral("FontSize"), QStringLiteral("9"));
    } else {
      const auto rounded = Money::parse(size);
      gFontVelicina = rounded ? static_cast<int>(rounded->rounded(0).wholeUnits()) : 9;
    }
    const QString bold = IniVrk(QStringLiteral("GET"), sekcija, QStringLiteral("FontBold"));
    if (bold.isEmpty()) {
      gFontBold = 0;
      IniVrk(QStringLiteral("WRITE"), sekcija, QStringLiteral("FontBold"), QStringLiteral("0"));
    } else {
      gFontBold = bold.toInt();
    }
    return;
  }
  gFontIme = rememberedName;
  gFontVelicina = rememberedSize;
  gFontBold = rememberedBold;
  writeAll();
}

bool JeIzvrsniFajl(const char* ime) {
  QString izvrsni = gImeIzvrsnogFajla;
  if (izvrsni.isEmpty()) {
    izvrsni = QCoreApplication::instance() == nullptr
                  ? QStringLiteral("ORSEK")
                  : QFileInfo(QCoreApplication::applicationFilePath()).baseName().toUpper();
  }
  return izvrsni == QLatin1String(ime);
}

QString NaslovPodesavanja() {
  const QString title = programTitle();
  if (title == QLatin1String("Vrk Fin") || title == QLatin1String("Vrk Bof")) return QStringLiteral("Vrk Pro");
  return title;
}

QString SekcijaKorisnika() {
  const QString title = NaslovPodesavanja();
  const QString multiUser = LokalIni(QStringLiteral("GET"), QStringLiteral("SERVER"), QStringLiteral("MultiUser"));
  bool perUser = false;
  if (multiUser.isEmpty()) {
    LokalIni(QStringLiteral("WRITE"), QStringLiteral("SERVER"), QStringLiteral("MultiUser"), QStringLiteral("False"));
  } else {
    bool numeric = false;
    const int number = multiUser.toInt(&numeric);
    perUser = numeric ? number != 0 : multiUser.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
  }
  return perUser ? title + QLatin1Char('_') + gWindowsKorisnik + QLatin1Char('_') : title;
}

bool FajlPostoji(const QString& putanja) {
  if (putanja.trimmed().isEmpty()) return false;
  const QFileInfo info(putanja);
  const QString name = info.fileName();
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
    return !QDir(info.absolutePath()).entryList({name}, QDir::Files).isEmpty();
  }
  return info.isFile() && !info.isHidden();
}

}  // namespace orsek
