#pragma once

// A company database with runs and IOPPD reports written directly, as the
// generation and the IOPPD fill write them, for the recapitulation tests.

#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "foundation/Money.h"
#include "foundation/Recordset.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/kompanija/PraznaKompanija.h"

#include <map>

namespace orsek::test {

inline Money iznos(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}
inline QVariant iznosV(const char* tekst) {
  return QVariant::fromValue(iznos(tekst));
}

/// One line of a run.
struct Linija {
  const char* radnik;
  int status;
  const char* bruto;
  const char* neto;
  const char* doprinosi;
  const char* porez;
  const char* bolovanjeDo60 = "0";
  const char* bolovanjeDo60Sati = "0";
  const char* uplacenPorez = "0";  ///< the tax counted as paid (a new hire's)
};

/// One row of an IOPPD report.
struct RedIOPPD {
  const char* radnik;
  int osnov;
  int status;
  const char* kontir;  ///< nullptr: none
  const char* bruto;
  const char* porez;
  const char* pio;
  const char* nezaposleni;
  const char* pNezaposleni;
  const char* neto;
};

class RekapitulacijaTest : public PraznaKompanijaTest {
 protected:
  /// Every write of an IOPPD row leaves the row's employee in PrepisaniIOPPD.
  void beleziPrepiseIOPPD() { beleziPrepise(QStringLiteral("IOPPD"), QStringLiteral("Radnik")); }

  /// From here on every row of `tabela` written is noted, by its column
  /// `kolona`, in Prepisani<tabela>.
  void beleziPrepise(const QString& tabela, const QString& kolona) {
    izvrsi(QStringLiteral("CREATE TABLE Prepisani%1 (%2 VARCHAR(10))").arg(tabela, kolona));
    if (kind() == DbKind::Server) {
      izvrsi(QStringLiteral("CREATE FUNCTION zabelezi_prepis_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "INSERT INTO Prepisani%1 VALUES (new.%2); RETURN new; END $$")
                 .arg(tabela, kolona));
      izvrsi(QStringLiteral("CREATE TRIGGER prepis AFTER UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION "
                            "zabelezi_prepis_%1()")
                 .arg(tabela));
    } else {
      izvrsi(QStringLiteral("CREATE TRIGGER prepis_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO Prepisani%1 VALUES "
                            "(new.%2); END")
                 .arg(tabela, kolona));
    }
  }

  /// A run header, made the current run.
  void zaglavlje(int broj, const char* godina, const char* mesec, bool zakljucen = false) {
    izvrsi(QStringLiteral("INSERT INTO Obracun0 (Broj, Godina, Mesec, UGodini, UMesecu, Fond, Zakljucen) "
                          "VALUES (?, ?, ?, ?, ?, 176, ?)"),
           {broj, QString::fromLatin1(godina), QString::fromLatin1(mesec), QString::fromLatin1(godina),
            QString::fromLatin1(mesec), zakljucen});
    m_tekuci.gTekuciBroj = broj;
    m_tekuci.gTekucaGodina = QString::fromLatin1(godina);
    m_tekuci.gTekuciMesec = QString::fromLatin1(mesec);
  }

  void linije(int broj, std::initializer_list<Linija> linije) {
    for (const Linija& l : linije)
      izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Status, Opstina, Fond, Bruto, Neto, Doprinosi, Porez, "
                            "BolovanjeDo60, BolovanjeDo60Sati, UPlacenPorez) "
                            "VALUES (?, ?, ?, '003', 176, ?, ?, ?, ?, ?, ?, ?)"),
             {broj, QString::fromLatin1(l.radnik), l.status, iznosV(l.bruto), iznosV(l.neto), iznosV(l.doprinosi),
              iznosV(l.porez), iznosV(l.bolovanjeDo60), iznosV(l.bolovanjeDo60Sati), iznosV(l.uplacenPorez)});
  }

  /// The IOPPD report of run `broj` with the levy `invalidi`, as the fill
  /// writes it: each row's work fund is its gross at the blank database's
  /// rate of 0.2 %.
  void ioppd(int zaglavlje, int broj, const char* godina, const char* mesec, const char* invalidi,
             std::initializer_list<RedIOPPD> redovi) {
    izvrsi(QStringLiteral("INSERT INTO IOPDobr (ZaglavljeID, Mjesec, Godina, Broj, Iznos) VALUES (?, ?, ?, ?, ?)"),
           {zaglavlje, QString::fromLatin1(mesec), QString::fromLatin1(godina), broj, iznosV(invalidi)});
    for (const RedIOPPD& r : redovi) {
      // The surtax as the fill states it: each row's tax at its
      // municipality's rate, rounded on its own.
      Money stopaPrireza;
      if (r.kontir != nullptr) {
        Recordset rs;
        EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT Stopa FROM Doprinosi WHERE Opstina = ? AND Doprinos = '507'"),
                            {QString::fromLatin1(r.kontir)}));
        if (rs.isOpen() && !rs.eof()) stopaPrireza = rs.money(u"Stopa");
      }
      izvrsi(
          QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, Status, KontirId, Bruto, "
                         "Porez, PIO, Nezaposleni, PNezaposleni, PFondRada, Neto, BrutoKrizni, PorezKrizni, Prirez, "
                         "Broj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
          {zaglavlje, QString::fromLatin1(godina), QString::fromLatin1(mesec), QString::fromLatin1(r.radnik), r.osnov,
           r.status, r.kontir ? QVariant(QString::fromLatin1(r.kontir)) : QVariant(QMetaType::fromType<QString>()),
           iznosV(r.bruto), iznosV(r.porez), iznosV(r.pio), iznosV(r.nezaposleni), iznosV(r.pNezaposleni),
           QVariant::fromValue(iznos(r.bruto).percent(iznos("0.2")).rounded(2)), iznosV(r.neto),
           QVariant::fromValue(iznos(r.porez).percent(stopaPrireza).rounded(2)), broj});
    }
  }

  KontekstRekapitulacije kontekst() {
    return KontekstRekapitulacije{db(), m_tekuci, m_podesavanja, Money::fromUnits(9)};
  }

  /// Iznos and bOsnovica of the contribution rows, by group and code.
  std::map<std::pair<QString, QString>, std::pair<Money, Money>> doprinosi() {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT Opstina, Doprinos, Iznos, bOsnovica, Obracunato, Isplaceno "
                                             "FROM Doprinosi")));
    std::map<std::pair<QString, QString>, std::pair<Money, Money>> m;
    for (; !rs.eof(); rs.moveNext()) {
      EXPECT_EQ(rs.money(u"Obracunato"), Money());
      EXPECT_EQ(rs.money(u"Isplaceno"), Money());
      m[{rs.text(u"Opstina"), rs.text(u"Doprinos")}] = {rs.money(u"Iznos"), rs.money(u"bOsnovica")};
    }
    return m;
  }

  /// The Rekap rows by group: Neto, Bruto, Porez, Doprinosi, Doprinosi2, Prirez, Sindikat.
  std::multimap<QString, std::vector<Money>> rekap() {
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM Rekap")));
    std::multimap<QString, std::vector<Money>> m;
    for (; !rs.eof(); rs.moveNext()) {
      std::vector<Money> v;
      for (const char* k : {"Neto", "Bruto", "Porez", "Doprinosi", "Doprinosi2", "Prirez", "Sindikat"})
        v.push_back(rs.money(QString::fromLatin1(k)));
      EXPECT_EQ(rs.money(u"Osiguranje"), Money());
      m.emplace(rs.text(u"Opstina").trimmed(), v);
    }
    return m;
  }

  /// Adds the Rekap columns of every group, the rows of a group summed, to `zbir`.
  void dodajRekap(std::map<QString, std::vector<Money>>& zbir) {
    for (const auto& [grupa, kolone] : rekap()) {
      std::vector<Money>& z = zbir[grupa];
      z.resize(kolone.size());
      for (std::size_t i = 0; i < kolone.size(); ++i) z[i] += kolone[i];
    }
  }

  Podesavanja m_podesavanja;
  TekuciObracun m_tekuci;
};

}  // namespace orsek::test
