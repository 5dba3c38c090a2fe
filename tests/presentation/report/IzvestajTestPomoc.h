#pragma once

// What the report engine's tests share: a data folder with the shipped report
// definitions, a working database with the sample report's rows, the company
// globals, and the text of a PDF file as poppler reads it.

#include "foundation/Connection.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/PitanjaKorisniku.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/frmIzvestaji.h"
#include "presentation/report/frmPrint.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orsek::test {

namespace detail {

/// One look for `izvestaj` as the modal window in its own event loop, and
/// another at the loop's next turn until it is: by events, never by time.
inline void kadJeModalan(QPointer<frmIzvestaji> izvestaj, std::function<void(frmIzvestaji&)> uradi, int nivo,
                         const ::testing::TestInfo* test) {
  QTimer::singleShot(0, [izvestaj, uradi = std::move(uradi), nivo, test]() mutable {
    if (::testing::UnitTest::GetInstance()->current_test_info() != test || !izvestaj) return;
    if (QApplication::activeModalWidget() != izvestaj || QThread::currentThread()->loopLevel() <= nivo) {
      kadJeModalan(izvestaj, std::move(uradi), nivo, test);
      return;
    }
    uradi(*izvestaj);
  });
}

}  // namespace detail

/// Runs `uradi` on the report window `izvestaj` once its pages are built and
/// it waits, modal, for the user: the wait ends on the window's own signal
/// and the event loop's turns, however long the build takes.
inline void kadSeIzgradiModalno(frmIzvestaji* izvestaj, std::function<void(frmIzvestaji&)> uradi) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QObject::connect(
      izvestaj, &frmIzvestaji::izgradjen, izvestaj,
      [izvestaj, uradi = std::move(uradi), test] {
        detail::kadJeModalan(izvestaj, uradi, QThread::currentThread()->loopLevel(), test);
      },
      Qt::SingleShotConnection);
}

/// The text of a PDF file (pdftotext, with the page layout kept); pages are
/// separated by form feeds. Fails the test when the tool is missing.
inline QString tekstPdfa(const QString& putanja) {
  const QString alat = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (alat.isEmpty()) {
    ADD_FAILURE() << "pdftotext is missing (apt-get install poppler-utils)";
    return {};
  }
  QProcess p;
  p.start(alat, {QStringLiteral("-layout"), putanja, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

/// "1.234,56": an amount as the reports print it with "#,##0.00".
inline QString uIzvestaju(const QVariant& vrednost) {
  const Money m = Money::fromVariant(vrednost).value_or(Money());
  QString cele = QString::number(m.rounded(2).wholeUnits());
  for (int i = cele.size() - 3; i > 0; i -= 3) cele.insert(i, u'.');
  return cele + u',' + m.rounded(2).toPlainText(2).right(2);
}

/// The amounts a printed line holds ("1.234,56", "-0,50"), left to right.
inline QStringList iznosiURedu(const QString& red) {
  static const QRegularExpression iznos(QStringLiteral("(?<![\\d.,])-?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?![\\d,])"));
  QStringList iznosi;
  for (auto it = iznos.globalMatch(red); it.hasNext();) iznosi << it.next().captured();
  return iznosi;
}

/// "1.234,56" as an amount.
inline Money procitanIznos(const QString& tekst) {
  QString t = tekst;
  t.remove(u'.').replace(u',', u'.');
  return Money::parse(t).value_or(Money());
}

/// The lines of `tekst` that start with the caption followed by a column gap.
inline QStringList redoviSaNatpisom(const QString& tekst, const QString& natpis) {
  const QRegularExpression re(QStringLiteral("^\\s*") + QRegularExpression::escape(natpis) +
                              QStringLiteral("(\\s{2,}|$)"));
  QStringList r;
  for (const QString& red : tekst.split(u'\n'))
    if (re.match(red).hasMatch()) r << red;
  return r;
}

/// The answers of a report window in tests: every input box takes what
/// `unos` gives (cancelled while it is unset); the notices go to the
/// program's message box, which the tests record.
class UnosIzvestaja : public PitanjaKorisniku {
 public:
  std::function<std::optional<QString>()> unos;

  void obavesti(MessageIcon ikona, const QString& naslov, const QString& tekst) override {
    PorukomPrograma().obavesti(ikona, naslov, tekst);
  }
  std::optional<QString> unesiTekst(const QString&, const QString&, const QString&) override {
    return unos ? unos() : std::nullopt;
  }
};

/// A new report window whose input boxes take what `unos` gives; its
/// answers go with it when it closes.
inline frmIzvestaji* izvestajSaUnosom(std::function<std::optional<QString>()> unos) {
  auto* pitanja = new UnosIzvestaja;
  pitanja->unos = std::move(unos);
  frmIzvestaji* izvestaj = frmIzvestaji::novi(*pitanja);
  QObject::connect(izvestaj, &QObject::destroyed, [pitanja] { delete pitanja; });
  return izvestaj;
}

/// A new report window whose output goes to the file `pdf` without a file dialog.
inline frmIzvestaji* izvestajUPdf(const QString& pdf) {
  return izvestajSaUnosom([pdf] { return std::optional(pdf); });
}

/// Answers the next print dialog with the PDF output (which stands in the
/// options area, open from the start).
inline void odgovoriPdfom() {
  whenModalShown<frmPrint>([](frmPrint& d) {
    for (const char* dugme : {"cmdStampa3"})
      QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(dugme)), Qt::LeftButton);
  });
}

/// Closes the report windows a test left open and lets their closing run.
inline void ZatvoriProzoreIzvestaja() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* f = qobject_cast<frmIzvestaji*>(w); f != nullptr && f->isVisible()) f->close();
  }
  QApplication::processEvents();
}

/// The page count of a PDF file (pdfinfo).
inline int brojStranaPdfa(const QString& putanja) {
  QProcess p;
  p.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {putanja});
  p.waitForFinished(30000);
  for (const QString& red : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
    if (red.startsWith(QStringLiteral("Pages:"))) return red.mid(6).trimmed().toInt();
  }
  return -1;
}

/// A data folder with Plata.xml, the company globals, and a working database
/// whose table UzorakIzvestaja holds `redova` rows for the year 2024 (and a
/// few of 2023), all restored when the fixture ends.
class IzvestajOkruzenje : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
    gFirmaNaziv = QStringLiteral("Primorka d.o.o.");
    gFirmaAdresa = QStringLiteral("Njegoševa 12");
    gFirmaMesto = QStringLiteral("Bar");
    gFirmaPIB = QStringLiteral("02345678");
    gFirmaSlika.clear();
    gCirilica = false;
    gMemorandum = 3;
    const QString baza = joinPath(m_folder.path(), QStringLiteral("plata.db"));
    gKonekcijaString = QStringLiteral("Provider=SQLite;Data Source=") + baza;
    m_staraKonekcija = std::move(gKonekcija);
    gKonekcija = std::make_unique<Connection>(gKonekcijaString);
    ASSERT_TRUE(gKonekcija->open(OpenMode::CreateIfMissing));
    ASSERT_TRUE(gKonekcija->execute(
        QStringLiteral("CREATE TABLE UzorakIzvestaja (Radnik VARCHAR(10), Ime VARCHAR(60), Opstina VARCHAR(30), "
                       "Bruto NUMERIC(19,4), Neto NUMERIC(19,4), Datum DATE, Godina VARCHAR(4))")));
  }

  void TearDown() override {
    gKonekcija = std::move(m_staraKonekcija);
    gKonekcijaString.clear();
    gPutBaze = m_stariPutBaze;
    gFirmaNaziv.clear();
    gFirmaAdresa.clear();
    gFirmaMesto.clear();
    gFirmaPIB.clear();
    gCirilica = false;
    gMemorandum = 3;
    postaviProveruStampaca({});
  }

  /// Rows 1..n of 2024 in three municipalities; row i has gross i * 100.25.
  void dodajRedove(int n, const QString& godina = QStringLiteral("2024")) {
    const char* opstine[] = {"Bar", "Budva", "Kotor"};
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(gKonekcija->execute(
          QStringLiteral("INSERT INTO UzorakIzvestaja VALUES (?, ?, ?, ?, ?, ?, ?)"),
          {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Radnik %1").arg(i),
           QString::fromLatin1(opstine[i % 3]), QVariant::fromValue(Money::fromRaw(i * 1002500)),
           QVariant::fromValue(Money::fromRaw(i * 700000)), QDate(2024, 1 + i % 12, 1 + i % 28), godina}));
    }
  }

  QString folder() const { return m_folder.path(); }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
  std::unique_ptr<Connection> m_staraKonekcija;
};

}  // namespace orsek::test
