#include "app/ZivotniTokObracuna.h"

#include "app/MesecniObrasci.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/PodaciObracuna.h"
#include "calculation/LinijeVanKartice.h"
#include "calculation/LinijeVanMeseca.h"
#include "calculation/NapraviObracunRadnika.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/UpozorenjaObracuna.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/NadzorNaredbi.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/PrekidRada.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "recap/IzvodiObracuna.h"

#include <QMetaType>

#include <utility>
#include <vector>

namespace orsek {
namespace {

using Kolone = std::vector<std::pair<const char16_t*, QVariant>>;

/// The steps of the checks a close makes before its pieces.
constexpr int kProvera = 3;

// A new header's columns as rs0 takes them in add mode.
Kolone koloneZaglavlja(const NovoZaglavlje& z) {
  return {{u"Broj", z.Broj},
          {u"Godina", z.Godina},
          {u"Mesec", z.Mesec},
          {u"Od", z.Od},
          {u"Do", z.Do},
          {u"Datum", z.Datum},
          {u"DatumIsplate", z.DatumIsplate},
          {u"UGodini", z.UGodini},
          {u"UMesecu", z.UMesecu},
          {u"Isplata", static_cast<int>(z.Isplata)},
          {u"Osnovica", QVariant::fromValue(z.Osnovica)},
          {u"Minimalac", QVariant::fromValue(z.Minimalac)},
          {u"Fond", static_cast<int>(z.Fond)},
          {u"Rad", z.Rad},
          {u"Praznik", z.Praznik},
          {u"TopliObrok", QVariant::fromValue(z.TopliObrok)},
          {u"Regres", QVariant::fromValue(z.Regres)},
          {u"Akontacija", QVariant::fromValue(z.Akontacija)},
          {u"Zakljucen", z.Zakljucen},
          {u"BrutoOsnov", z.BrutoOsnov},
          {u"StazDodajOsnov", z.StazDodajOsnov}};
}

QDate datum(const Recordset& rs, QStringView kolona) {
  return kaoDatum(rs.value(kolona)).value_or(QDate());
}

// The header being added, as the user left its boxes.
NovoZaglavlje izZaglavlja(const Recordset& rs) {
  NovoZaglavlje z;
  z.Broj = rs.integer(u"Broj");
  z.Godina = rs.text(u"Godina");
  z.Mesec = rs.text(u"Mesec");
  z.Od = datum(rs, u"Od");
  z.Do = datum(rs, u"Do");
  z.Datum = datum(rs, u"Datum");
  z.DatumIsplate = datum(rs, u"DatumIsplate");
  z.UGodini = rs.text(u"UGodini");
  z.UMesecu = rs.text(u"UMesecu");
  z.Isplata = static_cast<std::int16_t>(rs.integer(u"Isplata"));
  z.Osnovica = rs.money(u"Osnovica");
  z.Minimalac = rs.money(u"Minimalac");
  z.Fond = static_cast<std::int16_t>(rs.integer(u"Fond"));
  z.Rad = rs.integer(u"Rad");
  z.Praznik = rs.integer(u"Praznik");
  z.TopliObrok = rs.money(u"TopliObrok");
  z.Regres = rs.money(u"Regres");
  z.Akontacija = rs.money(u"Akontacija");
  z.Zakljucen = Ukljuceno(rs.value(u"Zakljucen"));
  z.BrutoOsnov = Ukljuceno(rs.value(u"BrutoOsnov"));
  z.StazDodajOsnov = Ukljuceno(rs.value(u"StazDodajOsnov"));
  return z;
}

}  // namespace

void PrijaviGresku(Connection& konekcija, PitanjaKorisniku& pitanja, Transaction* transakcija, const QString& dodatak) {
  const bool spoljni = !PorukaSpoljnogNeuspeha(konekcija).isEmpty();
  QString tekst = PorukaGreskeKomande(konekcija);
  if (!dodatak.isEmpty()) tekst += QStringLiteral("\n\n") + dodatak;
  // Nothing stays held while the user reads the message.
  if (transakcija != nullptr) transakcija->rollback();
  pitanja.pitaj(tekst, spoljni ? vbOKOnly + vbExclamation : vbOKOnly, QString(), QString());
}

ZivotniTokObracuna::ZivotniTokObracuna(PodaciObracuna& podaci, OkruzenjeObracuna okruzenje)
    : m_podaci(podaci),
      m_okruzenje(okruzenje),
      m_rekapitulacija(okruzenje.podesavanja, okruzenje.stope, okruzenje.pitanja) {}

void ZivotniTokObracuna::greska() {
  if (Connection* k = m_podaci.konekcija()) PrijaviGresku(*k, m_okruzenje.pitanja);
}

KontekstGenerisanja ZivotniTokObracuna::kontekstGenerisanja(Connection& k) {
  return {k,       m_okruzenje.stope, m_okruzenje.tekuci, m_okruzenje.podesavanja, m_okruzenje.pitanja,
          danas(), gRadnaGodina};
}

bool ZivotniTokObracuna::upisatiZaglavlje(const NovoZaglavlje& z) {
  if (!IsplataPreObracuna(z.Godina, z.Mesec, {z.UGodini, z.UMesecu})) return true;
  const QString tekst = QString::fromUtf8(kPitanjeUpisIsplataPreObracuna)
                            .arg(MesecGodina(z.Mesec, z.Godina), MesecGodina(z.UMesecu, z.UGodini));
  return m_okruzenje.pitanja.pitaj(tekst, vbYesNo + vbExclamation + vbDefaultButton2, QString(), QString()) == vbYes;
}

bool ZivotniTokObracuna::krizniPorezUStopama(Connection& k, const QString& godina) {
  TekuciObracun obracun = m_okruzenje.tekuci;
  obracun.gTekucaGodina = godina;
  return m_okruzenje.stopeZa(k, obracun)->gPorezStopa2 > Money();
}

bool ZivotniTokObracuna::daLiPonovo(const char* pitanje, const QStringList& opisi) {
  return m_okruzenje.pitanja.pitaj(QString::fromUtf8(pitanje).arg(opisi.join(u'\n')),
                                   vbYesNo + vbQuestion + vbDefaultButton2, QString::fromUtf8(kNaslovZakljucenja),
                                   QString()) == vbYes;
}

void ZivotniTokObracuna::neuspehProvere(const PrekidRada& prekid) {
  if (!prekid.prekinut()) {
    greska();
    return;
  }
  // A statement the Stop ended left its interruption on the connection.
  if (Connection* k = m_podaci.konekcija()) k->clearErrors();
}

bool ZivotniTokObracuna::prekinutoZakljucenje() {
  m_okruzenje.pitanja.pitaj(PorukaPrekida(QString::fromUtf8(kNaslovZakljucenja)), vbInformation, QString(), QString());
  return false;
}

std::optional<QStringList> ZivotniTokObracuna::LinijePremaKartici(int broj, PrekidRada& prekid) {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return std::nullopt;
  const std::optional<std::vector<LinijaVanKartice>> van = [&] {
    NadzorNaredbi nadzor(*k, prekid);
    return LinijeVanKartice(*k, broj, &prekid);
  }();
  if (!van) {
    neuspehProvere(prekid);
    return std::nullopt;
  }
  QStringList radnici;
  for (const LinijaVanKartice& l : *van) radnici << l.radnik;
  if (radnici.isEmpty()) return radnici;
  // The user answers knowing what each line would pay.
  const std::optional<std::map<QString, Money>> neto = NetoLinijaPonovo(kontekstGenerisanja(*k), broj, radnici);
  if (!neto) return std::nullopt;
  QStringList opisi;
  for (LinijaVanKartice l : *van) {
    if (const auto n = neto->find(l.radnik); n != neto->end()) l.netoPonovo = n->second;
    opisi << OpisLinijeVanKartice(l);
  }
  if (!daLiPonovo(kPitanjeLinijeVanKartice, opisi)) return std::nullopt;
  QStringList upozorenja;
  const bool napravljene = NapraviLinijePonovo(kontekstGenerisanja(*k), broj, radnici, &upozorenja);
  m_podaci.osvezi();
  if (!napravljene) return std::nullopt;
  JaviUpozorenjaObracuna(m_okruzenje.pitanja, upozorenja);
  // A line left as it was (its employee no longer active) still disagrees.
  const std::optional<std::vector<LinijaVanKartice>> ostale = LinijeVanKartice(*k, broj);
  if (!ostale) {
    greska();
    return std::nullopt;
  }
  if (!ostale->empty()) {
    QStringList jos;
    for (const LinijaVanKartice& l : *ostale) jos << OpisLinijeVanKartice(l);
    m_okruzenje.pitanja.pitaj(QString::fromUtf8(kLinijeOstaleVanKartice).arg(jos.join(u'\n')), vbOKOnly + vbExclamation,
                              QString(), QString());
    return std::nullopt;
  }
  return radnici;
}

std::optional<QStringList> ZivotniTokObracuna::LinijePremaMesecu(int broj, PrekidRada& prekid) {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr) return std::nullopt;
  const std::shared_ptr<const Stope> stope = m_okruzenje.stopeZa(*k, m_okruzenje.tekuci);
  const std::optional<KontekstObracuna> kontekst = KontekstTekucegObracuna(*k, m_okruzenje, *stope);
  if (!kontekst) {
    greska();
    return std::nullopt;
  }
  const std::optional<std::vector<LinijaVanMeseca>> van = [&] {
    NadzorNaredbi nadzor(*k, prekid);
    return LinijeVanMeseca(*k, broj, *kontekst, &prekid);
  }();
  if (!van) {
    neuspehProvere(prekid);
    return std::nullopt;
  }
  QStringList opisi;
  QStringList radnici;
  for (const LinijaVanMeseca& l : *van) {
    opisi << OpisLinijeVanMeseca(l);
    radnici << l.radnik;
  }
  if (radnici.isEmpty()) return radnici;
  if (!daLiPonovo(kPitanjeLinijeVanMeseca, opisi)) return std::nullopt;
  const bool obracunate = PreracunajLinijeMeseca(*k, broj, radnici, *kontekst, m_okruzenje.pitanja);
  if (!obracunate && !k->errors().isEmpty()) greska();
  m_podaci.osvezi();
  if (!obracunate) return std::nullopt;
  return radnici;
}

ZivotniTokObracuna::Korak ZivotniTokObracuna::NoviObracun(Napredak* napredak) {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr || !m_podaci.otvoreni()) return Korak::Nista;
  Recordset& rs0 = m_podaci.rs0();
  if (rs0.recordCount() > 0 && rs0.eof() && rs0.editMode() == EditMode::None) m_podaci.poslednji();

  if (rs0.editMode() == EditMode::None) {
    const std::optional<NovoZaglavlje> z =
        NoviObracunZaglavlje({*k, m_okruzenje.podesavanja, danas(), m_okruzenje.pitanja});
    if (!z) return Korak::Nista;
    rs0.addNew();
    for (const auto& [kolona, vrednost] : koloneZaglavlja(*z)) rs0.setValue(kolona, vrednost);
    emit m_podaci.izmenaPromenjena();
    return Korak::Zaglavlje;
  }

  int broj = m_podaci.broj();
  const bool novo = rs0.editMode() == EditMode::Add;
  if (novo) {
    const NovoZaglavlje z = izZaglavlja(rs0);
    // Asked before anything is written: No leaves the header to be corrected.
    if (!upisatiZaglavlje(z)) return Korak::Nista;
    if (!UpisiNovoZaglavlje(*k, z)) {
      if (k->lastErrorIsDuplicateKey()) {
        // Another workstation has just made a run with this number: the entry
        // gives way to it and the window shows it.
        k->recordElsewhere(QString::fromUtf8(kObracunNapravljenNaDrugom).arg(z.Broj));
        greska();
        m_podaci.ponovoOtvoriZaglavlja(z.Broj);
        return Korak::Nista;
      }
      // A full disk, a database closed to writing or a lost server: the entry
      // is given up, and the window shows the runs as they are stored.
      if (!PorukaSpoljnogNeuspeha(*k).isEmpty()) {
        greska();
        m_podaci.Esc();
        return Korak::Nista;
      }
      // The header stays in entry: the user can correct it or give it up with Esc.
      greska();
      return Korak::Nista;
    }
    broj = z.Broj;
    if (!m_podaci.ponovoOtvoriZaglavlja(broj)) {
      greska();
      return Korak::Nista;
    }
  } else {
    if (!m_podaci.upisiIzmene()) return Korak::Nista;
    m_podaci.osvezi();
  }

  const int godina = rs0.text(u"Godina").trimmed().toInt();
  if ((godina == 2020 || godina == 2021) && krizniPorezUStopama(*k, rs0.text(u"Godina").trimmed()) &&
      !m_podaci.PromeniKrizniPorez()) {
    greska();
    return Korak::Upisano;
  }
  if (m_podaci.linije().rowCount() == 0) {
    // A failed generation has told the user; the header stays without lines.
    QStringList upozorenja;
    bool prekinuto = false;
    if (NapraviObracunRadnika(kontekstGenerisanja(*k), broj, &upozorenja, napredak, &prekinuto))
      JaviUpozorenjaObracuna(m_okruzenje.pitanja, upozorenja);
    if (prekinuto) return prekinutoPravljenje(*k, broj, novo);
    m_podaci.osvezi();
  }
  return Korak::Upisano;
}

ZivotniTokObracuna::Korak ZivotniTokObracuna::prekinutoPravljenje(Connection& k, int broj, bool novo) {
  // The header this command has just written goes too, as it has no line:
  // the runs are as they were before the command.
  if (novo) {
    if (!k.execute(QStringLiteral("DELETE FROM Obracun0 WHERE Broj = ? AND NOT EXISTS "
                                  "(SELECT 1 FROM Obracun WHERE Obracun.Broj = Obracun0.Broj)"),
                   {broj})) {
      greska();
      m_podaci.osvezi();
      return Korak::Upisano;
    }
    m_podaci.ponovoOtvoriZaglavlja(broj);
  } else {
    m_podaci.osvezi();
  }
  m_okruzenje.pitanja.pitaj(PorukaPrekida(QString::fromUtf8(kPravljenjeObracuna)), vbInformation, QString(), QString());
  return novo ? Korak::Nista : Korak::Upisano;
}

bool ZivotniTokObracuna::Zakljuci(Napredak* napredak) {
  Connection* k = m_podaci.konekcija();
  if (k == nullptr || !m_podaci.stanje().imaTekuci) return false;
  if (!m_podaci.upisiIzmene()) return false;
  const TekuciObracun obracun = m_podaci.obracun();
  const int broj = obracun.gTekuciBroj;
  if (Ukljuceno(m_podaci.rs0().value(u"Zakljucen"))) return Otvori(*k, broj);

  // The checks read every line of the run: the bar shows from here, and
  // the Stop is read as they read. Their questions are no wait of the close.
  PrekidRada prekid(napredak);
  const auto provera = [&](int i) {
    return prekid.korak(i, kProvera, QStringLiteral("Zaključivanje obračuna: provjera linija"));
  };
  // Lines made before their employee's dates changed are made again first,
  // or the run stays open: what it pays is what its reports say.
  if (provera(0)) return prekinutoZakljucenje();
  const std::optional<QStringList> ponovoNapravljene = LinijePremaKartici(broj, prekid);
  if (!ponovoNapravljene || provera(1)) return prekid.prekinut() && prekinutoZakljucenje();
  // A later run of the month pays the month's tax.
  const std::optional<QStringList> ponovoObracunate = LinijePremaMesecu(broj, prekid);
  if (!ponovoObracunate || provera(2)) return prekid.prekinut() && prekinutoZakljucenje();
  // What was made from the lines before they changed says what they pay.
  const std::optional<QStringList> ponovoIzLinija = IzvodiPremaLinijama(obracun, prekid);
  if (!ponovoIzLinija || provera(kProvera)) return prekid.prekinut() && prekinutoZakljucenje();

  const std::shared_ptr<const Stope> stope = m_okruzenje.stopeZa(*k, obracun);
  ZakljucenjeObracuna zakljucenje(*k, m_okruzenje.podesavanja, *stope, rekapitulacija, *obrasci, m_okruzenje.pitanja);
  IshodZakljucenja ishod = zakljucenje.Zakljuci(obracun, napredak);
  switch (ishod.kraj) {
    case IshodZakljucenja::Kraj::Odustao:
      return false;
    case IshodZakljucenja::Kraj::Promenjen:
      m_podaci.ponovoOtvoriZaglavlja(broj);
      return false;
    case IshodZakljucenja::Kraj::Neuspeh:
      PrijaviGresku(*k, m_okruzenje.pitanja, nullptr, DodatakNeuspehaZakljucenja(ishod));
      return false;
    case IshodZakljucenja::Kraj::Prekinut:
      return prekinutoZakljucenje();
    case IshodZakljucenja::Kraj::Zakljucen:
      break;
  }
  // A close changes the header's flag, not the lines.
  m_podaci.osveziZaglavlja(broj);
  ishod.napravljeno = *ponovoIzLinija + ishod.napravljeno;
  if (!ponovoObracunate->isEmpty())
    ishod.napravljeno.prepend(QStringLiteral("porez linija radnika %1 ponovo po zaradi mjeseca")
                                  .arg(ponovoObracunate->join(QStringLiteral(", "))));
  if (!ponovoNapravljene->isEmpty())
    ishod.napravljeno.prepend(QStringLiteral("linije radnika %1 ponovo po podacima radnika")
                                  .arg(ponovoNapravljene->join(QStringLiteral(", "))));
  m_okruzenje.pitanja.pitaj(PorukaZakljucenja(obracun.gTekuciMesec, obracun.gTekucaGodina, obracun.gTekuciUMesecu,
                                              obracun.gTekuciUGodini, ishod.napravljeno),
                            vbInformation, QString(), QString());
  return true;
}

bool ZivotniTokObracuna::Otvori(Connection& k, int broj) {
  // Another workstation may have re-opened the run meanwhile.
  IzmenaObracuna izmena(k, broj);
  Transaction& transakcija = izmena.transakcija();
  const IzmenaObracuna::Provera provera = izmena.proveri(StanjeUBazi::Zakljucen, m_okruzenje.pitanja);
  if (provera == IzmenaObracuna::Provera::Promenjen) {
    m_podaci.ponovoOtvoriZaglavlja(broj);
    return false;
  }
  if (provera != IzmenaObracuna::Provera::Vazi ||
      !k.execute(QStringLiteral("UPDATE Obracun0 SET Zakljucen = ? WHERE Broj = ?"), {false, broj}) ||
      !transakcija.commit()) {
    PrijaviGresku(k, m_okruzenje.pitanja, &transakcija);
    return false;
  }
  m_podaci.osveziZaglavlja(broj);
  return true;
}

QString PitanjeBrisanja(const Recordset& rs0) {
  // The run as the header shows it, so that the user knows which one goes.
  return QStringLiteral("%1 broj %2 za %3.%4 (isplata %5.%6)?")
      .arg(QString::fromLatin1(kPitanjeBrisanja), QString::number(rs0.integer(u"Broj")), rs0.text(u"Mesec").trimmed(),
           rs0.text(u"Godina").trimmed(), rs0.text(u"UMesecu").trimmed(), rs0.text(u"UGodini").trimmed());
}

bool ZivotniTokObracuna::Brisi() {
  Connection* k = m_podaci.konekcija();
  const StanjeTekucegObracuna s = m_podaci.stanje();
  if (k == nullptr || !s.imaTekuci) return false;
  PitanjaKorisniku& pitanja = m_okruzenje.pitanja;
  if (s.zakljucen) {
    pitanja.pitaj(QString::fromUtf8(kZakljucenNeBrisati), vbOKOnly + vbCritical, QString(), QString());
    return false;
  }
  Recordset& rs0 = m_podaci.rs0();
  if (pitanja.pitaj(PitanjeBrisanja(rs0), vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Orsek"),
                    QString()) != vbYes)
    return false;

  // The header as it is stored: an edit of it goes with it.
  if (rs0.editMode() != EditMode::None) rs0.cancelUpdate();
  const int broj = rs0.integer(u"Broj");
  const QVariantList mesecIsplate{rs0.text(u"UGodini"), rs0.text(u"UMesecu")};
  const QVariantList mesecObracuna{rs0.text(u"Godina"), rs0.text(u"Mesec")};

  // The run as the database holds it now: closed on another workstation, it
  // is refused as a closed run always is.
  IzmenaObracuna izmena(*k, broj);
  Transaction& transakcija = izmena.transakcija();
  const IzmenaObracuna::Provera provera =
      izmena.proveri(StanjeUBazi::Otvoren, pitanja, QString::fromUtf8(kZakljucenNeBrisati));
  if (provera == IzmenaObracuna::Provera::Promenjen) {
    m_podaci.ponovoOtvoriZaglavlja(broj);
    return false;
  }
  bool uspeh = provera == IzmenaObracuna::Provera::Vazi;
  // Opening the company makes every month's table an older database lacks;
  // one gone since then fails its DELETE, and the whole delete is undone.
  for (const MesecnaTabela& t : MesecneTabele()) {
    if (!uspeh) break;
    const QString tabela = QString::fromLatin1(t.tabela);
    // A month's rows serve every run of that month: they go only with its
    // last run, which the DELETE itself makes sure of.
    const QVariantList& mesec = t.mesecIsplate ? mesecIsplate : mesecObracuna;
    uspeh = k->execute(
        QStringLiteral("DELETE FROM %1 WHERE Godina = ? AND %2 = ? AND NOT EXISTS (SELECT 1 FROM "
                       "Obracun0 WHERE Broj <> ? AND %3 = ? AND %4 = ?)")
            .arg(tabela, QString::fromLatin1(t.kolonaMeseca), QLatin1String(t.mesecIsplate ? "UGodini" : "Godina"),
                 QLatin1String(t.mesecIsplate ? "UMesecu" : "Mesec")),
        mesec + QVariantList{broj} + mesec);
  }
  // The lines go explicitly: an older database has no cascade from the header.
  // What was recorded as made from them goes too: the next run may take
  // the number.
  uspeh = uspeh && ZaboraviIzvode(*k, broj) &&
          k->execute(QStringLiteral("DELETE FROM Obracun WHERE Broj = ?"), {broj}) &&
          k->execute(QStringLiteral("DELETE FROM Obracun0 WHERE Broj = ?"), {broj}) && transakcija.commit();
  if (!uspeh) {
    PrijaviGresku(*k, m_okruzenje.pitanja, &transakcija);
    return false;
  }
  m_podaci.ponovoOtvoriZaglavlja(broj);
  return true;
}

}  // namespace orsek
