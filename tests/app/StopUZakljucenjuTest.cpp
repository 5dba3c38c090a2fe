// The close of a run whose report was never filled starts with the
// recapitulation, which fills the report from every line first: the longest
// piece of the close. A Stop anywhere in it (as the lines are read, as the
// report's rows are written, in the recapitulation after the fill, or inside
// one of their statements) leaves every table as it was and is told in one
// sentence, with no error box and nothing logged; the bar moves within that
// piece meanwhile. The recapitulation from the reports menu, with its refill,
// stops the same way. Afterwards the same command runs to its end.
#include "KomandeMeseca.h"
#include "app/RekapitulacijaProzora.h"
#include "app/ZivotniTokObracuna.h"
#include "dialogs/MsgBoxYu.h"
#include "dialogs/RadUToku.h"
#include "forms/ZakljucenjeObracuna.h"
#include "foundation/PrekidRada.h"
#include "ioppd/PopuniIOPPD.h"
#include "recap/RekapitulacijaDoprinosa.h"
#include "support/IspisTabele.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orsek::test {
namespace {

using namespace Qt::StringLiterals;

/// A Stop button pressed by a rule: at the step or the reading of the Stop
/// inside a statement that the rule picks, and held down from then on, as
/// the bar's button stays pressed. It keeps every step told.
class Pritisak : public Napredak {
 public:
  struct Korak {
    int uradjeno, ukupno;
    QString opis;
    int citanjaPre;  ///< how often the Stop was read before this step
  };
  /// Whether to press now: inside a statement (`uNaredbi`) or at the step
  /// just told (the last of `koraci`).
  using Pravilo = std::function<bool(bool uNaredbi, const std::vector<Korak>& koraci)>;

  /// `svakoCitanje`: the rule is asked at every reading of the Stop, not
  /// once a step.
  explicit Pritisak(Pravilo pravilo, bool svakoCitanje = false)
      : m_pravilo(std::move(pravilo)), m_svakoCitanje(svakoCitanje) {}

  void javi(int uradjeno, int ukupno, const QString& opis) override {
    m_koraci.push_back(
        {uradjeno, ukupno, opis.isEmpty() && !m_koraci.empty() ? m_koraci.back().opis : opis, m_citanja});
    m_ovajKorak = true;
  }
  bool trazenPrekid() override { return procitaj(false); }
  bool trazenPrekidTokomNaredbe() override { return procitaj(true); }

  bool pritisnut() const { return m_pritisnut; }
  const std::vector<Korak>& koraci() const { return m_koraci; }

 private:
  bool procitaj(bool uNaredbi) {
    ++m_citanja;
    // A step is asked about once, when its Stop is read.
    if (!m_pritisnut && (uNaredbi || m_ovajKorak || m_svakoCitanje) && m_pravilo(uNaredbi, m_koraci))
      m_pritisnut = true;
    m_ovajKorak = false;
    return m_pritisnut;
  }

  Pravilo m_pravilo;
  bool m_svakoCitanje;
  int m_citanja = 0;
  std::vector<Korak> m_koraci;
  bool m_ovajKorak = false;
  bool m_pritisnut = false;
};

/// Presses at the `n`th step (from 1) whose description begins with `opis`.
Pritisak::Pravilo naKoraku(const QString& opis, int n) {
  return [opis, n, videno = 0](bool uNaredbi, const std::vector<Pritisak::Korak>& koraci) mutable {
    return !uNaredbi && !koraci.empty() && koraci.back().opis.startsWith(opis) && ++videno == n;
  };
}

/// Presses at the `n`th reading of the Stop (from 1), wherever it is read.
Pritisak::Pravilo naCitanju(int n) {
  return [n, videno = 0](bool, const std::vector<Pritisak::Korak>&) mutable { return ++videno == n; };
}

/// Presses inside the first statement that reads the Stop after the step
/// whose description begins with `opis`.
Pritisak::Pravilo uNaredbiPosle(const QString& opis) {
  return [opis](bool uNaredbi, const std::vector<Pritisak::Korak>& koraci) {
    if (!uNaredbi) return false;
    for (const Pritisak::Korak& k : koraci)
      if (k.opis.startsWith(opis)) return true;
    return false;
  };
}

class StopUZakljucenju : public KomandeMeseca<KomandeProzora> {
 protected:
  /// Enough employees that a statement over the run's report takes many of
  /// SQLite's steps, so that it reads the Stop within.
  static constexpr int kRadnika = 120;

  /// The blank company with kRadnika employees and their run of November
  /// made through the main window; its report never filled, so that the
  /// recapitulation from it fills it first.
  frmMain& mesec() {
    m_podesavanja.gRekapitulacijaIzIOPPDa = true;
    radnici(kRadnika);
    frmMain& f = prozorMeseca();
    noviObracun(f, QDate(2025, 12, 10));
    EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM Obracun WHERE Broj = 1"_s), Money::fromUnits(kRadnika));
    EXPECT_EQ(iznos(u"SELECT COUNT(*) FROM IOPPD"_s), Money());
    return f;
  }

  /// The close as the run menu's command runs it, the refill answered Yes,
  /// its Stop pressed by `pritisak`.
  void zakljuci(frmMain& f, Pritisak& pritisak) {
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
    f.zivotniTok().Zakljuci(&pritisak);
  }

  /// The recapitulation as the reports menu's commands run it, the refill
  /// answered Yes, its Stop pressed by `pritisak`.
  RezultatRekapitulacije rekapituliraj(frmMain& f, Pritisak& pritisak) {
    m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
    return f.rekapitulacija().rekapitulirajUzPrekid(baza(), f.podaci().obracun(), &pritisak);
  }

  /// Checks that the command `radnja` stopped by `pravilo` left every table
  /// as it was and told the sentence `recenica` alone (when `recenica` is
  /// set), with no error box and nothing logged.
  void zaustavi(const std::function<void(Pritisak&)>& radnja, const Pritisak::Pravilo& pravilo, const QString& recenica,
                bool svakoCitanje = false) {
    const QString pre = ispisBaze(baza());
    ASSERT_FALSE(pre.isEmpty());
    m_pitanja.obrisi();
    clearRecordedMessages();
    Pritisak pritisak(pravilo, svakoCitanje);
    radnja(pritisak);
    ASSERT_TRUE(pritisak.pritisnut()) << "the Stop was reached";
    if (!recenica.isEmpty()) EXPECT_EQ(m_pitanja.tekstovi().filter(u"prekinut"_s), QStringList{recenica});
    EXPECT_TRUE(m_pitanja.greske().empty());
    EXPECT_TRUE(recordedMessages().empty()) << "no error box, nothing in the error log";
    EXPECT_EQ(ispisBaze(baza()), pre);
  }
};

TEST_P(StopUZakljucenju, AStopAnywhereInTheClosesRecapitulationAndRefillLeavesEveryTableAsItWas) {
  frmMain& f = mesec();
  ASSERT_FALSE(HasFailure());
  struct Slucaj {
    const char* naziv;
    Pritisak::Pravilo pravilo;
    bool samoSqlite;  ///< only SQLite reads the Stop inside a statement
  };
  const Slucaj slucajevi[] = {
      {"as the lines are read", naKoraku(u"Čitanje linija obračuna"_s, kRadnika / 2), false},
      {"as the report's rows are written", naKoraku(u"Upis redova obrasca IOPPD"_s, kRadnika), false},
      {"after the rows, before the levy", naKoraku(u"Obračun doprinosa za invalide"_s, 1), false},
      {"in the recapitulation after the fill", naKoraku(u"Rekapitulacija doprinosa: upis doprinosa"_s, 1), false},
      {"inside a statement of the fill", uNaredbiPosle(u"Upis redova obrasca IOPPD"_s), true},
      {"inside a statement of the recapitulation", uNaredbiPosle(u"Rekapitulacija doprinosa"_s), true},
  };
  const QString zakljucenje = PorukaPrekida(QString::fromUtf8(kNaslovZakljucenja));
  const QString rekapitulacija = PorukaPrekida(QString::fromUtf8(kRekapitulacijaDoprinosa));
  for (const Slucaj& s : slucajevi) {
    if (s.samoSqlite && kind() == DbKind::Server) continue;
    SCOPED_TRACE(s.naziv);
    zaustavi([&](Pritisak& p) { zakljuci(f, p); }, s.pravilo, zakljucenje);
    EXPECT_FALSE(f.podaci().stanje().zakljucen);
    zaustavi(
        [&](Pritisak& p) {
          const RezultatRekapitulacije r = rekapituliraj(f, p);
          EXPECT_TRUE(r.prekinuta);
          EXPECT_FALSE(r.uspeh);
        },
        s.pravilo, QString());
  }
  // Run to its end, the close fills the report, recapitulates and closes;
  // its bar moved within the first piece, not only from piece to piece.
  m_pitanja.obrisi();
  Pritisak nikad([](bool, const std::vector<Pritisak::Korak>&) { return false; });
  zakljuci(f, nikad);
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_EQ(m_pitanja.tekstovi().filter(u"je zaključen"_s).size(), 1);
  EXPECT_GT(iznos(u"SELECT COUNT(*) FROM IOPPD WHERE Broj = 1"_s), Money::fromUnits(kRadnika - 1));
  int uPrvom = 0;
  bool prvi = false;
  for (const Pritisak::Korak& k : nikad.koraci()) {
    if (k.opis.startsWith(u"Zaključivanje obračuna: "_s))
      prvi = k.opis.endsWith(u"rekapitulacija doprinosa"_s);
    else if (prvi && k.ukupno > 0)
      ++uPrvom;
  }
  EXPECT_GT(uPrvom, 2 * kRadnika) << "the lines read and the rows written, step by step";
}

// Before its first piece the close checks the run's lines against the
// employees' cards, the month's earlier runs and what was made from them,
// reading every line: its bar shows from its first moment, and a Stop read
// anywhere there (at a check's step, between the rows, inside a statement)
// ends the close with every table as it was and one sentence, as a Stop in
// its pieces does.
TEST_P(StopUZakljucenju, AStopInTheChecksBeforeTheFirstPieceLeavesEveryTableAsItWas) {
  frmMain& f = mesec();
  ASSERT_FALSE(HasFailure());
  const QString prviDeo = u"Zaključivanje obračuna: rekapitulacija doprinosa"_s;
  // Where the Stop is read before the first piece: the close stopped there.
  m_pitanja.obrisi();
  Pritisak mera(naKoraku(prviDeo, 1));
  zakljuci(f, mera);
  ASSERT_TRUE(mera.pritisnut());
  const std::vector<Pritisak::Korak>& koraci = mera.koraci();
  ASSERT_GE(koraci.size(), 2u);
  EXPECT_EQ(koraci.front().opis, u"Zaključivanje obračuna: provjera linija"_s) << "the bar's first step";
  EXPECT_EQ(koraci.front().citanjaPre, 0) << "told before anything is read";
  EXPECT_EQ(koraci.back().opis, prviDeo);
  const int citanja = koraci.back().citanjaPre;
  EXPECT_GE(citanja, 4) << "a step at each check and after them, and reads within";

  const QString zakljucenje = PorukaPrekida(QString::fromUtf8(kNaslovZakljucenja));
  for (int n = 1; n <= citanja; ++n) {
    SCOPED_TRACE(n);
    zaustavi([&](Pritisak& p) { zakljuci(f, p); }, naCitanju(n), zakljucenje, true);
    EXPECT_FALSE(f.podaci().stanje().zakljucen);
  }
  // Not stopped, the same close runs to its end.
  m_pitanja.obrisi();
  Pritisak nikad([](bool, const std::vector<Pritisak::Korak>&) { return false; });
  zakljuci(f, nikad);
  EXPECT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
}

// The recapitulation from the reports menu shows its bar once its question
// is answered, and its Stop, pressed there while the report is being filled,
// leaves the report and the recapitulation as they were and says so.
TEST_P(StopUZakljucenju, TheReportsMenusRecapitulationStopsFromItsBar) {
  mesec();
  ASSERT_FALSE(HasFailure());
  const QString pre = ispisBaze(baza());
  m_pitanja.obrisi();
  m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuniIOPPD), vbYes);
  bool pritisnut = false;
  QTimer sat;
  QObject::connect(&sat, &QTimer::timeout, [&] {
    if (pritisnut) return;
    for (QWidget* w : QApplication::allWidgets()) {
      auto* bar = qobject_cast<QProgressDialog*>(w);
      if (bar == nullptr || bar->objectName() != u"dlgRadUToku"_s || !bar->isVisible() || bar->value() <= 0 ||
          bar->value() >= bar->maximum())
        continue;
      for (QPushButton* dugme : bar->findChildren<QPushButton*>())
        if (dugme->text() == kDugmePrekida) {
          QTest::mouseClick(dugme, Qt::LeftButton);
          pritisnut = true;
          return;
        }
    }
  });
  sat.start(0);
  komanda("&1. Rekapitulacija");
  sat.stop();
  EXPECT_TRUE(pritisnut);
  EXPECT_EQ(m_pitanja.tekstovi().filter(u"prekinut"_s),
            QStringList{PorukaPrekida(QString::fromUtf8(kRekapitulacijaDoprinosa))});
  EXPECT_TRUE(m_pitanja.greske().empty());
  EXPECT_EQ(ispisBaze(baza()), pre);
}

ORSEK_ON_EVERY_DATABASE(StopUZakljucenju);

}  // namespace
}  // namespace orsek::test
