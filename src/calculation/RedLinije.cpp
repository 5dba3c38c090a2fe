/*
 * Turns a calculated line into the row of values written to Obracun. The constructor looks up
 * column positions by name once and prepares a row of empty values; red() then fills one row that
 * is reused for every line. Both postavi overloads skip position -1, so a column absent from the
 * table needs no check at the call. Because the row is reused, a value that a line may lack has to
 * be reset explicitly, or the line before would show through.
 */
#include "calculation/RedLinije.h"

#include "calculation/ObracunajRadnika.h"
#include "foundation/Recordset.h"

namespace orsek::generisanje {
namespace {

// Columns of a line that are not numbers and keep their defaults.
bool nijeBroj(const QString& kolona) {
  for (const char16_t* ime : {u"Radnik", u"Opstina", u"StazObracunaj", u"ZaposlenOd", u"ZaposlenDo"})
    if (kolona.compare(ime, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The amount columns that only the generation sets.
constexpr std::pair<const char16_t*, Money NovaLinija::*> kIznosiGenerisanja[] = {
    {u"RedovanRadSati", &NovaLinija::redovanRadSati}, {u"PraznikSati", &NovaLinija::praznikSati},
    {u"Zdravstvo1", &NovaLinija::zdravstvo1},         {u"Zdravstvo2", &NovaLinija::zdravstvo2},
    {u"Zdravstvo3", &NovaLinija::zdravstvo3},         {u"FondRada", &NovaLinija::fondRada},
    {u"FondRada_izn", &NovaLinija::fondRadaIznos}};

}  // namespace

RedLinije::RedLinije(const Recordset& prazanObracun) {
  // m_kolone, m_nule and m_celi each gain one entry per field, so a single index serves all three
  // and m_red.
  for (int i = 0; i < prazanObracun.fieldCount(); ++i) {
    m_kolone << prazanObracun.fieldName(i);
    const QMetaType tip = prazanObracun.fieldType(i);
    if (nijeBroj(m_kolone.back())) {
      // This is a null that still carries the column's type, not a zero.
      m_nule << QVariant(tip);
    } else {
      const int id = tip.id();
      const bool celi = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short ||
                        id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::UShort;
      m_nule << (celi ? QVariant(0) : QVariant::fromValue(Money()));
      m_celi.push_back(celi);
      continue;
    }
    m_celi.push_back(false);
  }
  m_broj = mesto(u"Broj");
  m_radnik = mesto(u"Radnik");
  m_status = mesto(u"Status");
  m_isplata = mesto(u"Isplata");
  m_stazObracunaj = mesto(u"StazObracunaj");
  m_stazGodina = mesto(u"StazGodina");
  m_zaposlenOd = mesto(u"ZaposlenOd");
  m_zaposlenDo = mesto(u"ZaposlenDo");
  for (const KolonaIznosaLinije& k : KoloneIznosaLinije()) {
    const int i = mesto(k.ime);
    // One missing amount column makes this false for good. The columns in kIznosiGenerisanja are
    // looked up below without affecting it.
    m_potpun = m_potpun && i >= 0;
    if (i >= 0) m_iznosi.push_back({i, k.polje});
  }
  for (const auto& [ime, polje] : kIznosiGenerisanja)
    if (const int i = mesto(ime); i >= 0) m_iznosiGenerisanja.push_back({i, polje});
  m_potpun = m_potpun && m_status >= 0 && m_isplata >= 0;
  m_red = m_nule;
}

const QVariantList& RedLinije::red(const NovaLinija& n) {
  // Every line sets the same columns but the years of service: the others
  // keep their 0 from the start.
  postavi(m_broj, n.l.Broj);
  postavi(m_radnik, n.l.Radnik);
  postavi(m_status, n.l.Status);
  postavi(m_isplata, n.l.Isplata);
  postavi(m_stazObracunaj, n.stazObracunaj);
  // For a line without years of service the 0 is put back. When the column is absent, value(-1)
  // yields an invalid QVariant instead of reading out of range, and postavi then ignores it.
  postavi(m_stazGodina, n.stazGodina ? QVariant(*n.stazGodina) : m_nule.value(m_stazGodina));
  // Without a period both dates return to null; otherwise the previous employee's days would be
  // written for this one.
  postavi(m_zaposlenOd, n.period ? QVariant(n.period->od) : m_nule.value(m_zaposlenOd));
  postavi(m_zaposlenDo, n.period ? QVariant(n.period->doDana) : m_nule.value(m_zaposlenDo));
  for (const auto& [i, polje] : m_iznosi) postavi(i, n.l.*polje);
  for (const auto& [i, polje] : m_iznosiGenerisanja) postavi(i, n.*polje);
  return m_red;
}

int RedLinije::mesto(QStringView ime) const {
  for (int i = 0; i < m_kolone.size(); ++i)
    if (m_kolone[i].compare(ime, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void RedLinije::postavi(int i, const QVariant& vrednost) {
  if (i >= 0) m_red[i] = vrednost;
}

void RedLinije::postavi(int i, const Money& iznos) {
  if (i < 0) return;
  QVariant& v = m_red[i];
  // In a whole-number column 16.0000 is stored as the integer 16, while 7.5000 fails the test and
  // stays Money. The last branch replaces a slot that holds an integer, since writing through
  // data() is valid only where a Money already lies.
  if (m_celi[static_cast<size_t>(i)] && iznos.rounded(0) == iznos)
    v = QVariant::fromValue(static_cast<qlonglong>(iznos.wholeUnits()));
  else if (v.metaType() == QMetaType::fromType<Money>())
    *static_cast<Money*>(v.data()) = iznos;  // the amount of the line before, overwritten in place
  else
    v = QVariant::fromValue(iznos);
}

}  // namespace orsek::generisanje
