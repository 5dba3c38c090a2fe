#include "dialogs/FirstAdminDialog.h"
#include "dialogs/LoginDialog.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Security.h"
#include "foundation/UserStore.h"
#include "support/DatabaseTest.h"
#include "support/ModalWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orsek {
namespace {

// Runs act on the modal window of type W once it is active. The act must
// close the window; one left open fails the test and is rejected, so that
// no test hangs on a modal window.
template <typename W>
void whenShown(std::function<void(W&)> act) {
  test::whenModalShown<W>(std::move(act));
}

template <typename T>
T* child(QWidget& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

void typeInto(QWidget& window, const char* box, const char* text) {
  QLineEdit* edit = child<QLineEdit>(window, box);
  edit->setFocus();
  QTest::keyClicks(edit, QString::fromUtf8(text));
}

class LoginWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::clearRecordedMessages();
    QString error;
    m_users.ConnectString = test::newDatabase(DbKind::Embedded, m_dir.path(), error);
    ASSERT_FALSE(m_users.ConnectString.isEmpty()) << error.toStdString();
  }

  // The administrator "Ana" with the password "Lozinka1".
  void createAna() {
    Connection db(m_users.ConnectString);
    ASSERT_TRUE(db.open());
    UserStore store(db);
    ASSERT_TRUE(store.ensureTables());
    ASSERT_EQ(store.createAdministrator(QStringLiteral("Ana"), QStringLiteral("Lozinka1")), 1);
  }

  QTemporaryDir m_dir;
  SecurityUsers m_users;
};

TEST_F(LoginWindows, FirstAdminWindowRefusesDifferentPasswordsThenCreates) {
  whenShown<FirstAdminDialog>([](FirstAdminDialog& window) {
    EXPECT_EQ(child<QLineEdit>(window, "txtLozinka")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(window, "txtPonovljena")->echoMode(), QLineEdit::Password);
    typeInto(window, "txtKorisnik", "Ana");
    typeInto(window, "txtLozinka", "Lozinka1");
    typeInto(window, "txtPonovljena", "Lozinka2");
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    ASSERT_TRUE(window.isVisible()) << "different passwords were accepted";
    EXPECT_TRUE(child<QLabel>(window, "lblGreska")->isVisible());
    EXPECT_EQ(child<QLabel>(window, "lblGreska")->text(),
              QStringLiteral("Ponovljena lozinka se ne slaže sa lozinkom."));
    EXPECT_TRUE(child<QLineEdit>(window, "txtLozinka")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(window, "txtPonovljena")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(window, "txtKorisnik")->text(), QStringLiteral("Ana"));

    typeInto(window, "txtLozinka", "Lozinka1");
    typeInto(window, "txtPonovljena", "Lozinka1");
    QTest::keyClick(child<QLineEdit>(window, "txtPonovljena"), Qt::Key_Return);
  });
  ASSERT_TRUE(m_users.Login(PorukomPrograma()));
  EXPECT_EQ(m_users.ime(), QStringLiteral("Ana"));
  EXPECT_EQ(m_users.id(), 1);
}

TEST_F(LoginWindows, LoginWindowPassesTheTypedNameAndPassword) {
  ASSERT_NO_FATAL_FAILURE(createAna());

  whenShown<LoginDialog>([](LoginDialog& window) {
    EXPECT_EQ(child<QLineEdit>(window, "txtLozinka")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(window, "txtKorisnik"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Lozinka1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  ASSERT_TRUE(m_users.Login(PorukomPrograma()));
  EXPECT_EQ(m_users.ime(), QStringLiteral("Ana"));

  whenShown<LoginDialog>([](LoginDialog& window) {
    typeInto(window, "txtKorisnik", "Ana");
    QTest::mouseClick(child<QPushButton>(window, "cmdOdustani"), Qt::LeftButton);
  });
  EXPECT_FALSE(m_users.Login(PorukomPrograma()));
  EXPECT_EQ(m_users.id(), 0);
  EXPECT_TRUE(test::recordedMessages().empty());
}

// A wrong password typed into the login window is told once, with the warning
// icon, by the program's own message box; the window then asks again.
TEST_F(LoginWindows, AWrongPasswordIsToldAndTheWindowAsksAgain) {
  ASSERT_NO_FATAL_FAILURE(createAna());
  whenShown<LoginDialog>([](LoginDialog& window) {
    typeInto(window, "txtKorisnik", "Ana");
    typeInto(window, "txtLozinka", "Pogresna9");
    QTest::keyClick(child<QLineEdit>(window, "txtLozinka"), Qt::Key_Return);
    whenShown<LoginDialog>(
        [](LoginDialog& ponovo) { QTest::mouseClick(child<QPushButton>(ponovo, "cmdOdustani"), Qt::LeftButton); });
  });
  EXPECT_FALSE(m_users.Login(PorukomPrograma()));
  ASSERT_EQ(test::recordedMessages().size(), 1u);
  EXPECT_EQ(test::recordedMessages().front().icon, MessageIcon::Exclamation);
  EXPECT_EQ(test::recordedMessages().front().text, QStringLiteral("Pogrešno korisničko ime ili lozinka."));
}

// The refusal shown inside the first-administrator window takes room of its
// own: the boxes keep their height and nothing overlaps, for a short and a
// long reason alike.
TEST(FirstAdminWindow, MakesRoomForTheRefusal) {
  for (const char* ime : {"Ana", ""}) {
    FirstAdminDialog window(QStringLiteral("Orsek"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int visina = window.height();
    typeInto(window, "txtKorisnik", ime);
    typeInto(window, "txtLozinka", "Lozinka1");
    typeInto(window, "txtPonovljena", "Lozinka2");
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    // The window system tells the window its new size by an event of its
    // own, however long that takes; the layout places the boxes once it came.
    while (window.layout()->geometry() != window.contentsRect())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    auto* greska = child<QLabel>(window, "lblGreska");
    ASSERT_TRUE(greska->isVisible());
    EXPECT_GT(window.height(), visina) << ime;
    EXPECT_GE(greska->height(), greska->heightForWidth(greska->width())) << ime;
    QWidget* iznad = child<QLineEdit>(window, "txtPonovljena");
    EXPECT_LE(iznad->geometry().bottom(), greska->geometry().top()) << ime;
    EXPECT_LE(greska->geometry().bottom(), child<QPushButton>(window, "cmdOK")->mapTo(&window, QPoint(0, 0)).y())
        << ime;
    for (const char* box : {"txtKorisnik", "txtLozinka", "txtPonovljena"}) {
      QLineEdit* edit = child<QLineEdit>(window, box);
      EXPECT_GE(edit->height(), edit->sizeHint().height()) << box << " " << ime;
    }
  }
}

}  // namespace
}  // namespace orsek
