#include "app/LinijeObracunaDelovi.h"
#include "app/LinijeObracunaModel.h"

#include "app/PitanjaGlavnogProzora.h"
#include "foundation/Connection.h"
#include "foundation/Poruka.h"
#include "foundation/SqlDialect.h"
#include "foundation/ZaokruzivanjeUSql.h"

#include <QSqlQuery>

namespace orsek {

using namespace linije;

namespace {

// A line's tax to pay is in whole cents, a half cent going to the even one:
// the lines shown and the footer the server sums are made by this one rule.
constexpr int kCentiPorezaZaUplatu = 2;
constexpr Rounding kZaokruzivanjePorezaZaUplatu = Rounding::HalfEven;

}  // namespace

Money linije::PorezZaUplatu(const std::optional<Money>& porez, const std::optional<Money>& uplacen) {
  return (porez.value_or(Money()) - uplacen.value_or(Money()))
      .rounded(kCentiPorezaZaUplatu, kZaokruzivanjePorezaZaUplatu);
}

QString linije::PorezZaUplatuSql(const QString& porez, const QString& uplacen) {
  const QString razlika = QStringLiteral("(CAST(COALESCE(%1, 0) AS NUMERIC) - CAST(COALESCE(%2, 0) AS NUMERIC))")
                              .arg(porez, uplacen.isEmpty() ? QStringLiteral("0") : uplacen);
  return SqlZaokruzeno(razlika, kCentiPorezaZaUplatu, kZaokruzivanjePorezaZaUplatu);
}

std::optional<Money> TacanZbirServera(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return Money();
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    // The PostgreSQL driver hands a bigint that is not negative as unsigned.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return Money::fromVariant(v);
    case QMetaType::QString: {
      const QString t = v.toString();
      if (t.contains(u'e', Qt::CaseInsensitive)) return std::nullopt;
      const qsizetype tacka = t.indexOf(u'.');
      if (tacka >= 0 && t.size() - tacka - 1 > Money::kDecimals) return std::nullopt;
      return Money::parse(t);
    }
    default:
      return std::nullopt;
  }
}

bool LinijeObracunaModel::saberiUBazi(std::vector<std::optional<Money>>& zbirovi, std::optional<Money>* zaUplatu,
                                      std::vector<bool>& tacne) const {
  tacne.assign(zbirovi.size(), false);
  if (m_konekcija == nullptr || !oblik().isOpen()) return false;
  // Each field once, under a name of its own in the lines read.
  QStringList polja;
  const auto mesto = [&](const QString& polje) {
    for (qsizetype i = 0; i < polja.size(); ++i)
      if (polja[i].compare(polje, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    polja << polje;
    return static_cast<int>(polja.size() - 1);
  };
  std::vector<int> poljeKolone(zbirovi.size(), -1);
  for (size_t c = 0; c < zbirovi.size(); ++c)
    if (zbirovi[c] && KoloneLinija()[c].polje != nullptr)
      poljeKolone[c] = mesto(QLatin1String(KoloneLinija()[c].polje));
  const bool porez = zaUplatu != nullptr && m_polja.porez >= 0;
  const int mestoPoreza = porez ? mesto(oblik().fieldName(m_polja.porez)) : -1;
  const int mestoUplacenog = porez && m_polja.uplacenPorez >= 0 ? mesto(oblik().fieldName(m_polja.uplacenPorez)) : -1;
  if (polja.isEmpty()) return false;

  std::vector<std::optional<Money>> poPoljima(static_cast<size_t>(polja.size()));
  std::optional<Money> porezZaUplatu;
  const bool uredu = m_konekcija->kind() == DbKind::Embedded
                         ? saberiRedove(polja, mestoPoreza, mestoUplacenog, poPoljima, porezZaUplatu)
                         : saberiGrupisano(polja, mestoPoreza, mestoUplacenog, poPoljima, porezZaUplatu);
  if (!uredu) return false;
  for (size_t c = 0; c < zbirovi.size(); ++c) {
    if (poljeKolone[c] < 0 || !poPoljima[static_cast<size_t>(poljeKolone[c])]) continue;
    zbirovi[c] = poPoljima[static_cast<size_t>(poljeKolone[c])];
    tacne[c] = true;
  }
  if (porezZaUplatu) {
    *zaUplatu = porezZaUplatu;
    tacne[kKolonaPorezZaUplatu] = true;
  }
  return true;
}

bool LinijeObracunaModel::saberiGrupisano(const QStringList& polja, int mestoPoreza, int mestoUplacenog,
                                          std::vector<std::optional<Money>>& poPoljima,
                                          std::optional<Money>& zaUplatu) const {
  QStringList zbir{QStringLiteral("COUNT(*)")};
  for (const QString& polje : polja) zbir << QStringLiteral("SUM(Obracun.%1)").arg(polje);
  if (mestoPoreza >= 0)
    zbir << QStringLiteral("SUM(%1)").arg(
        PorezZaUplatuSql(QStringLiteral("Obracun.") + polja[mestoPoreza],
                         mestoUplacenog >= 0 ? QStringLiteral("Obracun.") + polja[mestoUplacenog] : QString()));
  // One row: a plain statement, which the server may share among its
  // workers, where a cursor's is run by one.
  QSqlQuery r;
  if (!m_konekcija->run(
          r, QStringLiteral("SELECT %1 FROM Obracun WHERE Obracun.Broj = ?").arg(zbir.join(QStringLiteral(", "))),
          {m_broj}) ||
      !r.next())
    return false;
  // Lines added or deleted on another workstation meanwhile: the lines shown are summed one by one.
  if (r.value(0).toLongLong() != m_brojLinija) return false;
  for (qsizetype i = 0; i < polja.size(); ++i)
    poPoljima[static_cast<size_t>(i)] = TacanZbirServera(r.value(1 + static_cast<int>(i)));
  // The decimals summed are sure only where the tax and the tax paid are.
  if (mestoPoreza < 0 || !poPoljima[static_cast<size_t>(mestoPoreza)] ||
      (mestoUplacenog >= 0 && !poPoljima[static_cast<size_t>(mestoUplacenog)]))
    return true;
  zaUplatu = TacanZbirServera(r.value(1 + static_cast<int>(polja.size())));
  return true;
}

bool LinijeObracunaModel::saberiRedove(const QStringList& polja, int mestoPoreza, int mestoUplacenog,
                                       std::vector<std::optional<Money>>& poPoljima,
                                       std::optional<Money>& zaUplatu) const {
  // The file keeps amounts as doubles (or whole numbers, or text), which
  // Money reads through their shortest text and no SUM of SQL matches: the
  // run's lines are read once, without order, and added as Money.
  RowReader r;
  if (!r.open(*m_konekcija,
              QStringLiteral("SELECT Obracun.%1 FROM Obracun WHERE Obracun.Broj = ?")
                  .arg(polja.join(QStringLiteral(", Obracun."))),
              {m_broj}))
    return false;
  const size_t poljaBroj = static_cast<size_t>(polja.size());
  std::vector<Money> zbirovi(poljaBroj);
  Money porez;
  int linija = 0;
  while (r.next()) {
    ++linija;
    for (size_t i = 0; i < poljaBroj; ++i)
      if (const std::optional<Money> m = r.amount(static_cast<int>(i))) zbirovi[i] += *m;
    if (mestoPoreza >= 0)
      porez += PorezZaUplatu(r.amount(mestoPoreza), mestoUplacenog >= 0 ? r.amount(mestoUplacenog) : std::nullopt);
  }
  // Lines added or deleted on another workstation meanwhile: the lines shown are summed one by one.
  if (r.failed() || linija != m_brojLinija) return false;
  for (size_t i = 0; i < poljaBroj; ++i) poPoljima[i] = zbirovi[i];
  if (mestoPoreza >= 0) zaUplatu = porez;
  return true;
}

QString LinijeObracunaModel::zbir(int kolona) const {
  return m_zbirovi.value(kolona);
}

void LinijeObracunaModel::ObrisiZbirove() {
  m_zbirovi = QStringList(static_cast<int>(KoloneLinija().size()), QString());
  m_saZbirovima = false;
  emit zbiroviPromenjeni();
}

void LinijeObracunaModel::SaberiKoloneObracuna() {
  saberi(true);
}

void LinijeObracunaModel::osveziZbirove() {
  if (m_saZbirovima)
    saberi(false);
  else
    ObrisiZbirove();
}

void LinijeObracunaModel::saberi(bool pitaj) {
  if (rowCount() == 0) {
    ObrisiZbirove();
    return;
  }
  const int kolona = columnCount();
  // A column counts when it is a number of the database or the computed tax
  // to pay; a column without a field starts empty, text columns keep theirs.
  std::vector<std::optional<Money>> zbirovi(static_cast<size_t>(kolona));
  bool ima = false;
  for (int c = 0; c < kolona; ++c) {
    const bool bezPolja = m_polja.kolone[static_cast<size_t>(c)] < 0;
    if (bezPolja) m_zbirovi[c].clear();
    if (!bezPolja && numericka(c)) {
      zbirovi[static_cast<size_t>(c)] = Money();
      m_zbirovi[c] = tekst(QVariant::fromValue(Money()), c);
      ima = true;
    }
  }
  const bool saberi = ima && (!pitaj || rowCount() <= kSumiranjeBezPitanja ||
                              m_okruzenje.pitanja.pitaj(QString::fromLatin1(kPitanjeSumiranja), vbYesNo + vbQuestion,
                                                        QStringLiteral("Sumiranje"), QString()) == vbYes);
  m_saZbirovima = saberi;
  if (saberi) {
    std::optional<Money> zaUplatu;
    const auto dodaj = [&](const auto& vrednostKolone) {
      for (int c = 0; c < kolona; ++c) {
        std::optional<Money>& z = c == kKolonaPorezZaUplatu ? zaUplatu : zbirovi[static_cast<size_t>(c)];
        if (c != kKolonaPorezZaUplatu && !z) continue;
        if (const std::optional<Money> v = brojVrednosti(vrednostKolone(c), c)) z = z.value_or(Money()) + *v;
      }
    };
    std::vector<bool> tacne;
    if (m_rs.isOpen()) {
      for (int red = 0; red < rowCount(); ++red) dodaj([&](int c) { return vrednostIz(m_rs, red, c, m_polja); });
    } else if (!saberiUBazi(zbirovi, &zaUplatu, tacne)) {
      // The fields of the blocks, by ranges of lines: the lines summed are let go.
      citajPoOpsezima(m_izrazi, [&](int, const Recordset& rs, int i) {
        dodaj([&](int c) { return vrednostIz(rs, i, c, m_polja); });
      });
    } else {
      // A column the grouped query could not sum to the ten-thousandth is
      // added line by line, read alone.
      for (int c = 0; c < kolona; ++c) {
        std::optional<Money>& z = c == kKolonaPorezZaUplatu ? zaUplatu : zbirovi[static_cast<size_t>(c)];
        const bool bezZbira = c == kKolonaPorezZaUplatu ? m_polja.porez < 0 : !z;
        if (tacne[static_cast<size_t>(c)] || bezZbira) continue;
        for (const QVariant& v : vrednostiKolone(c))
          if (const std::optional<Money> m = brojVrednosti(v, c)) z = z.value_or(Money()) + *m;
      }
    }
    for (int c = 0; c < kolona; ++c) {
      const std::optional<Money>& z = c == kKolonaPorezZaUplatu ? zaUplatu : zbirovi[static_cast<size_t>(c)];
      if (z) m_zbirovi[c] = tekst(QVariant::fromValue(*z), c);
    }
  }
  emit zbiroviPromenjeni();
}
}  // namespace orsek
