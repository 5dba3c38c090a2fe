#include "forms/ZakljucenjeObracuna.h"

#include "calculation/NovoZaglavlje.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "forms/ObrasciOZUZ.h"
#include "forms/PopuniOPD1.h"
#include "forms/ZajednickoOPD.h"
#include "foundation/Connection.h"
#include "foundation/NadzorNaredbi.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PrekidRada.h"
#include "foundation/Transaction.h"
#include "recap/RekapitulacijaKomande.h"

#include <functional>
#include <memory>
#include <utility>

namespace orsek {

std::optional<SumeOZ> ObrasciZakljucenja::PopuniOZ(const KontekstObrazaca& kontekst) {
  return orsek::PopuniOZ(kontekst);
}

bool ObrasciZakljucenja::PopuniUZ(const KontekstObrazaca& kontekst, const std::optional<SumeOZ>& oz) {
  return oz ? PopuniUZPosleOZ(kontekst, *oz) : orsek::PopuniUZ(kontekst);
}

bool ObrasciZakljucenja::PopuniOPD1(const KontekstObrazaca& kontekst) {
  return orsek::PopuniOPD1(kontekst);
}

ObrasciZakljucenja& ObrasciPrograma() {
  static ObrasciZakljucenja obrasci;
  return obrasci;
}

ZakljucenjeObracuna::ZakljucenjeObracuna(Connection& konekcija, const Podesavanja& podesavanja, const Stope& stope,
                                         RekapitulacijaKomande* rekapitulacija, ObrasciZakljucenja& obrasci,
                                         PitanjaKorisniku& pitanja)
    : m_k(konekcija),
      m_podesavanja(podesavanja),
      m_stope(stope),
      m_rekapitulacija(rekapitulacija),
      m_obrasci(obrasci),
      m_pitanja(pitanja) {}

KontekstObrazaca ZakljucenjeObracuna::kontekst() {
  KontekstObrazaca k{m_k, m_obracun, m_podesavanja, m_stope, nullptr, nullptr};
  if (m_rekapitulacija != nullptr) {
    k.rekapitulacija = [this](const QString& godina, const QString& mesec) {
      return m_rekapitulacija->rekapituliraj(m_k, m_obracun, godina, mesec);
    };
  }
  return k;
}

bool ZakljucenjeObracuna::isplataUredu() {
  if (!IsplataPreObracuna(m_obracun.gTekucaGodina, m_obracun.gTekuciMesec,
                          {m_obracun.gTekuciUGodini, m_obracun.gTekuciUMesecu}))
    return true;
  const QString tekst = QString::fromUtf8(kPitanjeIsplataPreObracuna)
                            .arg(MesecGodina(m_obracun.gTekuciMesec, m_obracun.gTekucaGodina),
                                 MesecGodina(m_obracun.gTekuciUMesecu, m_obracun.gTekuciUGodini));
  return m_pitanja.pitaj(tekst, vbYesNo + vbExclamation + vbDefaultButton2, QString::fromUtf8(kNaslovZakljucenja),
                         QString()) == vbYes;
}

IshodZakljucenja ZakljucenjeObracuna::Zakljuci(const TekuciObracun& obracun, Napredak* napredak) {
  m_obracun = obracun;
  IshodZakljucenja ishod;
  const int broj = m_obracun.gTekuciBroj;

  // Questions first: nothing stays locked while the user reads them.
  ishod.kraj = IshodZakljucenja::Kraj::Odustao;
  if (!isplataUredu()) return ishod;
  // The Stop read before the question ends the close at its first piece.
  if (m_rekapitulacija != nullptr && !m_rekapitulacija->pitajUnapredUzPrekid(m_k, m_obracun, napredak)) {
    m_rekapitulacija->zaboraviOdgovor();
    return ishod;
  }
  // The notices of an IOPPD refill are told once the run is let go.
  const std::shared_ptr<void> zaboravi(nullptr, [this](void*) {
    if (m_rekapitulacija != nullptr) m_rekapitulacija->zaboraviOdgovor();
  });
  // A Stop read as the question's reads went asks nothing more.
  if (TrazenPrekid(napredak)) {
    ishod.kraj = IshodZakljucenja::Kraj::Prekinut;
    return ishod;
  }
  KontekstObrazaca k = kontekst();
  k.pitanja = &m_pitanja;
  std::optional<OdgovoriOPD1> odgovori = PitanjaOPD1Unapred(k);
  if (!odgovori) return ishod;
  k.pitanja = &*odgovori;

  // Another workstation may have closed or deleted the run meanwhile: a
  // second close would add the tax paid twice.
  IzmenaObracuna izmena(m_k, broj);
  Transaction& transakcija = izmena.transakcija();
  const IzmenaObracuna::Provera provera = izmena.proveri(StanjeUBazi::Otvoren, m_pitanja);
  if (provera == IzmenaObracuna::Provera::Promenjen) {
    ishod.kraj = IshodZakljucenja::Kraj::Promenjen;
    return ishod;
  }
  bool uspeh = provera == IzmenaObracuna::Provera::Vazi;

  // The pieces of the closing work, each told before it starts; the Stop is
  // read between them, at the steps each piece tells within, and inside
  // their long statements.
  // Each piece is a share of the bar, which the steps within move through.
  constexpr int kDelova = 4, kDeo = 10000, kBar = kDelova * kDeo;
  int deo = 0;
  PrekidRada prekid(napredak);
  std::optional<NadzorNaredbi> nadzor(std::in_place, m_k, prekid);
  auto gradi = [&](const char* sta, const std::function<bool()>& korak) {
    if (!uspeh || prekid.korak(deo++ * kDeo, kBar, QStringLiteral("Zaključivanje obračuna: ") + QString::fromUtf8(sta)))
      return;
    uspeh = korak();
    // A piece stopped within is no failure of it.
    if (uspeh)
      ishod.napravljeno << QString::fromUtf8(sta);
    else if (!prekid.trazen())
      ishod.neuspelo = QString::fromUtf8(sta);
  };
  if (m_rekapitulacija != nullptr) {
    gradi("rekapitulacija doprinosa", [&] {
      DeoNapretka napredakDela(napredak, 0, kDeo, kBar);
      const RezultatRekapitulacije r = m_rekapitulacija->rekapitulirajUzPrekid(m_k, m_obracun, &napredakDela);
      if (!r.uspeh) return false;
      // The report the recapitulation filled first comes before it.
      if (r.ponovoPopunjen) ishod.napravljeno << QStringLiteral("obrazac IOPPD");
      // The OPD1 row takes the run's recapitulation just made; a whole
      // month's is made as asked.
      k.rekapitulacija = [r, svoja = k.rekapitulacija](const QString& godina, const QString& mesec) {
        return godina.isEmpty() && mesec.isEmpty() ? r : svoja(godina, mesec);
      };
      return true;
    });
  }
  std::optional<SumeOZ> oz;
  gradi("obrazac OZ", [&] {
    oz = m_obrasci.PopuniOZ(k);
    return oz.has_value();
  });
  gradi("obrazac UZ", [&] { return m_obrasci.PopuniUZ(k, oz); });
  // The tax added is that of the OPD1 row the builder has just written
  // anew; without the builder the row would be counted again on every close.
  gradi("obrazac OPD1", [&] {
    return m_obrasci.PopuniOPD1(k) && DodajPlaceniPorezOPD1(m_k, m_obracun.gTekuciUGodini, m_obracun.gTekuciUMesecu);
  });
  uspeh = uspeh && !prekid.korak(kBar, kBar, QString()) &&
          m_k.execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = ?"), {true, broj});
  // Nothing reads the Stop in the statements that end the transaction.
  nadzor.reset();
  // A failure stays on the connection for the caller to tell.
  switch (prekid.zavrsi(transakcija, m_k, uspeh)) {
    case KrajRada::Zavrsen:
      ishod.kraj = IshodZakljucenja::Kraj::Zakljucen;
      break;
    case KrajRada::Prekinut:
      ishod.kraj = IshodZakljucenja::Kraj::Prekinut;
      ishod.napravljeno.clear();
      break;
    case KrajRada::Neuspeh:
      ishod.kraj = IshodZakljucenja::Kraj::Neuspeh;
      break;
  }
  return ishod;
}

QString PorukaZakljucenja(const QString& mesec, const QString& godina, const QString& mesecIsplate,
                          const QString& godinaIsplate, const QStringList& napravljeno) {
  QString tekst = QStringLiteral("Obračun za %1/%2 (mjesec isplate %3/%4) je zaključen.")
                      .arg(mesec.trimmed(), godina.trimmed(), mesecIsplate.trimmed(), godinaIsplate.trimmed());
  if (!napravljeno.isEmpty())
    tekst += QStringLiteral("\nNapravljeno: ") + napravljeno.join(QStringLiteral(", ")) + u'.';
  return tekst;
}

QString DodatakNeuspehaZakljucenja(const IshodZakljucenja& ishod) {
  QString tekst = QStringLiteral("Obračun nije zaključen.");
  if (!ishod.neuspelo.isEmpty()) tekst += QStringLiteral(" Nije uspjelo: ") + ishod.neuspelo + u'.';
  if (!ishod.napravljeno.isEmpty())
    tekst += QStringLiteral(" Poništeno je i ono što je bilo napravljeno: ") +
             ishod.napravljeno.join(QStringLiteral(", ")) + u'.';
  return tekst;
}

}  // namespace orsek
