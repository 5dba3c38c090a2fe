// A small company at the edges of a month, made on the blank company database
// and paid by the program's own generation: December 2024 with a holiday
// bonus of 100 and no minimum wage set, hires and leavers on single days and
// over the weekend of Sunday the 1st, agreed nets (one with a coefficient of
// 12, one with the service on top), an agreed gross and a 48-hour week. No
// amount is below 0, an employment without a working day is paid nothing, the
// agreed nets are paid, every line typed back through the lines grid and the
// entry window stays as it was, and the correction to the minimum wage holds
// a short month to its share of the minimum.
#include "SatiNazad.h"
#include "calculation/KorekcijaDoMinimalca.h"
#include "foundation/SqlTipovi.h"

#include <optional>

namespace orsek::test {
namespace {

// December 2024 has 22 working days; the 1st is a Sunday.
constexpr int kRadnihDana = 22;

Money iznosIz(const char* tekst) {
  return *Money::parse(QString::fromLatin1(tekst));
}

Money deoMeseca(const Money& iznos, int dana, int decimala = 2) {
  return proizvodKolicnik(iznos, Money::fromUnits(dana), Money::fromUnits(kRadnihDana), decimala);
}

class IviceMeseca : public SatiNazad {
 protected:
  struct Radnik {
    const char* sifra;
    const char* koeficijent;
    const char* plata;
    const char* netoPlata;
    int sati;
    bool stazObracunaj;
    QDate zaposlen;
    QDate otisao;  // none when invalid
    int dana;      // working days of December employed
  };

  static const std::vector<Radnik>& firma() {
    static const std::vector<Radnik> radnici{
        {"0001", "1.5", "0", "0", 40, false, QDate(2015, 1, 1), QDate(), 22},
        {"0002", "1", "0", "1000", 40, false, QDate(2015, 1, 1), QDate(), 22},   // service inside the net
        {"0003", "12", "0", "1200", 40, false, QDate(2015, 1, 1), QDate(), 22},  // a coefficient beside it
        {"0004", "1.5", "0", "0", 48, false, QDate(2015, 1, 1), QDate(), 22},    // a 48-hour week
        {"0005", "1", "0", "1000", 40, false, QDate(2024, 12, 18), QDate(2024, 12, 18), 1},
        {"0006", "1.5", "0", "0", 40, false, QDate(2024, 11, 1), QDate(2024, 12, 1), 0},  // leaves on Sunday the 1st
        {"0007", "1.5", "0", "0", 40, false, QDate(2015, 1, 1), QDate(2024, 12, 3), 2},
        {"0008", "1", "1000", "0", 40, false, QDate(2015, 1, 1), QDate(2024, 12, 7), 5},  // leaves on a Saturday
        {"0009", "1", "0", "1000", 40, true, QDate(2015, 1, 1), QDate(), 22},             // service on top of the net
        {"0010", "2", "0", "600", 40, false, QDate(2015, 1, 1), QDate(2024, 12, 10), 7},
    };
    return radnici;
  }

  void SetUp() override {
    SatiNazad::SetUp();
    if (HasFatalFailure()) return;
    // No minimum wage set: an agreed net with a coefficient is paid as agreed.
    m_podesavanja.gMinimalac = Money();
    radnici(static_cast<int>(firma().size()));
    for (const Radnik& r : firma()) {
      izvrsi(
          u"UPDATE Radnik SET Koeficijent = ?, Plata = ?, NetoPlata = ?, NedeljnoRadnoVreme = ?, "
          u"StazObracunaj = %1, DatumZaposlenja = ?, DatumDo = ?, staz_god = 0, staz_mes = 0, staz_dan = 0 "
          u"WHERE Radnik = ?"_s.arg(LogickaVrednostSql(kind(), r.stazObracunaj)),
          {iznosIz(r.koeficijent).toSqlValue(), iznosIz(r.plata).toSqlValue(), iznosIz(r.netoPlata).toSqlValue(),
           r.sati, r.zaposlen, r.otisao.isValid() ? QVariant(r.otisao) : QVariant(QMetaType::fromType<QDate>()),
           QString::fromLatin1(r.sifra)});
    }
    NovoZaglavlje z = zaglavlje(1, "2024", "12");
    z.Regres = Money::fromUnits(100);
    obracun(z);
  }

  Money kolona(const char* sifra, const char16_t* ime) {
    return Money::fromVariant(
               procitaj(baza(), u"SELECT %1 FROM Obracun WHERE Broj = 1 AND Radnik = ?"_s.arg(QString::fromUtf16(ime)),
                        {QString::fromLatin1(sifra)}))
        .value_or(Money::fromUnits(-1));
  }

  // The pay the minimum wage is measured against.
  Money plataZaMinimum(const char* sifra) {
    Money w;
    for (const char16_t* deo : {u"RedovanRad", u"Godisnji", u"Praznik", u"StazIznos", u"BrutoTopliObrok",
                                u"BolovanjeDo60", u"BolovanjeOd60", u"Porodilje", u"Placeno"})
      w += kolona(sifra, deo);
    return w;
  }
};

TEST_P(IviceMeseca, NoNegativeItemAgreedNetsPaidLinesTypedBackUnchangedAndTheMinimumByShare) {
  // What the generation paid.
  lineAddUp();
  for (const Radnik& r : firma()) {
    SCOPED_TRACE(r.sifra);
    for (const char16_t* ime : kIznosi)
      EXPECT_GE(kolona(r.sifra, ime), Money()) << QString::fromUtf16(ime).toStdString();
    EXPECT_GE(kolona(r.sifra, u"Koeficijent"), Money());
    if (r.dana == 0) {
      EXPECT_EQ(kolona(r.sifra, u"Bruto"), Money()) << "no pay, and so nothing to report, without a working day";
      EXPECT_EQ(kolona(r.sifra, u"Neto"), Money());
      continue;
    }
    EXPECT_EQ(kolona(r.sifra, u"BrutoRegres"), Money::fromUnits(100));
    EXPECT_EQ(kolona(r.sifra, u"BrutoTopliObrok"),
              deoMeseca(Money::fromUnits(63) * r.sati, r.dana, 4).divided(Money::fromUnits(40)).rounded(2));
  }
  // The agreed nets, the bonus and the service inside them; a short month's
  // share. To the cent where the cents of the gross reach it: the service
  // amount of the base is rounded on its own and may skip a cent of it.
  for (const auto& [sifra, neto] : {std::pair{"0002", "1000"}, {"0003", "1200"}, {"0010", "190.91"}}) {
    EXPECT_LE(std::abs((kolona(sifra, u"Neto") - iznosIz(neto)).raw()), iznosIz("0.01").raw()) << sifra;
  }
  // One day's share of the agreed net does not reach the start earnings and
  // the bonus: they are paid whole, with no regular work.
  EXPECT_EQ(kolona("0005", u"RedovanRad"), Money());
  EXPECT_GT(kolona("0005", u"Neto"), deoMeseca(Money::fromUnits(1000), 1));

  // Every line's own hours typed back, in the grid and in the entry window.
  const QStringList pre = linije();
  QTableView* grid = prikaziGrid();
  ASSERT_NE(grid, nullptr);
  frmMain& f = *m_prozor;
  ASSERT_EQ(f.broj(), 1);
  hoursThroughTheGrid(*grid);
  const QStringList posleGrida = linije();
  for (int i = 0; i < pre.size(); ++i) ASSERT_EQ(posleGrida.value(i).toStdString(), pre[i].toStdString()) << "grid";
  hoursThroughTheEntryWindow(f, *grid);
  const QStringList posleProzora = linije();
  for (int i = 0; i < pre.size(); ++i)
    ASSERT_EQ(posleProzora.value(i).toStdString(), pre[i].toStdString()) << "entry window";

  // The correction to the minimum wage raises each line to its share of
  // December's minimum of 670.39, by the weekly hours.
  std::map<QString, Money> plata;
  for (const Radnik& r : firma()) plata[QString::fromLatin1(r.sifra)] = plataZaMinimum(r.sifra);
  aktiviraj(f);
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&6. Korekcija do minimalca");
  ASSERT_TRUE(m_pitanja.tekstovi().contains(QString::fromUtf8(kKorekcijaZavrsena)))
      << m_pitanja.tekstovi().join(u'\n').toStdString();
  for (const Radnik& r : firma()) {
    SCOPED_TRACE(r.sifra);
    const Money punMesec = iznosIz("670.39").multiplied(Money::fromUnits(r.sati).divided(Money::fromUnits(40)));
    const Money minimum = r.dana == kRadnihDana ? punMesec : deoMeseca(punMesec, r.dana);
    const Money pre = plata[QString::fromLatin1(r.sifra)];
    const Money razlika = kolona(r.sifra, u"RazlikaDoMinimalca");
    if (r.dana == 0 || pre >= minimum) {
      EXPECT_EQ(razlika, Money()) << "not corrected";
    } else {
      EXPECT_EQ(pre + razlika, minimum.rounded(2));
    }
  }
  EXPECT_EQ(kolona("0007", u"RazlikaDoMinimalca") + plata[u"0007"_s], iznosIz("60.94")) << "2 of 22 days";
  lineAddUp();
}

ORSEK_ON_EVERY_DATABASE(IviceMeseca);

}  // namespace
}  // namespace orsek::test
