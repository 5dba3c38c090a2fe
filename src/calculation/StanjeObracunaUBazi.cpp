/*
 * Checks a run's stored state inside the transaction that is to change it. The IzmenaObracuna
 * constructor begins the transaction and reads the state once; proveri() then compares that
 * reading with what the caller expects, so it has to be called before anything is written.
 */
#include "calculation/StanjeObracunaUBazi.h"

#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"

#include <QMetaType>

namespace orsek {

bool Ukljuceno(const QVariant& vrednost) {
  if (!vrednost.isValid() || vrednost.isNull()) return false;
  if (vrednost.metaType().id() == QMetaType::Bool) return vrednost.toBool();
  // A value Money can read is compared with zero as a number first, because toBool takes text such
  // as "0.00" for true.
  if (const std::optional<Money> broj = Money::fromVariant(vrednost)) return !broj->isZero();
  return vrednost.toBool();
}

std::optional<StanjeUBazi> ProcitajStanjeObracuna(Connection& k, int broj) {
  const QString zakljucaj = k.kind() == DbKind::Server ? QStringLiteral(" FOR UPDATE") : QString();
  const std::optional<QVariant> zakljucen =
      k.scalar(QStringLiteral("SELECT Zakljucen FROM Obracun0 WHERE Broj = ?") + zakljucaj, {broj});
  if (!zakljucen) return std::nullopt;
  // An invalid value means that no header row was found, unlike nullopt, which means the query
  // failed.
  if (!zakljucen->isValid()) return StanjeUBazi::Obrisan;
  return Ukljuceno(*zakljucen) ? StanjeUBazi::Zakljucen : StanjeUBazi::Otvoren;
}

QString PorukaStanjaObracuna(StanjeUBazi stanje) {
  switch (stanje) {
    case StanjeUBazi::Zakljucen:
      return QStringLiteral("Obračun je upravo zaključen na drugom računaru.");
    case StanjeUBazi::Otvoren:
      return QStringLiteral("Obračun je upravo otvoren na drugom računaru.");
    case StanjeUBazi::Obrisan:
      break;
  }
  return QStringLiteral("Obračun je upravo obrisan na drugom računaru.");
}

IzmenaObracuna::IzmenaObracuna(Connection& k, int broj) : m_transakcija(k, TransactionLock::AtBegin) {
  // If the transaction did not begin, m_stanje stays empty and proveri() reports Greska.
  if (m_transakcija.isActive()) m_stanje = ProcitajStanjeObracuna(k, broj);
}

IzmenaObracuna::Provera IzmenaObracuna::proveri(StanjeUBazi ocekivano, PitanjaKorisniku& pitanja,
                                                const QString& porukaZakljucen) {
  if (!m_stanje) return Provera::Greska;
  if (*m_stanje == ocekivano) return Provera::Vazi;
  // Nothing stays held while the user reads the message.
  m_transakcija.rollback();
  // The caller's text replaces only the message for a closed run; a deleted run gets the general
  // one even when porukaZakljucen is given.
  const bool svoja = *m_stanje == StanjeUBazi::Zakljucen && !porukaZakljucen.isEmpty();
  pitanja.pitaj(svoja ? porukaZakljucen : PorukaStanjaObracuna(*m_stanje), vbOKOnly + vbExclamation, QString(),
                QString());
  return Provera::Promenjen;
}

}  // namespace orsek
