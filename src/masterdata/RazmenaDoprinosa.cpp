#include "masterdata/RazmenaDoprinosa.h"

#include "foundation/CeoFajl.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/OpsegStope.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "foundation/RowsetXml.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/Statement.h"
#include "foundation/Transaction.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>

namespace orsek {

namespace {

struct TabelaRazmene {
  const char* tabela;
  const char* fajl;
  QStringList kolone;
  const char* redosled;
  QStringList kljuc;
  /// The amount columns: their values must be numbers.
  QStringList iznosi;
  /// The rate column, in percent from 0 to 100 (none for the code list).
  QString stopa;
};

const std::vector<TabelaRazmene>& TabeleRazmene() {
  // The code list first: the rates refer to its codes.
  static const std::vector<TabelaRazmene> t{
      {"DoprinosiSifre",
       kFajlSifaraDoprinosa,
       {QStringLiteral("Doprinos"), QStringLiteral("Naziv")},
       "Doprinos",
       {QStringLiteral("Doprinos")},
       {},
       {}},
      {"Doprinosi",
       kFajlDoprinosa,
       QString::fromLatin1("Opstina Doprinos Stopa Osnovica bOsnovica Iznos Obracunato Isplaceno ziro_rac VOP k2 k4")
           .split(u' '),
       "Opstina, Doprinos",
       {QStringLiteral("Opstina"), QStringLiteral("Doprinos")},
       QString::fromLatin1("Stopa bOsnovica Iznos Obracunato Isplaceno").split(u' '),
       QStringLiteral("Stopa")},
  };
  return t;
}

/// A column's type in the file, from the type its values are read in.
QString tipPolja(QMetaType tip) {
  switch (tip.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
      return QStringLiteral("i4");
    case QMetaType::Double:
    case QMetaType::Float:
      return QStringLiteral("number");
    case QMetaType::Bool:
      return QStringLiteral("boolean");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return QStringLiteral("dateTime");
    default:
      return QStringLiteral("string");
  }
}

/// The file's columns for the fields of `rs`, named `imena` (in field order;
/// the driver's names, which a server gives in lower case, when empty).
std::vector<KolonaRowseta> koloneFajla(const QString& tabela, const Recordset& rs, const QStringList& imena) {
  std::vector<KolonaRowseta> kolone;
  for (int i = 0; i < rs.fieldCount(); ++i) {
    KolonaRowseta k;
    k.ime = i < imena.size() ? imena[i] : rs.fieldName(i);
    k.tip = tipPolja(rs.fieldType(i));
    k.baznaTabela = tabela;
    k.mozeNull = true;
    kolone.push_back(k);
  }
  return kolone;
}

/// A value as the file writes it: amounts without trailing zeros.
QString tekstVrednosti(const QVariant& v, const QString& tip) {
  if (tip == QLatin1String("boolean")) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (tip == QLatin1String("dateTime")) return v.toDateTime().toString(Qt::ISODate);
  if (tip == QLatin1String("number")) {
    if (const auto m = Money::fromVariant(v)) {
      QString t = m->toSqlText();
      while (t.endsWith(u'0')) t.chop(1);
      if (t.endsWith(u'.')) t.chop(1);
      return t;
    }
  }
  return v.toString();
}

const QString kNemaFajla = QStringLiteral("Nemate pripremljen fajl sa exportovanim doprinosima");
const QString kGreskaImporta = QStringLiteral("Greška kod importa doprinosa: ");

/// The file's columns as the table's columns (by name, any letter case);
/// empty with the reason when a column is not the table's or a key is missing.
std::optional<QStringList> koloneTabele(Connection& konekcija, const TabelaRazmene& t, const Rowset& rowset,
                                        QString& greska) {
  const QString tabela = QString::fromLatin1(t.tabela);
  Recordset prazan;
  if (!prazan.open(konekcija, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela))) {
    greska = konekcija.lastErrorText();
    return std::nullopt;
  }
  QStringList kolone;
  for (const KolonaRowseta& k : rowset.kolone) {
    const int i = prazan.fieldIndex(k.ime);
    if (i < 0 || !isSqlIdentifier(k.ime)) {
      greska = QStringLiteral("kolona %1 ne postoji u tabeli %2").arg(k.ime, tabela);
      return std::nullopt;
    }
    kolone << prazan.fieldName(i);
  }
  // Without its rate column every rate would load as none.
  QStringList obavezne = t.kljuc;
  if (!t.stopa.isEmpty()) obavezne << t.stopa;
  for (const QString& kolona : obavezne) {
    if (!kolone.contains(kolona, Qt::CaseInsensitive)) {
      greska = QStringLiteral("nema kolone %1 tabele %2").arg(kolona, tabela);
      return std::nullopt;
    }
  }
  return kolone;
}

/// The values of one file row as they are written: amounts as numbers.
/// nullopt, with the reason naming the row and the value, when an amount is
/// no number or a key is empty.
std::optional<QVariantList> vrednostiReda(const TabelaRazmene& t, const Rowset& rowset, const QStringList& kolone,
                                          std::size_t red, QString& greska) {
  QVariantList vrednosti = rowset.vrednosti(rowset.redovi[red]);
  const QString fajl = QString::fromLatin1(t.fajl);
  const int broj = static_cast<int>(red) + 1;
  // The file's own column names in the messages: the table's may come in
  // the server's lower case.
  for (qsizetype k = 0; k < kolone.size() && k < vrednosti.size(); ++k) {
    QVariant& v = vrednosti[k];
    if (t.kljuc.contains(kolone[k], Qt::CaseInsensitive) && v.toString().trimmed().isEmpty()) {
      greska = NeispravnaVrednostRowseta(fajl, broj, rowset.kolone[k].ime, v.toString());
      return std::nullopt;
    }
    const bool jeStopa = kolone[k].compare(t.stopa, Qt::CaseInsensitive) == 0;
    // A rate row without its rate would load as no rate at all.
    if (v.isNull() && jeStopa) {
      greska = BezVrednostiRowseta(fajl, broj, rowset.kolone[k].ime);
      return std::nullopt;
    }
    if (v.isNull() || !t.iznosi.contains(kolone[k], Qt::CaseInsensitive)) continue;
    const std::optional<Money> iznos = Money::parse(v.toString());
    if (!iznos) {
      greska = NeispravnaVrednostRowseta(fajl, broj, rowset.kolone[k].ime, v.toString());
      return std::nullopt;
    }
    if (jeStopa && !StopaUOpsegu(*iznos, ZapisStope::Procenat)) {
      greska = StopaVanOpsega(fajl, broj, rowset.kolone[k].ime, v.toString(), ZapisStope::Procenat);
      return std::nullopt;
    }
    v = iznos->toSqlValue();
  }
  return vrednosti;
}

/// Every row's values, checked; two rows of one key are refused too.
std::optional<std::vector<QVariantList>> redoviFajla(const TabelaRazmene& t, const Rowset& rowset,
                                                     const QStringList& kolone, QString& greska) {
  std::vector<QVariantList> redovi;
  QHash<QString, int> kljucevi;
  for (std::size_t r = 0; r < rowset.redovi.size(); ++r) {
    std::optional<QVariantList> v = vrednostiReda(t, rowset, kolone, r, greska);
    if (!v) return std::nullopt;
    QStringList kljuc;
    for (qsizetype k = 0; k < kolone.size() && k < v->size(); ++k)
      if (t.kljuc.contains(kolone[k], Qt::CaseInsensitive)) kljuc << (*v)[k].toString().trimmed();
    const int broj = static_cast<int>(r) + 1;
    if (const auto ranije = kljucevi.constFind(kljuc.join(u'/')); ranije != kljucevi.constEnd()) {
      greska = QStringLiteral("fajl %1: %2 je u redovima %3 i %4")
                   .arg(QString::fromLatin1(t.fajl), kljuc.join(u'/'))
                   .arg(*ranije)
                   .arg(broj);
      return std::nullopt;
    }
    kljucevi.insert(kljuc.join(u'/'), broj);
    redovi.push_back(std::move(*v));
  }
  return redovi;
}

using RedoviFajla = std::pair<std::vector<QVariantList>, QStringList>;

/// The code of every rate row must be one of the code list's: a rate under
/// a code the list lacks names no contribution. The reason names the first
/// such row; empty when there is none.
QString stopaBezSifre(const RedoviFajla& sifre, const RedoviFajla& stope) {
  const auto kolonaSifre = [](const QStringList& kolone) {
    for (qsizetype i = 0; i < kolone.size(); ++i)
      if (kolone[i].compare(u"Doprinos", Qt::CaseInsensitive) == 0) return i;
    return qsizetype{-1};
  };
  const qsizetype uSiframa = kolonaSifre(sifre.second);
  const qsizetype uStopama = kolonaSifre(stope.second);
  QSet<QString> poznate;
  for (const QVariantList& red : sifre.first) poznate.insert(red.value(uSiframa).toString().trimmed());
  for (std::size_t r = 0; r < stope.first.size(); ++r) {
    const QString sifra = stope.first[r].value(uStopama).toString().trimmed();
    if (!poznate.contains(sifra))
      return QStringLiteral("fajl %1, red %2: doprinos %3 nije u šifarniku doprinosa (%4)")
          .arg(QString::fromLatin1(kFajlDoprinosa))
          .arg(r + 1)
          .arg(sifra, QString::fromLatin1(kFajlSifaraDoprinosa));
  }
  return {};
}

}  // namespace

IshodRazmene ExportDoprinosa(Connection& konekcija, const QString& folder) {
  // The files are read as one: both are written before either takes its
  // name, so a folder never holds the new codes beside the old rates.
  const QString kGreska = QStringLiteral("Greška kod snimanja tabele doprinosa ");
  std::vector<std::unique_ptr<CeoFajl>> fajlovi;
  for (const TabelaRazmene& t : TabeleRazmene()) {
    Recordset rs;
    if (!rs.open(konekcija, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                .arg(t.kolone.join(QStringLiteral(", ")), QString::fromLatin1(t.tabela),
                                     QString::fromLatin1(t.redosled))))
      return {false, kGreska + konekcija.lastErrorText()};
    const std::vector<KolonaRowseta> kolone = koloneFajla(QString::fromLatin1(t.tabela), rs, t.kolone);
    const auto tekst = [&kolone](std::size_t i, const QVariant& v) -> std::optional<QString> {
      return tekstVrednosti(v, kolone[i].tip);
    };
    auto& fajl = fajlovi.emplace_back(std::make_unique<CeoFajl>(joinPath(folder, QString::fromLatin1(t.fajl))));
    if (!fajl->otvori() || !UpisiRowsetXml(*fajl, kolone, rs, tekst))
      return {false, kGreska + fajl->greska() + QStringLiteral(": ") + fajl->putanja()};
  }
  std::vector<CeoFajl*> svi;
  for (const auto& f : fajlovi) svi.push_back(f.get());
  if (const QString razlog = ZavrsiZajedno(svi); !razlog.isEmpty()) return {false, kGreska + razlog};
  return {true,
          QStringLiteral("Doprinosi snimljeni u fajl ") + joinPath(folder, QString::fromLatin1(kFajlSifaraDoprinosa))};
}

IshodRazmene ImportDoprinosa(Connection& konekcija, const QString& folder) {
  // Both files are read and every value checked before anything is deleted.
  std::vector<RedoviFajla> fajlovi;
  for (const TabelaRazmene& t : TabeleRazmene()) {
    const QString putanja = joinPath(folder, QString::fromLatin1(t.fajl));
    if (!QFileInfo::exists(putanja)) return {false, kNemaFajla};
    QString greska;
    std::optional<Rowset> rowset = CitajRowsetXml(putanja, &greska);
    if (rowset && rowset->kolone.empty()) greska = QStringLiteral("Fajl nije tabela u XML obliku");
    if (!rowset || rowset->kolone.empty()) return {false, kGreskaImporta + putanja + QStringLiteral(": ") + greska};
    if (rowset->redovi.empty())
      return {false, QStringLiteral("Fajl %1 nema ni jedan red; doprinosi nisu menjani").arg(putanja)};
    const std::optional<QStringList> kolone = koloneTabele(konekcija, t, *rowset, greska);
    if (!kolone)
      return {false,
              QStringLiteral("Fajl %1 ne odgovara tabeli doprinosa (%2); doprinosi nisu menjani").arg(putanja, greska)};
    std::optional<std::vector<QVariantList>> redovi = redoviFajla(t, *rowset, *kolone, greska);
    if (!redovi) return {false, kGreskaImporta + greska + QStringLiteral("; doprinosi nisu menjani")};
    fajlovi.emplace_back(std::move(*redovi), *kolone);
  }
  if (const QString bezSifre = stopaBezSifre(fajlovi[0], fajlovi[1]); !bezSifre.isEmpty())
    return {false, kGreskaImporta + bezSifre + QStringLiteral("; doprinosi nisu menjani")};
  Transaction t(konekcija);
  const auto neuspeh = [&konekcija] { return IshodRazmene{false, kGreskaImporta + konekcija.lastErrorText()}; };
  if (!t.isActive()) return neuspeh();
  // The rates go first, then the codes they refer to.
  if (!konekcija.execute(QStringLiteral("DELETE FROM Doprinosi")) ||
      !konekcija.execute(QStringLiteral("DELETE FROM DoprinosiSifre")))
    return neuspeh();
  for (std::size_t i = 0; i < TabeleRazmene().size(); ++i) {
    const auto& [redovi, kolone] = fajlovi[i];
    QStringList oznake;
    for (qsizetype k = 0; k < kolone.size(); ++k) oznake << QStringLiteral("?");
    Statement upis(konekcija, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QString::fromLatin1(TabeleRazmene()[i].tabela),
                                       kolone.join(QStringLiteral(", ")), oznake.join(QStringLiteral(", "))));
    for (const QVariantList& red : redovi) {
      if (!upis.execute(red)) return neuspeh();
    }
  }
  if (!konekcija.execute(QStringLiteral("UPDATE Doprinosi SET Iznos = 0, bOsnovica = 0")) || !t.commit())
    return neuspeh();
  return {true, QStringLiteral("Import doprinosa je uspjesan.")};
}

}  // namespace orsek
