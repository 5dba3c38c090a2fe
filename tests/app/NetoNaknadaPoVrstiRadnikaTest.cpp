// A small company made on the blank company database with one employee of
// each kind of pay (by coefficient, an agreed net, an agreed gross, a new
// hire, a working pensioner), paid by the program's own commands. A net
// holiday bonus, travel or telephone allowance typed on a line, into the
// lines' grid or into the entry window of "&6. Obračun preko sati", raises
// the line's net by exactly what was typed, to the cent; a net typed again
// takes the place of the one before.
#include "GlavniProzorTestPomoc.h"
#include "KomandeMeseca.h"
#include "app/frmMain.h"
#include "app/frmNeto.h"
#include "support/ModalWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <map>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

struct Radnik {
  const char* sifra;
  const char* opis;
  int status;
  const char* koeficijent;
  const char* plata;  // agreed gross
  const char* neto;   // agreed net
};

const Radnik kFirma[] = {
    {"0001", "by coefficient", 1, "9.6", "0", "0"},    {"0002", "agreed net", 1, "1", "0", "948.76"},
    {"0003", "agreed gross", 1, "1", "1385", "0"},     {"0004", "new hire", 2, "7.3", "0", "0"},
    {"0005", "working pensioner", 5, "1", "690", "0"},
};

/// What is typed, in this order, into a net allowance and the net the line
/// then pays more than it did without any of them.
struct NetoUnos {
  const char* kolona;  // the grid's column
  int indeks;          // the entry window's net box
  const char* tekst;
  const char* ukupno;  // the line's net over its net without allowances
};

class NetoNaknadaPoVrstiRadnika : public KomandeMeseca<KomandeProzora> {
 protected:
  frmMain& firma() {
    radnici(static_cast<int>(std::size(kFirma)));
    for (const Radnik& r : kFirma)
      izvrsi(
          u"UPDATE Radnik SET Status = ?, Koeficijent = ?, Plata = ?, NetoPlata = ?, JMBG = '030398071' || Radnik, "
          u"DatumZaposlenja = ? WHERE Radnik = ?"_s,
          {r.status, Money::parse(QString::fromLatin1(r.koeficijent))->toSqlValue(),
           Money::parse(QString::fromLatin1(r.plata))->toSqlValue(),
           Money::parse(QString::fromLatin1(r.neto))->toSqlValue(), QDate(2015, 1, 1), QString::fromLatin1(r.sifra)});
    frmMain& f = prozorMeseca();
    noviObracun(f, QDate(2025, 12, 10));
    EXPECT_EQ(f.rs0().text(u"Mesec"), u"11"_s) << m_pitanja.tekstovi().join(u'\n').toStdString();
    return f;
  }
  /// Every line's net as it stands.
  std::map<QString, Money> neta() {
    std::map<QString, Money> n;
    for (const Radnik& r : kFirma) n[QString::fromLatin1(r.sifra)] = linija("Neto", 1, r.sifra);
    return n;
  }
  /// Each line pays its net without allowances and `ukupno` more.
  void placeno(const std::map<QString, Money>& bez, const char* ukupno) {
    for (const Radnik& r : kFirma) {
      SCOPED_TRACE(r.opis);
      EXPECT_EQ(linija("Neto", 1, r.sifra) - bez.at(QString::fromLatin1(r.sifra)),
                *Money::parse(QString::fromLatin1(ukupno)));
    }
  }
};

const NetoUnos kUnosi[] = {{"Regres", 11, "100", "100"},
                           {"NetoPutniTroskovi", 12, "33.33", "133.33"},
                           {"Telefon", 13, "0.01", "133.34"},
                           {"Regres", 11, "250", "283.34"}};

TEST_P(NetoNaknadaPoVrstiRadnika, ATypedNetRaisesTheNetByWhatWasTypedInTheGrid) {
  frmMain& f = firma();
  auto* grid = f.findChild<QTableView*>(u"grid"_s);
  ASSERT_NE(grid, nullptr);
  const std::map<QString, Money> bez = neta();
  for (const Radnik& r : kFirma) ASSERT_GT(bez.at(QString::fromLatin1(r.sifra)), Money()) << r.opis;
  for (const NetoUnos& u : kUnosi) {
    SCOPED_TRACE(::testing::Message() << u.kolona << ' ' << u.tekst);
    for (const Radnik& r : kFirma) upisiUGrid(*grid, r.sifra, u.kolona, u.tekst);
    ASSERT_FALSE(HasFailure());
    placeno(bez, u.ukupno);
  }
}

TEST_P(NetoNaknadaPoVrstiRadnika, ATypedNetRaisesTheNetByWhatWasTypedInTheEntryWindow) {
  firma();
  const std::map<QString, Money> bez = neta();
  for (const NetoUnos& u : kUnosi) {
    SCOPED_TRACE(::testing::Message() << u.kolona << ' ' << u.tekst);
    int prikazano = 0;
    whenModalShown<frmNeto>([&](frmNeto& prozor) {
      // Every line once, from the one shown on: typed, then "&Dalje >".
      for (size_t i = 0; i < std::size(kFirma); ++i) {
        QLineEdit* neto = prozor.findChild<QLineEdit*>(u"txtNeto%1"_s.arg(u.indeks));
        ASSERT_NE(neto, nullptr);
        neto->setFocus();
        upisi(neto, QString::fromLatin1(u.tekst));
        QTest::keyClick(neto, Qt::Key_Tab);
        QTest::mouseClick(prozor.findChild<QPushButton*>(u"cmdNeto0"_s), Qt::LeftButton);
        ++prikazano;
      }
      QTest::mouseClick(prozor.findChild<QPushButton*>(u"cmdNeto2"_s), Qt::LeftButton);
    });
    komanda("&6. Obračun preko sati");
    ASSERT_EQ(prikazano, static_cast<int>(std::size(kFirma)));
    placeno(bez, u.ukupno);
  }
}

ORSEK_ON_EVERY_DATABASE(NetoNaknadaPoVrstiRadnika);

}  // namespace
}  // namespace orsek::test
