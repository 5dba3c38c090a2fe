#include "app/SpiskoviListici.h"

#include "app/LinijeObracunaModel.h"
#include "app/PoljaZaglavlja.h"
#include "app/ZivotniTokObracuna.h"
#include "calculation/PeriodRada.h"
#include "dialogs/FormHelpers.h"
#include "dialogs/frmDialogRadnikOdDo.h"
#include "foundation/Connection.h"
#include "foundation/OpsegRadnika.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Recordset.h"
#include "foundation/SqlDialect.h"
#include "presentation/grid/frmBrows.h"
#include "presentation/report/FormatVrednosti.h"
#include "presentation/report/frmIzvestaji.h"

#include <memory>

namespace orsek {

namespace {

constexpr const char* kNemaObracuna = "Nemate podatke za izvestaje jer je tabela obracuna prazna";

struct Stavka {
  const char* natpis;
  const char* naslov;
  const char* izvestaj;
  IzvorSpiska izvor;
};

// Index 4's report is chosen by the option; index 7 is no report.
constexpr Stavka kStavke[kBrojStavkiSpiska] = {
    {"&1. Platni spisak", "Platni spisak", "PlatniSpisak", IzvorSpiska::Linije},
    {"&2. Spisak za Topli Obrok", "Spisak radnika za isplatu toplog obroka", "SpisakTopliObrok", IzvorSpiska::Linije},
    {"&3. Spisak za Banku", "Spisak radnika za banku", "SpisakBanke", IzvorSpiska::Filter},
    {"&4. Isplatni listići za radnike", "Obracun zarade", "Listic2022", IzvorSpiska::Upit},
    {"&5. Isplatni listići (skraćeni)", "Obracun zarade", "Listic", IzvorSpiska::Linije},
    {"&6. Spisak za sindikat", "Spisak radnika za sindikalnu članarinu", "SpisakSindikat", IzvorSpiska::Linije},
    {"&7. Platni spisak IOPPD", "Platni spisak", "PlatniSpisakIOPPD", IzvorSpiska::Filter},
    {"Spisak za banku - Excel", "", "", IzvorSpiska::Upit},
};

bool IspravnaSifra(const QString& sifra, int najvise) {
  if (sifra.isEmpty() || sifra.size() > najvise) return false;
  for (QChar c : sifra) {
    if (!c.isLetterOrNumber()) return false;
  }
  return true;
}

ZaglavljeSpiska TekuceZaglavlje(Recordset& rs0) {
  return {rs0.value(u"Broj").toInt(), rs0.text(u"Godina").trimmed(), rs0.text(u"Mesec").trimmed(),
          Ukljuceno(rs0.value(u"StazDodajOsnov"))};
}

}  // namespace

const char* NatpisStavkeSpiska(int indeks) {
  return indeks >= 0 && indeks < kBrojStavkiSpiska ? kStavke[indeks].natpis : "";
}

QString UslovSpiska(const QString& uvod, const QString& mesec, const QString& godina) {
  return uvod + NazivMeseca(mesec) + QStringLiteral(" ") + godina + QStringLiteral(" godine");
}

std::optional<OpisSpiska> OpisStavkeSpiska(int indeks, const ZaglavljeSpiska& zaglavlje, bool stazDodaj) {
  if (indeks < 0 || indeks >= spisak::SpisakBankeExcel) return std::nullopt;
  const Stavka& s = kStavke[indeks];
  OpisSpiska opis{QString::fromUtf8(s.naslov), QString::fromLatin1(s.izvestaj), QString(), s.izvor};
  if (indeks == spisak::SkraceniListici && stazDodaj) opis.izvestaj = QStringLiteral("ListicStaz");
  const bool listic = indeks == spisak::IsplatniListici || indeks == spisak::SkraceniListici;
  opis.uslov = UslovSpiska(listic ? QStringLiteral("za mjesec ") : QStringLiteral("za mesec "), zaglavlje.mesec,
                           zaglavlje.godina);
  return opis;
}

bool IspravnaSifraRadnika(const QString& sifra) {
  return IspravnaSifra(sifra, 4);
}

bool IspravnaSifraBanke(const QString& sifra) {
  return IspravnaSifra(sifra, 6);
}

/// The order of the payslips' rows: the lines of the run by employee.
constexpr const char* kPoRadnicimaListica = " ORDER BY Obracun.Broj, Obracun.Radnik";

namespace {

/// The employees' join of the run's lines, in every statement of them by
/// employee: a run after the first joins only the employees after the code
/// bound first as well as the lines. The server then reads the employees'
/// index from that code on, where otherwise each run of lines reads it from
/// its beginning (or all of the table), which makes a long run's reading
/// grow with the square of its employees.
constexpr const char* kSpojRadnika = "LEFT JOIN Radnik ON Obracun.Radnik = Radnik.Radnik";

/// The payslips' tables: the run's lines with their employees and header.
QString IzvorListica() {
  return QStringLiteral(" FROM (Obracun %1) INNER JOIN Obracun0 obr ON Obracun.Broj = obr.Broj WHERE ")
      .arg(QLatin1String(kSpojRadnika));
}

}  // namespace

std::optional<UpitSpiska> UpitListica(const ZaglavljeSpiska& zaglavlje, const std::optional<OpsegRadnika>& opseg,
                                      QString* greska) {
  UpitSpiska upit;
  // The employee's own days of the run's period, as his line paid them and
  // his report rows are dated.
  const DaniUMesecuSql dani = DaniUMesecuUSql(
      QStringLiteral("obr.Od"), QStringLiteral("obr.Do"), QStringLiteral("Radnik.DatumZaposlenja"),
      QStringLiteral("Radnik.DatumDo"), QStringLiteral("Obracun.ZaposlenOd"), QStringLiteral("Obracun.ZaposlenDo"));
  upit.sql = QStringLiteral(
                 "SELECT TRIM(Radnik.Prezime) || ' ' || TRIM(Radnik.Ime) AS ImeRadnika, Radnik.JMBG, Radnik.Banka, "
                 "Radnik.Partija, Radnik.TekuciRacun, obr.Mesec, obr.Godina, COALESCE(%1, obr.Od) AS Od, "
                 "COALESCE(%2, obr.Do) AS DoDatuma, obr.Osnovica AS VrKoeficijenta, obr.TopliObrok AS StartniDeo, "
                 "Obracun.*")
                 .arg(dani.od, dani.doDana);
  upit.sql += zaglavlje.stazDodajOsnov ? QStringLiteral(", Obracun.Osnovica - Obracun.StazIznos AS OsnovicaObr")
                                       : QStringLiteral(", Obracun.Osnovica AS OsnovicaObr");
  upit.sql += IzvorListica() + QStringLiteral("Obracun.Broj = ? AND ");
  // The empty line of a month without a day of employment gets no payslip.
  upit.sql += LinijaPlacaSql(QStringLiteral("Obracun"));
  upit.parametri << zaglavlje.broj;
  if (opseg) {
    const QString od = opseg->first.trimmed();
    const QString doRadnika = opseg->second.trimmed().isEmpty() ? od : opseg->second.trimmed();
    if (!IspravnaSifraRadnika(od) || !IspravnaSifraRadnika(doRadnika)) {
      if (greska) *greska = QStringLiteral("Neispravna šifra radnika");
      return std::nullopt;
    }
    if (const QString obrnut = ObrnutOpsegRadnika(od, doRadnika); !obrnut.isEmpty()) {
      if (greska) *greska = obrnut;
      return std::nullopt;
    }
    upit.sql += QStringLiteral(" AND Obracun.Radnik >= ? AND Obracun.Radnik <= ?");
    upit.parametri << od << doRadnika;
  }
  upit.sql += QLatin1String(kPoRadnicimaListica);
  return upit;
}

UpitSpiska UpitLinijaSpiska(int broj) {
  // The empty line of a month without a day of employment is on no list.
  return {SveKoloneLinija() + QStringLiteral(" AND ") + LinijaPlacaSql(QStringLiteral("Obracun")) +
              QLatin1String(kPoRadnicimaListica),
          {broj}};
}

NaredbaIzvestaja LinijeUDelovima(const UpitSpiska& upit) {
  auto delovi = std::make_shared<DeloviNaredbe>();
  delovi->kljuc = QStringLiteral("Radnik");
  // The run's lines are in employee order by its key: a run goes on after
  // the last employee read, in the join (its mark comes before all others)
  // and among the lines.
  const QString osnova = upit.sql.chopped(static_cast<int>(qstrlen(kPoRadnicimaListica)));
  // The join's mark goes in only where the statement has the employees'
  // join, once: its value is bound first, so a statement without it must
  // not get one (every later value would go to the wrong mark).
  const QString spoj = QLatin1String(kSpojRadnika);
  const bool uSpoju = osnova.count(spoj) == 1 && osnova.indexOf(u'?') > osnova.indexOf(spoj);
  const QString posleRadnika =
      uSpoju ? QString(osnova).replace(spoj, spoj + QStringLiteral(" AND Radnik.Radnik > ?")) : osnova;
  delovi->deo = [osnova, posleRadnika, uSpoju, parametri = upit.parametri](const QVariant& posle, int redova) {
    NaredbaIzvestaja deo{osnova, parametri, nullptr};
    if (posle.isValid()) {
      deo.sql = posleRadnika + QStringLiteral(" AND Obracun.Radnik > ?");
      if (uSpoju) deo.vrednosti.prepend(posle);
      deo.vrednosti << posle;
    }
    deo.sql += QLatin1String(kPoRadnicimaListica) + QStringLiteral(" LIMIT %1").arg(redova);
    return deo;
  };
  return NaredbaIzvestaja{upit.sql, upit.parametri, std::move(delovi)};
}

std::optional<UpitSpiska> UpitBanke(int broj, const QString& banka, QString* greska) {
  const QString sifra = banka.trimmed();
  const bool jedna = !sifra.isEmpty();
  if (jedna && !IspravnaSifraBanke(sifra)) {
    if (greska) *greska = QStringLiteral("Neispravna šifra banke");
    return std::nullopt;
  }
  UpitSpiska upit;
  upit.sql =
      QStringLiteral(
          "SELECT Banke.Banka, Banke.Naziv AS NazivBanke, Obracun.Radnik, "
          "(Radnik.Prezime || ' ' || Radnik.Ime) AS ImeRadnika, Radnik.Partija || ' ' AS Partija, "
          "Obracun.Neto - Obracun.Sindikat - Obracun.Obustave AS Iznos "
          "FROM (Radnik INNER JOIN Obracun ON Radnik.Radnik = Obracun.Radnik) %1 JOIN Banke "
          "ON Radnik.Banka = Banke.Banka WHERE Obracun.Broj = ? AND %2")
          .arg(jedna ? QStringLiteral("LEFT") : QStringLiteral("INNER"), LinijaPlacaSql(QStringLiteral("Obracun")));
  upit.parametri << broj;
  if (jedna) {
    upit.sql += QStringLiteral(" AND Radnik.Banka = ? ORDER BY Obracun.Radnik");
    upit.parametri << sifra;
  } else {
    upit.sql += QStringLiteral(" ORDER BY Radnik.Banka, Obracun.Radnik");
  }
  return upit;
}

UslovIzvestaja UslovSpiskaObracuna(int broj) {
  UslovIzvestaja uslov;
  uslov.uslov =
      QStringLiteral("Broj = ? AND Radnik IN (SELECT Obracun.Radnik FROM Obracun WHERE Obracun.Broj = ? AND %1)")
          .arg(LinijaPlacaSql(QStringLiteral("Obracun")));
  uslov.vrednosti << broj << broj;
  return uslov;
}

UslovIzvestaja UslovSpiskaIOPPD(const QVariant& zaglavlje) {
  // A row of someone without a line on the header's runs (typed into the
  // report) stays as it is.
  const QString linije = QStringLiteral(
      "SELECT Obracun.Radnik FROM Obracun INNER JOIN IOPDobr ON IOPDobr.Broj = Obracun.Broj "
      "WHERE IOPDobr.ZaglavljeID = ?");
  UslovIzvestaja uslov;
  uslov.uslov = QStringLiteral("ZaglavljeID = ? AND (Radnik IS NULL OR Radnik IN (%1 AND %2) OR Radnik NOT IN (%1))")
                    .arg(linije, LinijaPlacaSql(QStringLiteral("Obracun")));
  uslov.vrednosti << zaglavlje << zaglavlje << zaglavlje;
  return uslov;
}

Money StopaPrireza(Connection& konekcija) {
  const QString sql = QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Doprinos = '507' AND Stopa <> 0%1 LIMIT 1");
  for (const QString& grupa : {QStringLiteral(" AND Opstina = '297'"), QString()}) {
    const std::optional<QVariant> v = konekcija.scalar(sql.arg(grupa));
    if (!v || !v->isValid() || v->isNull()) continue;
    if (const std::optional<Money> stopa = Money::fromVariant(*v); stopa && !stopa->isZero())
      return stopa->divided(Money::fromUnits(100));
  }
  return Money::fromUnits(13).divided(Money::fromUnits(100));
}

QString StopaPrirezaZaListic(Money stopa) {
  return formatirajVrednost(QVariant::fromValue(stopa.multiplied(Money::fromUnits(100))), QStringLiteral("0.##")) +
         QStringLiteral(" %");
}

std::optional<QVariant> ZaglavljeIOPPD(Connection& konekcija, int broj) {
  if (!PostojiTabela(QStringLiteral("IOPDobr"), &konekcija)) return std::nullopt;
  const std::optional<QVariant> id =
      konekcija.scalar(QStringLiteral("SELECT ZaglavljeID FROM IOPDobr WHERE Broj = ?"), {broj});
  if (!id || !id->isValid() || id->isNull()) return std::nullopt;
  return *id;
}

SpiskoviListici::SpiskoviListici(PitanjaKorisniku& pitanja) : m_pitanja(pitanja) {
  noviIzvestaj = [this] { return frmIzvestaji::novi(m_pitanja); };
  izborRadnika = [](const QString& godina, const QString& radnik) -> std::optional<OpsegRadnika> {
    frmDialogRadnikOdDo dijalog;
    if (dijalog.Prikaz(godina, radnik) != 1) return std::nullopt;
    return OpsegRadnika{dijalog.txtSifraRadnika(), dijalog.txtSifraRadnika2()};
  };
  prikaziTabelu = [this](Recordset& rs, const QString& naslov) {
    frmBrows browser(nullptr, m_pitanja);
    browser.Prikaz(rs, naslov);
  };
}

void SpiskoviListici::mnuSpis_Click(int indeks, Connection& konekcija, Recordset& rs0, const QString& radnik,
                                    bool stazDodaj) {
  if (!rs0.isOpen() || rs0.bof() || rs0.eof()) {
    if (status) status(QString::fromLatin1(kNemaObracuna));
    return;
  }
  const ZaglavljeSpiska zaglavlje = TekuceZaglavlje(rs0);
  // A failure's message ("Greska br. ...") or a refused input.
  auto neuspeh = [&](const QString& opis) { m_pitanja.pitaj(opis, vbOKOnly); };
  auto neuspehBaze = [&] { neuspeh(PorukaGreskeKomande(konekcija)); };

  if (indeks == spisak::SpisakBankeExcel) {
    QString greska;
    // Empty, also when cancelled, for all banks.
    const QString banka = m_pitanja
                              .unesiTekst(QStringLiteral("Export spiska radnika za banku u Excel"),
                                          QStringLiteral("Unesite šifru banke za koju želite export spiska u "
                                                         "Excel ili prazno za sve banke"),
                                          QString())
                              .value_or(QString());
    const std::optional<UpitSpiska> upit = UpitBanke(zaglavlje.broj, banka, &greska);
    if (!upit) return neuspeh(greska);
    Recordset rs;
    if (!rs.open(konekcija, upit->sql, upit->parametri)) return neuspehBaze();
    prikaziTabelu(rs, QStringLiteral("Spisak radnika za banku"));
    return;
  }
  const std::optional<OpisSpiska> opis = OpisStavkeSpiska(indeks, zaglavlje, stazDodaj);
  if (!opis) return;

  std::optional<QVariant> idIOPPD;
  if (indeks == spisak::PlatniSpisakIOPPD) {
    idIOPPD = ZaglavljeIOPPD(konekcija, zaglavlje.broj);
    if (!idIOPPD) return;
  }
  Money prirez;
  std::optional<UpitSpiska> upit;
  if (opis->izvor == IzvorSpiska::Upit) {
    prirez = StopaPrireza(konekcija);
    QString greska;
    upit = UpitListica(zaglavlje, izborRadnika(zaglavlje.godina, radnik), &greska);
    if (!upit) return neuspeh(greska);
  }

  frmIzvestaji* izvestaj = noviIzvestaj();
  izvestaj->NaslovDokumenta = opis->naslov;
  izvestaj->UslovDokumenta = opis->uslov;
  const QString plata = QString::fromLatin1(kPlata);
  switch (opis->izvor) {
    case IzvorSpiska::Linije:
      // The lists, as the payslips, are read while the window lays them out,
      // the first page shown after the first rows.
      izvestaj->UpitPodataka(LinijeUDelovima(UpitLinijaSpiska(zaglavlje.broj)));
      izvestaj->Prikaz(opis->izvestaj, nullptr, {}, plata, false, false, 0);
      break;
    case IzvorSpiska::Upit:
      izvestaj->ParametarDodaj(QStringLiteral("PrirezStopa"), StopaPrirezaZaListic(prirez));
      izvestaj->ParametarDodaj(QStringLiteral("NazivTopligObroka"), NazivTopligObroka(zaglavlje.godina));
      izvestaj->UpitPodataka(LinijeUDelovima(*upit));
      izvestaj->Prikaz(opis->izvestaj, nullptr, {}, plata, false, false, 0);
      break;
    case IzvorSpiska::Filter: {
      const UslovIzvestaja filter =
          indeks == spisak::PlatniSpisakIOPPD ? UslovSpiskaIOPPD(*idIOPPD) : UslovSpiskaObracuna(zaglavlje.broj);
      izvestaj->Prikaz(opis->izvestaj, nullptr, filter, plata, false, false, 0);
      break;
    }
  }
}

}  // namespace orsek
