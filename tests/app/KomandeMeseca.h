#pragma once

// A month of a small company worked through the main window as the user
// works it: a new run made on a given day, amounts typed into the lines'
// grid, and the run closed with its reports.

#include "GlavniProzorTestPomoc.h"
#include "annual/prozori/frmM4.h"
#include "app/PoljaZaglavlja.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "foundation/Globals.h"
#include "masterdata/PrijavaPrireza.h"
#include "masterdata/prozori/frmPrirez.h"
#include "masterdata/prozori/frmRadnici.h"
#include "masterdata/prozori/frmRadnik1.h"
#include "payments/VirmaniObracuna.h"
#include "payments/prozori/frmVirman.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace orsek::test {

/// The two ways of making the contribution orders, as the question of
/// "&2. Virmani" offers them: its answer and the way's name.
struct NacinVirmana {
  int odgovor;
  const char* naziv;
};
inline constexpr NacinVirmana kNaciniVirmana[] = {{vbNo, "Pojedinačno"}, {vbYes, "Zbirno"}};

/// The working year as the program's start chooses it, for the life of the
/// object: from 2012 a new hire's whole tax is counted as paid.
class RadnaGodinaPrograma {
 public:
  explicit RadnaGodinaPrograma(const QString& godina) : m_bila(gRadnaGodina) { gRadnaGodina = godina; }
  ~RadnaGodinaPrograma() { gRadnaGodina = m_bila; }
  RadnaGodinaPrograma(const RadnaGodinaPrograma&) = delete;
  RadnaGodinaPrograma& operator=(const RadnaGodinaPrograma&) = delete;

 private:
  QString m_bila;
};

/// The scale's tax of a month's whole pay `ukupno` under the scale of 2025:
/// nothing to 700.00, 9 % from 700.01 to 1,000.00, 15 % above.
inline Money porezMeseca2025(const Money& ukupno) {
  const auto m = [](const char* t) { return *Money::parse(QString::fromLatin1(t)); };
  if (ukupno <= m("700")) return Money();
  if (ukupno <= m("1000")) return (ukupno - m("700.01")).percent(m("9")).rounded(2);
  return m("27.00") + (ukupno - m("1000")).percent(m("15")).rounded(2);
}

template <class Osnova>
class KomandeMeseca : public Osnova {
 protected:
  /// Five employees, one of each way of pay: 0001 by coefficient (3.20),
  /// 0002 on an agreed net of 800, 0003 on an agreed gross of 1,500, 0004
  /// whose card has a start base of 90 % of the run's base, and 0005 a new
  /// hire (status 2) of 3 November 2025.
  void petNacinaPlate() {
    this->radnici(5);
    this->izvrsi(QStringLiteral("UPDATE Radnik SET Koeficijent = ? WHERE Radnik IN ('0001', '0004', '0005')"),
                 {(*Money::parse(QStringLiteral("3.2"))).toSqlValue()});
    this->izvrsi(QStringLiteral("UPDATE Radnik SET NetoPlata = ?, Koeficijent = ? WHERE Radnik = '0002'"),
                 {Money::fromUnits(800).toSqlValue(), Money::fromUnits(1).toSqlValue()});
    this->izvrsi(QStringLiteral("UPDATE Radnik SET Plata = ?, Koeficijent = ? WHERE Radnik = '0003'"),
                 {Money::fromUnits(1500).toSqlValue(), Money::fromUnits(1).toSqlValue()});
    this->izvrsi(QStringLiteral("UPDATE Radnik SET StartniOsnovProcenat = 90 WHERE Radnik = '0004'"));
    this->izvrsi(QStringLiteral("UPDATE Radnik SET Status = 2, DatumZaposlenja = ? WHERE Radnik = '0005'"),
                 {QDate(2025, 11, 3)});
  }

  /// What run `broj`'s report declares for the tax office: every row's tax,
  /// contributions, work fund and surtax, and the header's levy.
  Money prijavljeno(int broj) {
    return this->iznos(QStringLiteral("SELECT (SELECT SUM(Porez + PIO + Zdravstvo + Nezaposleni + PPIO + PZdravstvo + "
                                      "PNezaposleni + PFondRada + Prirez) FROM IOPPD WHERE Broj = ?) + (SELECT "
                                      "COALESCE(SUM(Iznos), 0) FROM IOPDobr WHERE Broj = ?)"),
                       {broj, broj});
  }

  /// The main window on the company, shown and active, its runs paid out in
  /// the month they are made.
  frmMain& prozorMeseca() {
    this->m_podesavanja.gKumulativ3 = true;
    frmMain& f = this->ucitajProzor();
    f.prikazi();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return f;
  }

  /// A new run made the day `danas` in its two steps, as the user makes it;
  /// `zaglavlje`, when given, types over the new header between them.
  void noviObracun(frmMain& f, const QDate& danas, const std::function<void()>& zaglavlje = {}) {
    f.zivotniTok().danas = [danas] { return danas; };
    this->komanda("&1. Novi Obracun");
    if (zaglavlje) zaglavlje();
    this->komanda("&1. Novi Obracun");
  }

  /// The run closed as the user closes it: its month's report filled first.
  void zakljuci(frmMain& f) {
    this->m_pitanja.dodajOdgovor(vbYes);
    this->komanda("&2. Zakljuci obracun");
    ASSERT_TRUE(f.podaci().stanje().zakljucen) << this->m_pitanja.tekstovi().join(u'\n').toStdString();
  }

  /// Each person's IOPPD rows of run `broj` owe the tax the line owes (its
  /// tax less what it counts as paid) and add up to the net it pays; the
  /// run has `linija` lines with a gross.
  void redoviKaoLinije(int broj, int linija) {
    Connection& k = this->baza();
    Recordset rs;
    ASSERT_TRUE(rs.open(k,
                        QStringLiteral("SELECT Radnik, Porez - UPlacenPorez AS Duguje, Neto FROM Obracun "
                                       "WHERE Broj = ? AND Bruto <> 0 ORDER BY Radnik"),
                        {broj}));
    ASSERT_EQ(rs.recordCount(), linija);
    for (; !rs.eof(); rs.moveNext()) {
      const QVariantList p{broj, rs.text(u"Radnik")};
      SCOPED_TRACE(QStringLiteral("run %1, employee %2").arg(broj).arg(rs.text(u"Radnik")).toStdString());
      for (const char* kolona : {"Porez", "Neto"}) {
        const QVariant ioppd = this->procitaj(
            k, QStringLiteral("SELECT SUM(%1) FROM IOPPD WHERE Broj = ? AND Radnik = ?").arg(QLatin1String(kolona)), p);
        EXPECT_EQ(Money::fromVariant(ioppd).value_or(Money::fromUnits(-1)),
                  rs.money(QLatin1String(kolona) == QLatin1String("Porez") ? u"Duguje" : u"Neto"))
            << kolona;
      }
    }
  }

  /// The accounts the orders pay into: bank 510, every employee paid into
  /// his own current account there, every contribution into its own account.
  void racuniZaVirmane() {
    this->izvrsi(
        QStringLiteral("INSERT INTO Banke (Banka, Naziv, Mesto, ZiroRacun) VALUES ('510', 'CKB', 'Podgorica', "
                       "'510-0000000000111-22')"));
    this->izvrsi(QStringLiteral(
        "UPDATE Radnik SET NacinIsplate = '5', Banka = '510', TekuciRacun = '510-00000000' || Radnik || '-10'"));
    this->izvrsi(QStringLiteral("UPDATE Doprinosi SET ziro_rac = '820-0000000000' || Doprinos || '-22'"));
  }

  /// Clicks the line of `radnik` in the run's grid, as the user moves to it.
  void kliknuti(frmMain& f, const char* radnik) {
    QTableView& g = *f.findChild<QTableView*>(QStringLiteral("grid"));
    const QModelIndex celija = celijaGrida(g, radnik, "Radnik");
    ASSERT_TRUE(celija.isValid()) << radnik;
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(celija).center());
    QTest::qWait(0);
  }

  /// The entry window ("&6. Obračun preko sati") of `radnik`'s line, opened
  /// from the menu on the clicked line; `unos` does in it what the user does
  /// and leaves it.
  void uProzoruRadnika(frmMain& f, const char* radnik, const std::function<void(frmNeto&)>& unos) {
    kliknuti(f, radnik);
    bool prikazan = false;
    whenModalShown<frmNeto>([&](frmNeto& prozor) {
      prikazan = true;
      unos(prozor);
    });
    this->komanda("&6. Obračun preko sati");
    EXPECT_TRUE(prikazan) << radnik;
    aktiviraj(f);
  }

  /// Types into a box of the run header and leaves it with Tab.
  void otkucaj(frmMain& f, int indeks, const QString& tekst) {
    QLineEdit* p = f.findChild<QLineEdit*>(QStringLiteral("txtObr%1").arg(indeks));
    ASSERT_NE(p, nullptr) << indeks;
    p->setFocus();
    upisi(p, tekst);
    QTest::keyClick(p, Qt::Key_Tab);
  }

  /// A later run of `mesec` (November unless given) made on `danas` as a
  /// new user makes it: Ctrl+N, the month typed back, no hours, no start
  /// earnings, then "&Upis obracuna" clicked.
  void kasnijiObracun(frmMain& f, const QDate& danas, const QString& mesec = QStringLiteral("11")) {
    f.zivotniTok().danas = [danas] { return danas; };
    QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(f.rs0().editMode(), EditMode::Add);
    otkucaj(f, polje::Mesec, mesec);
    otkucaj(f, polje::Rad, QStringLiteral("0"));
    otkucaj(f, polje::TopliObrok, QStringLiteral("0"));
    auto* upis = f.findChild<QPushButton*>(QStringLiteral("cmdNovi"));
    ASSERT_NE(upis, nullptr);
    EXPECT_EQ(upis->text(), QStringLiteral("&Upis obracuna"));
    QTest::mouseClick(upis, Qt::LeftButton);
    ASSERT_EQ(f.rs0().editMode(), EditMode::None) << this->m_pitanja.tekstovi().join(u'\n').toStdString();
    ASSERT_EQ(f.rs0().text(u"Mesec"), mesec);
  }

  /// What the employee card is given to type into which box.
  struct Unos {
    const char* kolona;
    const char* tekst;
  };

  /// Opens the register (F3), finds employee `radnik` by its code, opens
  /// its card, types `unosi` and presses "&Upis"; `odgovor` answers the
  /// card's question, if it asks one. The card asks and tells through the
  /// main window's answers. An unsaved card is given up.
  void uredi(const char* radnik, std::initializer_list<Unos> unosi, int odgovor = vbNo) {
    uredi(
        radnik,
        [&](frmRadnik1& karta) {
          for (const Unos& u : unosi) {
            QLineEdit* box = karta.polje(QString::fromLatin1(u.kolona));
            ASSERT_NE(box, nullptr) << u.kolona;
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(u.tekst));
          }
        },
        odgovor);
  }

  /// The same with `unos` doing to the open card what the user does.
  void uredi(const char* radnik, const std::function<void(frmRadnik1&)>& unos, int odgovor = vbNo) {
    this->m_prozor->prikazRadnika = [&](frmRadnici& registar) {
      registar.urediRadnika = [&](Recordset& rs, bool novi) {
        frmRadnik1 karta(this->baza(), &registar, this->m_prozor->pitanja());
        // No is the script's answer to a question it has none for.
        if (odgovor != vbNo)
          this->m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePonovoZaposlen).section(QStringLiteral("%1"), 0, 0),
                                     odgovor);
        karta.Pripremi(rs, novi);
        unos(karta);
        QTest::mouseClick(karta.findChild<QPushButton*>(QStringLiteral("cmdUpis")), Qt::LeftButton);
        if (karta.result() != QDialog::Accepted)
          QTest::mouseClick(karta.findChild<QPushButton*>(QStringLiteral("cmdOdustani")), Qt::LeftButton);
      };
      QTest::keyClicks(registar.Text1(), QString::fromLatin1(radnik));
      QTest::mouseClick(registar.findChild<QPushButton*>(QStringLiteral("cmdModifikuj")), Qt::LeftButton);
    };
    this->komanda("&1. Radnici");
    this->m_prozor->prikazRadnika = nullptr;
  }

  /// "&2. Virmani" of the run on screen from the menu, answered Yes and then
  /// `nacin` (vbNo: one order per employee); the orders' window is closed
  /// again.
  void virmani(int nacin) {
    this->m_prozor->pripremiVirman = [](frmVirman&) {};
    this->m_pitanja.obrisi();
    this->m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeUpisVirmana), vbYes);
    this->m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjeNacinVirmana), nacin);
    this->m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
    this->komanda("&2. Virmani");
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmVirman*>(w) != nullptr) w->close();
  }

  /// The surtax return of the current run's pay-out month from the menu,
  /// computed from the lines or from the IOPPD rows: its tax.
  Money porezPrireza(frmMain& f, bool izIOPPDa) {
    gPodesavanja.gRekapitulacijaIzIOPPDa = izIOPPDa;
    Money porez = Money::fromUnits(-1);
    f.prikazPrireza = [&](frmPrirez& p) { porez = p.prijava().rsPrirez().money(u"IznosPoreza"); };
    this->komanda("&9. Prirez na porez");
    return porez;
  }

  /// The M4 window from the menu, filled from the IOPPD reports of `godina`;
  /// nullptr (and a failure) when the menu opened no window.
  frmM4* popunjenM4(const QString& godina) {
    stavkaMenija(*this->m_prozor, QStringLiteral("&M4 iz IOPPD obrasca"))->trigger();
    const QList<frmM4*> prozori = this->m_prozor->template findChildren<frmM4*>();
    EXPECT_EQ(prozori.size(), 1);
    if (prozori.size() != 1) return nullptr;
    frmM4& m4 = *prozori[0];
    this->m_pitanja.odgovoriNa(QStringLiteral("Popunjavanje podataka za M4 obrazac"), vbYes);
    m4.txtGodina()->selectAll();
    QTest::keyClicks(m4.txtGodina(), godina);
    QTest::mouseClick(m4.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
    return &m4;
  }
};

}  // namespace orsek::test
