// The month's IOPPD report goes to the tax office, so it is one report
// whichever way the program filled it: by the IOPPD window's "Popuni", by
// closing the run after that, by closing a run whose month has no report yet
// (its recapitulation fills it), and recapitulated once more after the close.
// Each way is taken on the demo company's last run through the main window's
// own commands; the stored rows, the totals the IOPPD and OPD2 prints show
// and the files for sending are the same every time, and the tax and surtax
// of the run stand in the report once.
#include "../presentation/export/IzvozTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "StampaIzvestajaPomoc.h"
#include "app/RekapitulacijaProzora.h"
#include "foundation/Globals.h"
#include "ioppd/prozori/frmIOPD.h"
#include "support/ModalWindow.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// What a month's report is, as the program stores, prints and sends it.
struct IzvestajMeseca {
  QStringList zaglavlje;   ///< the header's columns
  QStringList redovi;      ///< every row, all its columns, by employee and basis
  QString ukupnoIOPPD;     ///< the total line of the IOPPD print
  QString ukupnoOPD2;      ///< the total line of OPD2 from the IOPPD report
  QByteArray csv;          ///< the text file for sending
  QByteArray xlsList;      ///< the workbook's sheet
  QByteArray xlsTekstovi;  ///< the workbook's texts
};

/// Each part of the report `b` as it stands in `a`, the way it was filled named.
void isti(const IzvestajMeseca& a, const IzvestajMeseca& b, const char* put) {
  SCOPED_TRACE(put);
  EXPECT_EQ(b.zaglavlje, a.zaglavlje);
  EXPECT_EQ(b.redovi, a.redovi);
  EXPECT_EQ(b.ukupnoIOPPD, a.ukupnoIOPPD);
  EXPECT_EQ(b.ukupnoOPD2, a.ukupnoOPD2);
  EXPECT_EQ(b.csv, a.csv);
  EXPECT_EQ(b.xlsList, a.xlsList);
  EXPECT_EQ(b.xlsTekstovi, a.xlsTekstovi);
}

class JedanIOPPD : public SaDefinicijamaIzvestaja<KomandeNaDemou> {
 protected:
  /// Every row of `sql` as text, its columns but `bez` joined.
  QStringList tekstRedova(const QString& sql, const QVariantList& p, const QString& bez = {}) {
    Recordset rs;
    EXPECT_TRUE(rs.open(baza(), sql, p)) << baza().lastErrorText().toStdString();
    QStringList t;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
      QStringList v;
      for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.fieldName(i).compare(bez, Qt::CaseInsensitive) != 0) v << rs.value(i).toString();
      t << v.join(u'|');
    }
    return t;
  }

  /// The IOPPD window opened from the reports menu on the run's month:
  /// `pre` is done in it (a fill), then both files for sending are written
  /// through its "CSV" button and the window is left.
  void krozProzorIOPPD(const std::function<void(frmIOPD&)>& pre) {
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      pre(w);
      for (const QString& ime : {csv(), xls()}) {
        m_pitanja.fajloviZaSnimanje({ime});
        QTest::mouseClick(w.dugme(QStringLiteral("cmdFajl")), Qt::LeftButton);
      }
      QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    komanda("&4. Obrazac IOPPD");
  }

  /// The month's report as it stands, its files written through the window.
  IzvestajMeseca izvestaj(const QString& godina, const QString& mesec) {
    QFile::remove(csv());
    QFile::remove(xls());
    krozProzorIOPPD([](frmIOPD&) {});
    IzvestajMeseca r;
    const QVariantList mjesec{godina, mesec};
    r.zaglavlje = tekstRedova(QStringLiteral("SELECT * FROM IOPDobr WHERE Godina = ? AND Mjesec = ?"), mjesec);
    r.redovi = tekstRedova(
        QStringLiteral("SELECT * FROM IOPPD WHERE Godina = ? AND Mjesec = ? ORDER BY Radnik, OsnovID"), mjesec);
    const QVariant zaglavlje = procitaj(
        baza(), QStringLiteral("SELECT MIN(ZaglavljeID) FROM IOPDobr WHERE Godina = ? AND Mjesec = ?"), mjesec);
    auto ukupno = [&](const char* izvestaj, const char* uslov, const QVariant& vrednost) {
      const QStringList u = redoviSaNatpisom(
          OdstampanIzvestaj(baza(), m_folder.path(), QString::fromLatin1(izvestaj), nullptr, uslov, vrednost),
          QStringLiteral("Ukupno"));
      EXPECT_EQ(u.size(), 1) << izvestaj;
      return u.value(0).simplified();
    };
    r.ukupnoIOPPD = ukupno("IOPPD", "ZaglavljeID = ?", zaglavlje);
    r.ukupnoOPD2 = ukupno("IOPPD-OPD2", "Godina = ?", godina);
    QFile fajl(csv());
    EXPECT_TRUE(fajl.open(QIODevice::ReadOnly)) << m_pitanja.tekstovi().join(u'\n').toStdString();
    r.csv = fajl.readAll();
    r.xlsList = ProcitajIzZipa(xls(), "xl/worksheets/sheet1.xml");
    r.xlsTekstovi = ProcitajIzZipa(xls(), "xl/sharedStrings.xml");
    EXPECT_FALSE(r.xlsList.isEmpty());
    return r;
  }

  /// The last message of the close: what it says it made.
  QString porukaZakljucenja() const {
    return m_pitanja.pitanja().empty() ? QString() : m_pitanja.pitanja().back().tekst;
  }

  QString csv() const { return joinPath(m_folder.path(), QStringLiteral("ioppd.csv")); }
  QString xls() const { return joinPath(m_folder.path(), QStringLiteral("ioppd.xls")); }
};

TEST_P(JedanIOPPD, TheMonthsReportIsTheSameWhicheverWayItWasFilledAndCarriesTheRunsTaxOnce) {
  frmMain& f = ucitajProzor();
  f.rekapitulacija().pauza = 0;
  const int broj = f.broj();
  const QString godina = f.rs0().text(u"Godina").trimmed();
  const QString mesec = f.rs0().text(u"Mesec").trimmed();
  ASSERT_EQ(procitaj(baza(), QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Broj = ?"), {broj}).toInt(), 0)
      << "the demo's last run has no report yet";

  // The window's "Popuni" (the fill it offers as it opens is declined).
  krozProzorIOPPD([this](frmIOPD& w) {
    m_pitanja.dodajOdgovor(vbYes);
    QTest::mouseClick(w.dugme(QStringLiteral("cmdPopuni")), Qt::LeftButton);
  });
  const IzvestajMeseca prozor = izvestaj(godina, mesec);
  ASSERT_FALSE(prozor.redovi.isEmpty()) << m_pitanja.tekstovi().join(u'\n').toStdString();

  // The run's tax still to pay (a new hire's is paid already) and the
  // surtax on it, each once in the report and its print.
  const Money porez = Money::fromVariant(procitaj(baza(),
                                                  QStringLiteral("SELECT SUM(Porez - UPlacenPorez) FROM Obracun "
                                                                 "WHERE Broj = ?"),
                                                  {broj}))
                          .value_or(Money());
  ASSERT_GT(Money::fromVariant(procitaj(baza(),
                                        QStringLiteral("SELECT SUM(UPlacenPorez) FROM Obracun WHERE Broj = ? AND "
                                                       "Status = 2"),
                                        {broj}))
                .value_or(Money()),
            Money())
      << "the run has a new hire whose tax is paid already";
  ASSERT_GT(porez, Money());
  const Money porezIOPPD = Money::fromVariant(procitaj(baza(),
                                                       QStringLiteral("SELECT SUM(Porez) FROM IOPPD WHERE "
                                                                      "Broj = ?"),
                                                       {broj}))
                               .value_or(Money());
  EXPECT_EQ(porezIOPPD, porez);
  const QStringList iznosi = iznosiURedu(prozor.ukupnoIOPPD);
  ASSERT_GE(iznosi.size(), 2) << prozor.ukupnoIOPPD.toStdString();
  EXPECT_EQ(procitanIznos(iznosi[1]), porez) << prozor.ukupnoIOPPD.toStdString();
  EXPECT_EQ(procitaj(baza(),
                     QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Broj = ? AND OsnovID <> 97 AND "
                                    "(Porez <> 0 OR Prirez <> 0) AND OsnovID IN (SELECT OsnovID FROM "
                                    "IOPPDOsnov WHERE Skaliran = ?)"),
                     {broj, true})
                .toInt(),
            0)
      << "the scaled rows leave their tax and surtax to the basis-97 rows";

  // Closing the run after the window's fill finds the report right: it
  // neither fills it again nor changes it.
  m_pitanja.obrisi();
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_FALSE(porukaZakljucenja().contains(QStringLiteral("obrazac IOPPD"))) << porukaZakljucenja().toStdString();
  isti(prozor, izvestaj(godina, mesec), "window, then close");

  // The run opened again and its month left without a report: the close
  // fills it, as the user agrees, and says so.
  komanda("&2. Zakljuci obracun");
  ASSERT_FALSE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  ASSERT_TRUE(baza().execute(QStringLiteral("DELETE FROM IOPPD WHERE Godina = ? AND Mjesec = ?"), {godina, mesec}));
  m_pitanja.obrisi();
  m_pitanja.dodajOdgovor(vbYes);
  komanda("&2. Zakljuci obracun");
  ASSERT_TRUE(f.podaci().stanje().zakljucen) << m_pitanja.tekstovi().join(u'\n').toStdString();
  EXPECT_TRUE(porukaZakljucenja().contains(QStringLiteral("Napravljeno: obrazac IOPPD, rekapitulacija doprinosa")))
      << porukaZakljucenja().toStdString();
  isti(prozor, izvestaj(godina, mesec), "close");

  // The recapitulation from the report after the close.
  komanda("&1. Rekapitulacija");
  ZatvoriProzoreIzvestaja();
  isti(prozor, izvestaj(godina, mesec), "close, then recapitulation");
}

ORSEK_ON_EVERY_DATABASE(JedanIOPPD);

}  // namespace
}  // namespace orsek::test
