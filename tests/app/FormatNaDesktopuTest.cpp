// The windows of the demo company under desktops of other conventions (no
// language, and English): every grid cell, footer and box shows amounts and
// dates in the program's own form, yes/no never as "true"/"false", and no
// column is narrower than its caption or its widest value.
#include "../presentation/report/IzvestajTestPomoc.h"
#include "GlavniProzorTestPomoc.h"
#include "annual/prozori/frmM4.h"
#include "app/DemoFirma.h"
#include "app/frmOpcijePl.h"
#include "forms/prozori/frmOPD23.h"
#include "foundation/FormatPrograma.h"
#include "ioppd/prozori/frmIOPD.h"
#include "loans/prozori/frmKrediti.h"
#include "masterdata/prozori/frmRadnici.h"
#include "payments/prozori/frmVirman.h"
#include "presentation/grid/TabelaModel.h"
#include "presentation/grid/TabelaProxy.h"
#include "presentation/grid/clsGrid.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "support/ModalWindow.h"
#include "support/SiroviNaslov.h"
#include "support/SkriptaPitanja.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableView>
#include <map>

#include <gtest/gtest.h>

namespace orsek::test {
namespace {

/// Text that a desktop's own conventions would have written: "1,500.00",
/// "1500.00", "1/5/25", "1.1.25.", month names, "true".
bool tudjiFormat(const QString& tekst) {
  static const QRegularExpression tudji(QStringLiteral(
      R"(^-?\d{1,3}(,\d{3})+\.\d+$|^-?\d+\.\d{2}$|^\d{1,2}/\d{1,2}/\d{2,4}$|^\d{1,2}\.\d{1,2}\.\d{2}\.?$|)"
      R"(\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\b|^(true|false)$)"));
  return tudji.match(tekst.trimmed()).hasMatch();
}

/// An amount as the program writes it: "1.471,05".
bool iznosPrograma(const QString& tekst) {
  static const QRegularExpression iznos(QStringLiteral(R"(^-?\d{1,3}(\.\d{3})*,\d{2}$)"));
  return iznos.match(tekst.trimmed()).hasMatch();
}

/// An amount of a thousand or more written without the point between the
/// thousands ("1240,50"): the grids show "1.240,50" like the prints.
bool bezHiljada(const QString& tekst) {
  static const QRegularExpression negrupisan(QStringLiteral(R"(^-?\d{4,},\d+$)"));
  return negrupisan.match(tekst.trimmed()).hasMatch();
}

/// What a grid paints in a cell: its delegate's text of the model's value,
/// under the view's locale, as the screen shows it.
QString naslikano(const QAbstractItemView& view, const QModelIndex& i) {
  const QVariant v = i.data(Qt::DisplayRole);
  if (auto* d = qobject_cast<QStyledItemDelegate*>(view.itemDelegateForIndex(i)))
    return d->displayText(v, view.locale());
  return v.toString();
}

/// The recordset model under a grid, directly or through its proxy; null for
/// a grid of another model.
const TabelaModel* tabelaGrida(const QTableView& grid) {
  if (auto* t = qobject_cast<const TabelaModel*>(grid.model())) return t;
  if (auto* p = qobject_cast<const TabelaProxy*>(grid.model())) return p->tabela();
  return nullptr;
}

/// The text a label or button shows, without the mnemonic's ampersand.
QString bezPrecice(QString tekst) {
  tekst.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  tekst.remove(u'&');
  return tekst.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

/// Every visible one-line label, check box and radio button of `prozor` is as
/// wide as its text at its font (a check box and a radio button with their
/// mark), as the window lays them out, and lies over no box.
void proveriNatpise(QWidget& prozor, const char* ime) {
  for (QLabel* natpis : prozor.findChildren<QLabel*>()) {
    if (!natpis->isVisibleTo(&prozor) || natpis->wordWrap() || natpis->text().isEmpty() ||
        Qt::mightBeRichText(natpis->text()))
      continue;
    const int potrebno = natpis->fontMetrics().horizontalAdvance(bezPrecice(natpis->text())) + 2 * natpis->margin() +
                         natpis->contentsMargins().left() + natpis->contentsMargins().right();
    EXPECT_GE(natpis->width(), potrebno) << ime << ": label \"" << natpis->text().toStdString() << "\" is cut";
  }
  for (QAbstractButton* dugme : prozor.findChildren<QAbstractButton*>()) {
    if (!dugme->isVisibleTo(&prozor) || (!qobject_cast<QCheckBox*>(dugme) && !qobject_cast<QRadioButton*>(dugme)))
      continue;
    EXPECT_GE(dugme->width(), dugme->sizeHint().width()) << ime << ": \"" << dugme->text().toStdString() << "\" is cut";
  }
  // A box covered by a caption or a check box is as cut as a narrow one,
  // whichever of the window's panels the other control belongs to.
  const auto uProzoru = [&prozor](const QWidget& w) { return QRect(w.mapTo(&prozor, QPoint(0, 0)), w.size()); };
  for (QLineEdit* polje : prozor.findChildren<QLineEdit*>()) {
    if (!polje->isVisibleTo(&prozor)) continue;
    for (QWidget* drugi : prozor.findChildren<QWidget*>()) {
      if (!drugi->isVisibleTo(&prozor) || (!qobject_cast<QLabel*>(drugi) && !qobject_cast<QCheckBox*>(drugi))) continue;
      EXPECT_FALSE(uProzoru(*drugi).intersects(uProzoru(*polje)))
          << ime << ": box " << polje->objectName().toStdString() << " lies under "
          << drugi->objectName().toStdString();
    }
  }
}

/// Every visible line edit (a spin box's own included) and closed combo box of
/// `prozor` is wide enough for the text it shows at its font, within its frame
/// and margins, as the window lays it out.
void proveriPolja(QWidget& prozor, const char* ime) {
  for (QLineEdit* polje : prozor.findChildren<QLineEdit*>()) {
    if (!polje->isVisibleTo(&prozor) || polje->displayText().isEmpty()) continue;
    QStyleOptionFrame opcija;
    opcija.initFrom(polje);
    opcija.lineWidth =
        polje->hasFrame() ? polje->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcija, polje) : 0;
    // The line edit keeps two pixels of its own on each side of the text.
    const int mesto = polje->style()
                          ->subElementRect(QStyle::SE_LineEditContents, &opcija, polje)
                          .marginsRemoved(polje->textMargins())
                          .width() -
                      2 * 2;
    EXPECT_GE(mesto, polje->fontMetrics().horizontalAdvance(polje->displayText()))
        << ime << ": box " << polje->objectName().toStdString() << " cuts \"" << polje->displayText().toStdString()
        << "\"";
  }
  for (QComboBox* lista : prozor.findChildren<QComboBox*>()) {
    if (!lista->isVisibleTo(&prozor) || lista->isEditable() || lista->currentText().isEmpty()) continue;
    QStyleOptionComboBox opcija;
    opcija.initFrom(lista);
    opcija.frame = lista->hasFrame();
    opcija.currentText = lista->currentText();
    const QRect polje =
        lista->style()->subControlRect(QStyle::CC_ComboBox, &opcija, QStyle::SC_ComboBoxEditField, lista);
    EXPECT_GE(polje.width(), lista->fontMetrics().horizontalAdvance(lista->currentText()))
        << ime << ": list " << lista->objectName().toStdString() << " cuts \"" << lista->currentText().toStdString()
        << "\"";
  }
}

class FormatNaDesktopuDemoa : public ProzorNaDemou {
 protected:
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    ProzorNaDemou::TearDown();
  }

  /// Opens the IOPPD window from the reports menu. A month never filled is
  /// offered for filling first: the user fills it.
  void otvoriIOPPD(frmMain& f) {
    if (gKonekcija->scalar(QStringLiteral("SELECT COUNT(*) FROM IOPPD WHERE Broj = ?"), {f.broj()})
            .value_or(0)
            .toInt() == 0)
      m_pitanja.dodajOdgovor(vbYes);
    stavkaMenija(f, QStringLiteral("&4. Obrazac IOPPD"))->trigger();
  }

  /// Checks every grid and box of `prozor`; returns how many cells showed an
  /// amount in the program's form.
  int proveri(QWidget& prozor, const char* ime) {
    // ORSEK_SNIMCI names a folder that gets a picture of every window checked.
    if (const QString snimci = qEnvironmentVariable("ORSEK_SNIMCI"); !snimci.isEmpty())
      prozor.grab().save(snimci + u'/' + QString::fromLatin1(ime).replace(u' ', u'-') + u'-' + QLocale().name() +
                         QStringLiteral(".png"));
    int iznosa = 0;
    for (QTableView* grid : prozor.findChildren<QTableView*>()) {
      if (!grid->isVisibleTo(&prozor) || grid->model() == nullptr) continue;
      const QAbstractItemModel& m = *grid->model();
      const QFontMetrics mera(grid->font());
      const QFontMetrics meraZaglavlja(grid->horizontalHeader()->font());
      const int redova = std::min(m.rowCount(), 300);
      for (int c = 0; c < m.columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
        const QString naslov = m.headerData(c, Qt::Horizontal).toString();
        if (const TabelaModel* t = tabelaGrida(*grid)) {
          EXPECT_FALSE(sirovoImeKolone(naslov, t->polje(c))) << ime << ": caption " << naslov.toStdString();
        }
        int potrebno = grid->horizontalHeader()->isHidden() ? 0 : meraZaglavlja.horizontalAdvance(naslov);
        for (int r = 0; r < redova; ++r) {
          const QString tekst = naslikano(*grid, m.index(r, c));
          EXPECT_FALSE(tudjiFormat(tekst)) << ime << " " << naslov.toStdString() << ": " << tekst.toStdString();
          EXPECT_FALSE(bezHiljada(tekst)) << ime << " " << naslov.toStdString() << ": " << tekst.toStdString();
          if (iznosPrograma(tekst)) ++iznosa;
          potrebno = std::max(potrebno, mera.horizontalAdvance(tekst));
        }
        EXPECT_GE(grid->columnWidth(c), potrebno)
            << ime << ": column \"" << naslov.toStdString() << "\" cuts its caption or a value";
      }
    }
    for (QLineEdit* polje : prozor.findChildren<QLineEdit*>())
      EXPECT_FALSE(tudjiFormat(polje->text())) << ime << " " << polje->objectName().toStdString();
    proveriPolja(prozor, ime);
    for (QLabel* natpis : prozor.findChildren<QLabel*>())
      EXPECT_FALSE(tudjiFormat(natpis->text())) << ime << " " << natpis->text().toStdString();
    return iznosa;
  }
};

TEST_P(FormatNaDesktopuDemoa, EveryWindowShowsTheProgramsFormatWhateverTheDesktopsLanguage) {
  for (const QLocale& desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    SCOPED_TRACE(desktop.name().toStdString());
    QLocale::setDefault(desktop);
    if (!m_prozor) ucitajProzor();
    frmMain& f = *m_prozor;
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdSum")), Qt::LeftButton);  // the footers
    EXPECT_GT(proveri(f, "main window"), 0);

    int uRegistru = -1;
    f.prikazRadnika = [&](frmRadnici& r) {
      r.show();
      uRegistru = proveri(r, "register");
    };
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdRadnik")), Qt::LeftButton);
    EXPECT_GT(uRegistru, 0) << "the register shows the salaries";

    int uIOPPD = -1;
    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      uIOPPD = proveri(w, "IOPPD");
      QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    otvoriIOPPD(f);
    EXPECT_GT(uIOPPD, 0) << "the IOPPD window was shown with its amounts";

    stavkaMenija(f, QStringLiteral("&M4 iz IOPPD obrasca"))->trigger();
    for (frmM4* m4 : f.findChildren<frmM4*>()) {
      m4->txtGodina()->setText(QStringLiteral("2024"));
      m4->PrikaziPodatkeM4();
      EXPECT_GT(proveri(*m4, "M4"), 0);
      delete m4;
    }

    int uOPD3 = -1;
    f.prikazOPD23 = [&](frmOPD23& w, const QString& obrazac) {
      m_pitanja.odgovoriNa(QString::fromUtf8(kPitanjePopuneOPD23), vbYes);
      w.Pripremi(obrazac);
      w.txtGodina()->setText(QStringLiteral("2024"));
      w.UcitajGodinu();
      w.cmdPopuni_Click();
      w.show();
      uOPD3 = proveri(w, "OPD3");
    };
    stavkaMenija(f, QStringLiteral("&8. Obrazac OPD3"))->trigger();
    EXPECT_GT(uOPD3, 0);

    bool krediti = false;
    whenModalShown<frmKrediti>([&](frmKrediti& w) {
      proveri(w, "loans");
      krediti = true;
      w.close();
    });
    stavkaMenija(f, QStringLiteral("&7. Krediti"))->trigger();
    EXPECT_TRUE(krediti);

    {
      SkriptaPitanja uvekOk({}, {}, vbOK);
      frmVirman virmani(*gKonekcija, nullptr, uvekOk);
      virmani.imaEpson = [] { return false; };
      ASSERT_TRUE(virmani.ucitaj());
      virmani.show();
      proveri(virmani, "payment orders");
    }

    bool opcije = false;
    whenModalShown<frmOpcijePl>([&](frmOpcijePl& o) {
      proveri(o, "options");
      proveriNatpise(o, "options");
      opcije = true;
      o.reject();
    });
    stavkaMenija(f, QStringLiteral("&Opcije programa ..."))->trigger();
    EXPECT_TRUE(opcije);
  }
}

/// The text of a grid's print: the grid printed as its table print does, the
/// preview's document written to PDF and read back. Over a modal window the
/// preview is modal too and is read while it is shown.
QString stampaGrida(QTableView& grid, const QString& naslov, const QString& pdf) {
  QString tekst;
  const auto procitaj = [&](frmIzvestaji& pregled) {
    QString greska;
    EXPECT_TRUE(CrtacIzvestaja::snimiPdf(pregled.dokument(), pdf, naslov, QString(), greska)) << greska.toStdString();
    tekst = tekstPdfa(pdf);
  };
  const bool modalno = QApplication::activeModalWidget() != nullptr;
  if (modalno)
    whenModalShown<frmIzvestaji>([&](frmIzvestaji& pregled) {
      procitaj(pregled);
      pregled.close();
    });
  clsGrid pomoc;
  pomoc.setGrdTabela(&grid);
  pomoc.Stampa(naslov);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* pregled = qobject_cast<frmIzvestaji*>(w);
    if (!modalno && pregled != nullptr && pregled->isVisible()) procitaj(*pregled);
  }
  ZatvoriProzoreIzvestaja();
  return tekst;
}

/// The first visible grid of a window.
QTableView* gridProzora(QWidget& prozor) {
  for (QTableView* g : prozor.findChildren<QTableView*>())
    if (g->isVisibleTo(&prozor) && g->model() != nullptr && g->model()->rowCount() > 0) return g;
  return nullptr;
}

TEST_P(FormatNaDesktopuDemoa, GridPrintsShowTheProgramsFormatWhateverTheDesktopsLanguage) {
  static const QRegularExpression tudji(QStringLiteral(
      R"(\d{1,3}(,\d{3})+\.\d{2}\b|\b\d+\.\d{2}\b(?![.,]\d)|\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\b|)"
      R"(\b(true|false)\b|\b\d{1,2}/\d{1,2}/\d{2,4}\b)"));
  static const QRegularExpression iznos(QStringLiteral(R"(\b\d{1,3}(\.\d{3})+,\d{2}\b)"));
  static const QRegularExpression datum(QStringLiteral(R"(\b\d{2}\.\d{2}\.\d{4}\b)"));
  QTemporaryDir folder;
  for (const QLocale& desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    SCOPED_TRACE(desktop.name().toStdString());
    QLocale::setDefault(desktop);
    if (!m_prozor) ucitajProzor();
    frmMain& f = *m_prozor;
    std::map<std::string, QString> stampe;
    if (QTableView* grid = gridProzora(f))
      stampe["main grid"] =
          stampaGrida(*grid, QStringLiteral("Obracun"), folder.filePath(QStringLiteral("glavni.pdf")));

    f.prikazRadnika = [&](frmRadnici& r) {
      r.show();
      if (QTableView* grid = gridProzora(r))
        stampe["register"] =
            stampaGrida(*grid, QStringLiteral("Radnici"), folder.filePath(QStringLiteral("radnici.pdf")));
    };
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdRadnik")), Qt::LeftButton);

    whenModalShown<frmIOPD>([&](frmIOPD& w) {
      stampe["IOPPD"] = stampaGrida(*w.grid(), QStringLiteral("IOPPD"), folder.filePath(QStringLiteral("ioppd.pdf")));
      QTest::mouseClick(w.dugme(QStringLiteral("cmdIzlaz")), Qt::LeftButton);
    });
    otvoriIOPPD(f);

    ASSERT_EQ(stampe.size(), 3u);
    for (const auto& [ime, tekst] : stampe) {
      SCOPED_TRACE(ime);
      ASSERT_FALSE(tekst.isEmpty());
      const QRegularExpressionMatch tudj = tudji.match(tekst);
      EXPECT_FALSE(tudj.hasMatch()) << tudj.captured().toStdString() << "\n" << tekst.toStdString();
      EXPECT_TRUE(iznos.match(tekst).hasMatch()) << "an amount of a thousand or more as 1.471,05\n"
                                                 << tekst.toStdString();
    }
    EXPECT_TRUE(datum.match(stampe["register"]).hasMatch()) << stampe["register"].toStdString();
    // The IOPPD grid prints its captions and its rows: the largest gross of the run's pay.
    const std::optional<QVariant> bruto =
        gKonekcija->scalar(QStringLiteral("SELECT MAX(Bruto) FROM IOPPD WHERE Broj = ? AND OsnovID = 1"), {f.broj()});
    ASSERT_TRUE(bruto && !bruto->isNull());
    const QString najveci = FormatPrograma::iznos(Money::fromVariant(*bruto).value_or(Money()));
    for (const QString& tekst : {u"Prezime"_qs, u"Porez"_qs, najveci})
      EXPECT_TRUE(stampe["IOPPD"].contains(tekst)) << tekst.toStdString() << "\n" << stampe["IOPPD"].toStdString();
  }
}

ORSEK_ON_EVERY_DATABASE(FormatNaDesktopuDemoa);

}  // namespace
}  // namespace orsek::test
