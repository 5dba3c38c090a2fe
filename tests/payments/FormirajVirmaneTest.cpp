#include "payments/FormirajVirmane.h"
#include "payments/RacuniZaVirmane.h"

#include "VirmaniTestPomoc.h"
#include "foundation/Connection.h"
#include "foundation/Recordset.h"
#include "foundation/Transaction.h"
#include "support/IspisTabele.h"
#include "support/PrekidNaKoraku.h"
#include "support/TestEnvironment.h"

namespace orsek::test {
namespace {

const Platilac kPlatilac{QStringLiteral("Firma d.o.o."), QStringLiteral("Podgorica"),
                         QStringLiteral("510-0000000012345-67")};
const ReferenceFirme kFirma{QStringLiteral("02987654"), QStringLiteral("001")};
const ObracunZaVirmane kObracun{3, QDate(2024, 4, 5), QStringLiteral("03"), QStringLiteral("2024")};

// Only the empty code and three, four or six zeros stand for "no bank".
TEST(BezBanke, OnlyTheEmptyCodeAndThreeFourOrSixZerosStandForNoBank) {
  const std::pair<const char*, bool> slucajevi[] = {
      {"", true},       {"000", true},      {"0000", true}, {"000000", true}, {"0", false},    {"00", false},
      {"00000", false}, {"0000000", false}, {"510", false}, {"0001", false},  {"000 ", false}, {"O00", false},
  };
  for (const auto& [banka, bez] : slucajevi) EXPECT_EQ(BezBanke(QString::fromLatin1(banka)), bez) << banka;
}

class FormirajVirmaneTest : public VirmaniNaBazi {
 protected:
  void SetUp() override {
    VirmaniNaBazi::SetUp();
    if (HasFatalFailure()) return;
    napraviObracun({
        {"0001", "Petrović", "Marko", "1", "510", "", "500", "10"},
        {"0002", "Ilić", "Ana", "2", "510", "", "700.5", "0"},
        {"0003", "Kovač", "Ivan", "2", "535", "", "0", "0"},
        {"0004", "Šćekić", "Jelena", "5", "535", "535-0000000777777-70", "900", "0"},
        {"0005", "Vuković", "Nina", "5", "510", "", "400", "0"},
        {"0006", "Bez", "Banke", "5", "", "510-0000000000009-99", "300", "0"},
        {"0007", "Gotovina", "Bez", "1", "000", "", "250", "0"},
        {"0008", "Drugi", "Način", "3", "510", "", "100", "0"},
        {"0009", nullptr, "Bezimeni", "5", "510", "510-0000000000002-02", "50", "0"},
    });
    izvrsi(QStringLiteral("DELETE FROM DoprinosiSifre WHERE Doprinos IN ('001', '101', '201', '507')"));
    izvrsi(
        QStringLiteral("INSERT INTO DoprinosiSifre (Doprinos, Naziv) VALUES ('001', 'Porez'), "
                       "('101', 'PIO radnik'), ('201', 'PIO poslodavac'), ('507', 'Prirez')"));
    doprinosi({{{"001", "001", "120", "820-1-11", "112"}},
               {{"001", "101", "150", "820-1-11", "112"}},
               {{"001", "201", "55.5", "820-1-11", "113"}},
               {{"001", "507", "13", "550-9-12", "114"}},
               {{"002", "101", "20", "820-1-11", "112"}},
               {{"002", "507", "0", "550-9-12", "114"}},
               {{"003", "507", "7", nullptr, "114"}}});
  }

  IshodVirmana napravi(NacinVirmana nacin) { return ObnoviVirmane(db(), kObracun, nacin, kPlatilac, kFirma, {}); }

  /// Employees paid into their own account at bank 510, each with a line of
  /// net 10 less `obustave`, with codes the database may sort otherwise than
  /// the program compares them (upper before lower case; a character beyond
  /// the basic plane, whose UTF-8 sorts after U+FF01 but whose UTF-16 sorts
  /// before it).
  void radniciRazlicitihSifara(const char* obustave) {
    for (const QString& radnik : {QStringLiteral("a001"), QStringLiteral("B001"), QString::fromUtf8("\uFF01"),
                                  QString::fromUtf8("\U0001F600")}) {
      izvrsi(QStringLiteral("INSERT INTO Radnik (Radnik, Prezime, Ime, Mesto, NacinIsplate, Banka, TekuciRacun, "
                            "Partija) VALUES (?, 'Novi', 'Radnik', 'Bar', '5', '510', '', ?)"),
             {radnik, QStringLiteral("P") + radnik});
      izvrsi(QStringLiteral("INSERT INTO Obracun (Broj, Radnik, Koeficijent, Neto, Sindikat, Obustave) "
                            "VALUES (3, ?, 1, 10, 0, ?)"),
             {radnik, novac(obustave)});
    }
  }
};

TEST_P(FormirajVirmaneTest, OnePerCodePaysEachAccountOnceForEachCodeThenBanksThenAccounts) {
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos) VALUES (?, 99)"), {true});
  const IshodVirmana ishod = napravi(NacinVirmana::Pojedinacno);
  ASSERT_TRUE(ishod.uspeh);
  const QStringList ocekivano{
      // contributions in group and code order, one per account, payment code
      // and code name (a code's rows of groups 001 and 002 together); the
      // name of the code, the month on line 1
      "120.00|820-1-11|112|Porez||obracun za 03|Porez|18|02987654-001||03.2024-8|-",
      "170.00|820-1-11|112|PIO radnik||obracun za 03|PIO radnik|18|02987654-001||03.2024-8|-",
      "55.50|820-1-11|113|PIO poslodavac||obracun za 03|PIO poslodavac|18|02987654-001||03.2024-8|-",
      "13.00|550-9-12|114|Prirez||obracun za 03|Prirez|18|02987654-001||03.2024-8|-",
      "7.00||114|Prirez||obracun za 03|Prirez|18|02987654-001||03.2024-8|-",
      // banks: cash desk and bank list together, the count of lines in the reference
      "1190.50|510-0000000000001-11|151|Banka Jedan||neto za 03.2024-2|za radnike po spisku||03.2024-2||02987654|"
      "Podgorica",
      // employees: own account, else the bank's; no bank, no order
      "400.00|510-0000000000001-11|151|Vuković Nina||neto za 03.2024|za radnika Vuković Nina||P0005||03.2024|"
      "Nikšić",
      "50.00|510-0000000000002-02|151|||neto za 03.2024|||P0009||03.2024|Nikšić",
      "900.00|535-0000000777777-70|151|Šćekić Jelena||neto za 03.2024|za radnika Šćekić Jelena||P0004||"
      "03.2024|Nikšić",
  };
  const QStringList dobijeno = virmani(
      QStringLiteral("Iznos, ziro, sifra1, naz1, naz2, opis1, opis2, s_poziv1, s_poziv2, sifra21, sifra22, mest1"));
  EXPECT_EQ(dobijeno, ocekivano);
  EXPECT_EQ(ishod.brojNaloga, ocekivano.size());

  // An order without a valid payee account is named for the user to correct.
  EXPECT_EQ(ishod.neispravniRacuni, QStringList{QStringLiteral("grupa 003, doprinos 507 Prirez: 7,00")});

  // The employees with pay but no order are named, code and name, as the
  // lines come, then those of a bank list without a bank.
  EXPECT_EQ(ishod.bezNaloga, (QStringList{QStringLiteral("0006 Bez Banke: nema banku"),
                                          QStringLiteral("0008 Drugi Način: nepoznat način isplate \"3\""),
                                          QStringLiteral("0007 Gotovina Bez: nema banku")}));

  // The payer's side comes from the company; every order is marked and dated.
  EXPECT_EQ(virmani(QStringLiteral("ok, sluzba, vfirma, sediste, zr, mesto, dat_up")).value(0),
            QStringLiteral("%1|510-0|Firma d.o.o.|Podgorica|510-0000000012345-67|Podgorica|2024-04-05")
                .arg(kind() == DbKind::Server ? QStringLiteral("true") : QStringLiteral("1")));
}

TEST_P(FormirajVirmaneTest, CollectiveOrdersGoOnePerAccountAndPaymentCode) {
  ASSERT_TRUE(napravi(NacinVirmana::Zbirno).uspeh);
  const QStringList doprinosi = virmani(QStringLiteral("Iznos, ziro, sifra1, naz1, naz2, opis2")).mid(0, 4);
  EXPECT_EQ(doprinosi, (QStringList{
                           // The name runs on to the second line of the payee, word by word.
                           "290.00|820-1-11|112|Porezi i doprinosi na dohodak|fiz.lica|Porezi i doprinosi na dohodak",
                           "55.50|820-1-11|113|Porezi i doprinosi na dohodak|fiz.lica|Porezi i doprinosi na dohodak",
                           "13.00|550-9-12|114|Prirez||Prirez",
                           "7.00||114|.||.",
                       }));
}

// The warning of orders without a valid payee account names everything such
// an order pays: every row of a collective order and the employee of an own
// account, each with its code and amount.
TEST_P(FormirajVirmaneTest, OrdersWithoutAValidAccountNameEveryRowAndEmployeeTheyPay) {
  izvrsi(QStringLiteral("UPDATE Doprinosi SET ziro_rac = NULL WHERE Doprinos = '507'"));
  izvrsi(QStringLiteral("UPDATE Radnik SET TekuciRacun = '12' WHERE Radnik = '0004'"));
  const IshodVirmana ishod = napravi(NacinVirmana::Zbirno);
  ASSERT_TRUE(ishod.uspeh);
  EXPECT_EQ(ishod.neispravniRacuni, (QStringList{QStringLiteral("grupa 001, doprinos 507 Prirez: 13,00"),
                                                 QStringLiteral("grupa 003, doprinos 507 Prirez: 7,00"),
                                                 QStringLiteral("radnik 0004 Šćekić Jelena: 900,00")}));
}

// Own-account orders go bank by bank in the order of the employee codes as
// the program compares them, also for codes the database sorts otherwise.
TEST_P(FormirajVirmaneTest, OwnAccountOrdersFollowTheEmployeeCodesWhateverOrderTheDatabaseSortsThemIn) {
  radniciRazlicitihSifara("0");
  ASSERT_TRUE(napravi(NacinVirmana::Zbirno).uspeh);
  QStringList pozivi;
  for (const QString& red : virmani(QStringLiteral("sifra1, s_poziv2")))
    if (red.startsWith(u"151|") && red != u"151|03.2024-2") pozivi << red.mid(4);
  EXPECT_EQ(pozivi, (QStringList{"P0005", "P0009", "PB001", "Pa001", QString::fromUtf8("P\U0001F600"),
                                 QString::fromUtf8("P\uFF01"), "P0004"}));
}

// The employees whose lines would pay less than nothing are named in the
// order of their codes as the program compares them, whatever order the
// database sorts them in.
TEST_P(FormirajVirmaneTest, WhatWouldPayLessThanNothingIsNamedInTheOrderOfTheCodes) {
  radniciRazlicitihSifara("12");
  LinijeZaVirmane linije;
  ASSERT_TRUE(ProcitajLinijeZaVirmane(db(), kObracun.broj, linije));
  QStringList nazvani;
  for (const QString& red : BezIsplateZaVirmane(db(), linije, NacinVirmana::Zbirno).value_or(QStringList()))
    nazvani << red.section(u' ', 1, 1);
  EXPECT_EQ(nazvani, (QStringList{"B001", "a001", QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFF01")}));
}

// The check before the orders names each employee whose net would reach no
// account, by code and name as his card gives them, with the reason and where
// to correct it; an employee whose lines pay nothing is not named, whatever
// his account.
TEST_P(FormirajVirmaneTest, TheCheckNamesEveryEmployeeWhoseNetReachesNoAccount) {
  LinijeZaVirmane linije;
  ASSERT_TRUE(ProcitajLinijeZaVirmane(db(), kObracun.broj, linije));
  const std::optional<QStringList> nedostaje = NedostajuRacuniZaVirmane(db(), linije);
  ASSERT_TRUE(nedostaje.has_value()) << db().lastErrorText().toStdString();
  const QString radnici = QString::fromUtf8(kGdeRadnik);
  EXPECT_EQ(*nedostaje,
            (QStringList{QStringLiteral("grupa 003, doprinos 507 Prirez: nema žiro račun primaoca (%1)")
                             .arg(QString::fromUtf8(kGdeRacunReda).arg(QStringLiteral("003"), QStringLiteral("507"))),
                         QStringLiteral("radnik 0006 Bez Banke: nema banku (%1)").arg(radnici),
                         QStringLiteral("radnik 0007 Gotovina Bez: nema banku (%1)").arg(radnici),
                         QStringLiteral("radnik 0008 Drugi Način: način isplate \"3\" nije ni gotovina, ni spisak za "
                                        "banku, ni tekući račun (%1)")
                             .arg(radnici)}));
}

// The lines the checks before the orders read, gone through by the checks,
// make the same orders, every column of them, and the same notices as the
// orders' own read of the lines.
TEST_P(FormirajVirmaneTest, TheLinesReadForTheChecksMakeTheSameOrders) {
  const QString kolone = QStringLiteral(
      "ok, sluzba, vfirma, sediste, zr, mesto, dat_up, Iznos, naz1, naz2, mest1, ziro, opis1, opis2, opis3, sifra1, "
      "sifra21, sifra22, s_poziv1, s_poziv2");
  for (NacinVirmana nacin : {NacinVirmana::Zbirno, NacinVirmana::Pojedinacno}) {
    const IshodVirmana sami = napravi(nacin);
    ASSERT_TRUE(sami.uspeh);
    const QStringList naloziSami = virmani(kolone);
    LinijeZaVirmane linije;
    ASSERT_TRUE(ProcitajLinijeZaVirmane(db(), kObracun.broj, linije));
    ASSERT_TRUE(NedostajuRacuniZaVirmane(db(), linije));
    ASSERT_TRUE(BezIsplateZaVirmane(db(), linije, nacin));
    const IshodVirmana izProvere = ObnoviVirmane(db(), kObracun, nacin, kPlatilac, kFirma, {}, nullptr, &linije);
    ASSERT_TRUE(izProvere.uspeh);
    EXPECT_EQ(virmani(kolone), naloziSami);
    EXPECT_EQ(izProvere.brojNaloga, sami.brojNaloga);
    EXPECT_EQ(izProvere.bezNaloga, sami.bezNaloga);
    EXPECT_EQ(izProvere.neispravniRacuni, sami.neispravniRacuni);
  }
}

// What each employee is paid is worked out as the lines are read: read again
// into the same lines after a deduction was entered, the checks and the orders
// take the new amount, not the one of the first read.
TEST_P(FormirajVirmaneTest, LinesReadAgainTellWhatTheyPayNow) {
  LinijeZaVirmane linije;
  ASSERT_TRUE(ProcitajLinijeZaVirmane(db(), kObracun.broj, linije));
  ASSERT_EQ(BezIsplateZaVirmane(db(), linije, NacinVirmana::Zbirno), QStringList());
  izvrsi(QStringLiteral("UPDATE Obracun SET Obustave = 1000 WHERE Radnik = '0004'"));
  ASSERT_TRUE(ProcitajLinijeZaVirmane(db(), kObracun.broj, linije));
  EXPECT_EQ(BezIsplateZaVirmane(db(), linije, NacinVirmana::Zbirno),
            QStringList{QStringLiteral("radnik 0004 Šćekić Jelena: -100,00")});
  ASSERT_TRUE(ObnoviVirmane(db(), kObracun, NacinVirmana::Zbirno, kPlatilac, kFirma, {}, nullptr, &linije).uspeh);
  EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE Iznos <= 0"))->toInt(), 0);
  EXPECT_TRUE(virmani(QStringLiteral("naz1")).filter(QStringLiteral("Šćekić")).isEmpty());
}

TEST_P(FormirajVirmaneTest, NoNetPayGivesTheCountZeroInTheReference) {
  izvrsi(QStringLiteral("UPDATE Obracun SET Neto = 0"));
  ASSERT_TRUE(napravi(NacinVirmana::Pojedinacno).uspeh);
  EXPECT_EQ(virmani(QStringLiteral("sifra22")).value(0), QStringLiteral("03.2024-0"));
}

// What would pay 0 or less makes no order and is named before the orders:
// an own account, a bank list's employee (left out of the list's order and
// its count) and a contribution order whose rows come to less than 0.
TEST_P(FormirajVirmaneTest, WhatWouldPayZeroOrLessMakesNoOrderAndIsNamedBefore) {
  izvrsi(QStringLiteral("UPDATE Obracun SET Obustave = 1000 WHERE Radnik = '0004'"));
  izvrsi(QStringLiteral("UPDATE Obracun SET Obustave = 800 WHERE Radnik = '0002'"));
  // Employee 0005's deductions take all her net: she gets nothing, and is named.
  izvrsi(QStringLiteral("UPDATE Obracun SET Obustave = 400 WHERE Radnik = '0005'"));
  izvrsi(QStringLiteral("UPDATE Doprinosi SET Iznos = -7 WHERE Opstina = '003' AND Doprinos = '507'"));
  for (const NacinVirmana nacin : {NacinVirmana::Pojedinacno, NacinVirmana::Zbirno}) {
    SCOPED_TRACE(nacin == NacinVirmana::Zbirno ? "Zbirno" : "Pojedinacno");
    const std::optional<QStringList> bez = BezIsplateZaVirmane(db(), 3, nacin);
    ASSERT_TRUE(bez.has_value()) << db().lastErrorText().toStdString();
    EXPECT_EQ(*bez, (QStringList{nacin == NacinVirmana::Zbirno ? QStringLiteral("grupa 003, virman \".\": -7,00")
                                                               : QStringLiteral("grupa 003, virman \"Prirez\": -7,00"),
                                 QStringLiteral("radnik 0002 Ilić Ana: -99,50"),
                                 QStringLiteral("radnik 0004 Šćekić Jelena: -100,00"),
                                 QStringLiteral("radnik 0005 Vuković Nina: 0,00")}));

    ASSERT_TRUE(napravi(nacin).uspeh);
    const auto broj = [this](const char* uslov) {
      return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Virman WHERE %1").arg(QLatin1String(uslov)))->toInt();
    };
    EXPECT_EQ(broj("Iznos <= 0"), 0);
    EXPECT_EQ(broj("ziro IS NULL OR ziro = '' OR ziro = '535-0000000777777-70'"), 0);
    // The bank's list pays 0001 alone, and counts one line.
    EXPECT_EQ(virmani(QStringLiteral("Iznos, ziro, s_poziv2")).filter(QStringLiteral("510-0000000000001-11")),
              QStringList{QStringLiteral("490.00|510-0000000000001-11|03.2024-1")});
  }
}

TEST_P(FormirajVirmaneTest, AStopBetweenTheOrdersKeepsTheOldOrders) {
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 99, 'staro')"), {true});
  const QString pre = ispisBaze(db());
  // How many steps a whole building tells (the contributions, the banks,
  // each own account), counted on orders that are then put back.
  PrekidNaKoraku brojac;
  {
    Transaction t(db());
    ASSERT_TRUE(ObnoviVirmane(db(), kObracun, NacinVirmana::Pojedinacno, kPlatilac, kFirma, {}, &brojac).uspeh);
  }
  ASSERT_GT(brojac.javljeno(), 3);
  ASSERT_EQ(ispisBaze(db()), pre);
  for (int korak = 1; korak <= brojac.javljeno(); ++korak) {
    SCOPED_TRACE(korak);
    PrekidNaKoraku prekid(korak);
    const IshodVirmana ishod = ObnoviVirmane(db(), kObracun, NacinVirmana::Pojedinacno, kPlatilac, kFirma, {}, &prekid);
    EXPECT_TRUE(ishod.prekinut);
    EXPECT_FALSE(ishod.uspeh);
    EXPECT_EQ(prekid.javljeno(), korak) << "no order is written once Stop was read";
    EXPECT_EQ(db().lastErrorNumber(), 0);
    EXPECT_EQ(ispisBaze(db()), pre);
  }
}

TEST_P(FormirajVirmaneTest, AFailureKeepsTheOldOrdersAndLeavesItsCauseToTheCaller) {
  izvrsi(QStringLiteral("INSERT INTO Virman (ok, Iznos, naz1) VALUES (?, 99, 'staro')"), {true});
  bool rekapitulirano = false;
  // The fourth order is refused by the database.
  if (kind() == DbKind::Server) {
    izvrsi(
        QStringLiteral("CREATE FUNCTION odbij_upis() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN IF NEW.naz1 = 'Prirez' THEN RAISE EXCEPTION 'odbijeno'; END IF; RETURN NEW; END $$"));
    izvrsi(QStringLiteral("CREATE TRIGGER odbij BEFORE INSERT ON Virman FOR EACH ROW EXECUTE FUNCTION odbij_upis()"));
  } else {
    izvrsi(
        QStringLiteral("CREATE TRIGGER odbij BEFORE INSERT ON Virman WHEN NEW.naz1 = 'Prirez' "
                       "BEGIN SELECT RAISE(ABORT, 'odbijeno'); END"));
  }
  clearRecordedMessages();
  const IshodVirmana ishod = ObnoviVirmane(db(), kObracun, NacinVirmana::Pojedinacno, kPlatilac, kFirma, [&] {
    rekapitulirano = true;
    return true;
  });
  EXPECT_TRUE(rekapitulirano);
  EXPECT_FALSE(ishod.uspeh);
  EXPECT_EQ(virmani(QStringLiteral("Iznos, naz1")), QStringList{QStringLiteral("99.00|staro")});
  // Nothing is shown from here: the cause stays on the connection for the window to tell.
  EXPECT_TRUE(recordedMessages().empty());
  EXPECT_TRUE(db().lastErrorText().contains(u"odbijeno")) << db().lastErrorText().toStdString();
}

ORSEK_ON_EVERY_DATABASE(FormirajVirmaneTest);

}  // namespace
}  // namespace orsek::test
