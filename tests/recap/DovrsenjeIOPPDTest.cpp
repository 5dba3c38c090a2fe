#include "RekapitulacijaTestPomoc.h"

#include "recap/DovrsenjeIOPPD.h"
#include "recap/PoglediIOPPD.h"
#include "support/IspisTabele.h"

#include <QRegularExpression>

namespace orsek::test {
namespace {

/// One row of a report and whether the completion has anything to write in it.
struct Slucaj {
  const char* opis;
  int godina;
  int osnov;
  const char* kontir;  ///< nullptr: none
  const char* bruto;
  const char* pio;
  const char* porez;
  const char* prirez;  ///< nullptr: none
  const char* neto;
  bool menja;
};

// Bases of the cases' own: 601 scaled, 602 scaled or not unknown, 603 on a
// base of 0, 604 on a base of 0.8 of the gross; 699 has no basis at all.
const Slucaj kSlucajevi[] = {
    {"a scaled basis loses its tax", 2024, 601, "003", "1000", "100", "50", "0", "850", true},
    {"a scaled basis loses its surtax", 2024, 601, "003", "1000", "100", "0", "6.5", "900", true},
    {"a scaled basis with nothing to lose", 2024, 601, "003", "1000", "100", "0", nullptr, "900", false},
    {"before 2022 a scaled basis keeps its tax", 2021, 601, "003", "1000", "100", "50", "0", "850", false},
    {"a basis not known to be scaled keeps its tax", 2024, 602, "003", "1000", "100", "50", "0", "850", false},
    {"basis 97 already in 297 without net", 2024, 97, "297", "1000", "0", "50", "0", "0", false},
    {"basis 97 without its group", 2024, 97, nullptr, "1000", "0", "50", "0", "0", true},
    {"basis 97 with a net", 2024, 97, "297", "1000", "0", "50", "0", "5", true},
    {"a basis without net that has one", 2024, 82, "003", "100", "0", "10", "0", "90", true},
    {"a basis without net that has none", 2024, 82, "003", "100", "0", "10", "0", "0", false},
    {"no net: the net from the gross", 2024, 604, "003", "1000", "100", "0", "0", "0", true},
    {"no net: the net from the gross is 0", 2024, 604, "003", "80", "100", "0", "0", "0", false},
    {"no net: before 2022 after the tax", 2021, 604, "003", "88", "100", "10", "0", "0", false},
    {"no net on a base of 0", 2024, 603, "003", "1000", "100", "0", "0", "0", false},
    {"no group: the basis's", 2024, 604, nullptr, "1000", "100", "0", "0", "1150", true},
    {"no group on basis 1", 2021, 1, nullptr, "1000", "100", "0", "0", "900", false},
    {"no basis and no net", 2024, 699, "003", "1000", "100", "50", "0", "0", false},
    {"no basis and no group", 2024, 699, nullptr, "1000", "100", "50", "0", "850", true},
};

class DovrsenjeIOPPDTest : public RekapitulacijaTest {
 protected:
  void SetUp() override {
    RekapitulacijaTest::SetUp();
    if (HasFatalFailure()) return;
    const QVariant nepoznato(QMetaType::fromType<bool>());
    const struct {
      int id;
      const char* osnovica;
      QVariant skaliran;
    } osnovi[] = {{601, "1", true}, {602, "1", nepoznato}, {603, "0", false}, {604, "0.8", false}};
    for (const auto& o : osnovi)
      izvrsi(QStringLiteral("INSERT INTO IOPPDOsnov (OsnovID, Opis, Osnovica, Skaliran) VALUES (?, 'Osnov', ?, ?)"),
             {o.id, iznosV(o.osnovica), o.skaliran});
    // A row whose basis is gone, as in a database of before the report's
    // rows were tied to their bases.
    izvrsi(kind() == DbKind::Server ? QStringLiteral("ALTER TABLE IOPPD DROP CONSTRAINT FK_IOPPD_IOPPDOsnov")
                                    : QStringLiteral("PRAGMA foreign_keys = OFF"));
    for (int godina : {2021, 2024}) {
      const QByteArray g = QByteArray::number(godina);
      zaglavlje(broj(godina), g.constData(), "03");
      ioppd(broj(godina), broj(godina), g.constData(), "03", "0", {});
    }
  }

  static int broj(int godina) { return godina == 2024 ? 1 : 2; }

  void upisi(const Slucaj& s, const QString& radnik) {
    izvrsi(QStringLiteral("INSERT INTO IOPPD (ZaglavljeID, Godina, Mjesec, Radnik, OsnovID, KontirId, Bruto, PIO, "
                          "Porez, Prirez, Neto, Broj) VALUES (?, ?, '03', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {broj(s.godina), QString::number(s.godina), radnik, s.osnov,
            s.kontir ? QVariant(QString::fromLatin1(s.kontir)) : QVariant(QMetaType::fromType<QString>()),
            iznosV(s.bruto), iznosV(s.pio), iznosV(s.porez),
            s.prirez ? iznosV(s.prirez) : QVariant(QMetaType::fromType<QString>()), iznosV(s.neto), broj(s.godina)});
  }

  /// The rows of the run the read of the recapitulation counts as needing
  /// the completion.
  int zaDovrsenje(const DovrsenjeIOPPD& dovrsenje, int godina) {
    std::optional<UslovDovrsenja> uslov;
    EXPECT_TRUE(dovrsenje.uslovZaRedoveObracuna(db(), uslov)) << db().lastErrorText().toStdString();
    EXPECT_TRUE(uslov.has_value());
    if (!uslov) return -1;
    const QString sql = SqlZbiroviObracuna(PogledZaGodinu(godina), uslov->uslov);
    Recordset rs;
    EXPECT_TRUE(rs.open(db(), sql, uslov->vrednosti + QVariantList{broj(godina)}))
        << db().lastErrorText().toStdString();
    int redova = 0;
    for (; !rs.eof(); rs.moveNext()) redova += rs.integer(u"ZaDovrsenje");
    return redova;
  }

  /// The employees whose rows the completion changes, the report holding
  /// the rows of one run.
  QStringList izmenjeni(const DovrsenjeIOPPD& dovrsenje) {
    const auto redovi = [this] {
      return ispisTabele(db(), QStringLiteral("IOPPD"), QStringLiteral("Radnik")).split(u'\n');
    };
    const QStringList pre = redovi();
    EXPECT_TRUE(dovrsenje.izvrsi(db())) << db().lastErrorText().toStdString();
    const QStringList posle = redovi();
    EXPECT_EQ(pre.size(), posle.size());
    static const QRegularExpression radnik(QStringLiteral("Radnik='([^']*)'"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList radnici;
    for (qsizetype i = 0; i < pre.size() && i < posle.size(); ++i)
      if (pre[i] != posle[i]) radnici << radnik.match(pre[i]).captured(1);
    return radnici;
  }

  DovrsenjeIOPPD pripremljeno(int godina) {
    DovrsenjeIOPPD dovrsenje;
    EXPECT_TRUE(dovrsenje.pripremi(db(), broj(godina), QString::number(godina), QStringLiteral("03")));
    return dovrsenje;
  }
};

// The read of the recapitulation counts a row as needing the completion
// exactly where the completion then changes it: that count alone decides
// whether the report is completed and read again.
TEST_P(DovrsenjeIOPPDTest, TheReadCountsARowExactlyWhereTheCompletionChangesIt) {
  for (const Slucaj& s : kSlucajevi) {
    SCOPED_TRACE(s.opis);
    izvrsi(QStringLiteral("DELETE FROM IOPPD"));
    upisi(s, QStringLiteral("0001"));
    const DovrsenjeIOPPD dovrsenje = pripremljeno(s.godina);
    EXPECT_EQ(zaDovrsenje(dovrsenje, s.godina), s.menja ? 1 : 0);
    EXPECT_EQ(izmenjeni(dovrsenje), s.menja ? QStringList{QStringLiteral("0001")} : QStringList());
    // Once completed, nothing is left for the read to count.
    EXPECT_EQ(zaDovrsenje(pripremljeno(s.godina), s.godina), 0);
  }
}

// Every case of a year in one report, each row of its own basis or the same
// as another's: the read counts the rows the completion changes.
TEST_P(DovrsenjeIOPPDTest, OneReportOfRowsOfManyBasesIsCountedRowByRow) {
  for (int godina : {2021, 2024}) {
    SCOPED_TRACE(godina);
    izvrsi(QStringLiteral("DELETE FROM IOPPD"));
    QStringList menjaju;
    int radnik = 0;
    for (const Slucaj& s : kSlucajevi) {
      if (s.godina != godina) continue;
      const QString ime = QStringLiteral("%1").arg(++radnik, 4, 10, QLatin1Char('0'));
      upisi(s, ime);
      if (s.menja) menjaju << ime;
    }
    const DovrsenjeIOPPD dovrsenje = pripremljeno(godina);
    EXPECT_EQ(zaDovrsenje(dovrsenje, godina), menjaju.size());
    EXPECT_EQ(izmenjeni(dovrsenje), menjaju);
  }
}

// With no payment basis known (none scaled, none with a base) the read still
// counts exactly the rows the completion then changes.
TEST_P(DovrsenjeIOPPDTest, WithoutAnyBasisTheReadCountsWhatTheCompletionChanges) {
  izvrsi(QStringLiteral("DELETE FROM IOPPD"));
  izvrsi(QStringLiteral("DELETE FROM IOPPDOsnov"));
  int radnik = 0;
  for (const Slucaj& s : kSlucajevi)
    if (s.godina == 2024) upisi(s, QStringLiteral("%1").arg(++radnik, 4, 10, QLatin1Char('0')));
  const DovrsenjeIOPPD dovrsenje = pripremljeno(2024);
  const int procitano = zaDovrsenje(dovrsenje, 2024);
  EXPECT_GT(procitano, 0);
  EXPECT_EQ(procitano, izmenjeni(dovrsenje).size());
}

ORSEK_ON_EVERY_DATABASE(DovrsenjeIOPPDTest);

}  // namespace
}  // namespace orsek::test
