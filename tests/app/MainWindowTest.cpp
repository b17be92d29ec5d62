/*
 * Tests TFmMain: window creation and its version check, the status bar panels, log-in and log-out
 * from the menus, the project choice, and how menu commands open screens. The fixture registers
 * three counting screen factories before building the main window, so its menus enable only those
 * commands. The `created` counts show whether a command built a new screen or reused an open one.
 * Modal dialogs are driven by ScreenDriver handlers that are registered before the action that
 * opens them is triggered.
 */
#include "ShellFixture.h"

#include "app/ScreenRegistry.h"
#include "app/TFmLogin.h"
#include "app/TFmMain.h"
#include "app/TFmPasswordChange.h"
#include "app/TFmProjectSelect.h"
#include "app/TFmTemplateModule.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WindowBar.h"
#include "support/ScreenDriver.h"
#include <QApplication>
#include <QTableView>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

using shelltest::ShellFixture;
using skmtest::MessageScript;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

// Class names under which the test screens are registered. GetMDIClassIndex and
// ScreenClassProperty use these same names.
const QString kSpkView = QStringLiteral("TFmProjectSPKMandorView");
const QString kPaymentView = QStringLiteral("TFmProjectSPKMandorPaymentView");
const QString kCompanyList = QStringLiteral("TFmCompanyList");

// The user holds SYS-001 and SIT-SPK-001 and has one project, P-01.
class MainWindowTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Each factory counts its calls, so a test can tell a new screen from a reused one.
        registry.addScreen(kSpkView, [this] {
            ++created[kSpkView];
            return new TFmTemplateModule(QStringLiteral("SPK Mandor"));
        });
        registry.addScreen(kPaymentView, [this] {
            ++created[kPaymentView];
            return new TFmTemplateModule(QStringLiteral("Pembayaran SPK Mandor"));
        });
        // Registered as Window, so it opens as a top-level window and not as an MDI child.
        registry.addScreen(
            kCompanyList,
            [this] {
                ++created[kCompanyList];
                auto* w = new QWidget;
                w->setWindowTitle(QStringLiteral("Company"));
                return w;
            },
            ScreenRegistry::Placement::Window);
        userID = addUser(QStringLiteral("site"), QStringLiteral("Site Admin"), QStringLiteral("pw"),
                         {QStringLiteral("SYS-001"), QStringLiteral("SIT-SPK-001")});
        const int p = addProject(QStringLiteral("P-01"), QStringLiteral("Gedung A"));
        linkProject(userID, p);
        // Built last, because the menus are enabled from the registry at construction.
        main = std::make_unique<TFmMain>(registry);
    }
    // The main window goes first, while the fixture's database and data module still exist.
    void TearDown() override {
        main.reset();
        ShellFixture::TearDown();
    }

    QAction* action(const QString& name) const {
        auto* a = main->menuBar()->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    // Triggers a menu action; a log-in dialog, if one shows, is filled with `password`.
    void trigger(const QString& name, const QString& password = QString(),
                 bool expectLogin = false) {
        ScreenDriver driver;
        if (expectLogin) {
            driver.onNextModal<TFmLogin>([password](TFmLogin* dialog) {
                ScreenDriver d(dialog);
                d.type(QStringLiteral("txtUserName"), QStringLiteral("site"));
                d.type(QStringLiteral("txtPassword"), password);
                d.click(QStringLiteral("btnOK"));
                if (dialog->isVisible())
                    d.click(QStringLiteral("btnClose"));
            });
        }
        // A disabled action would do nothing when triggered, so the test stops here instead.
        ASSERT_TRUE(action(name)->isEnabled()) << name.toStdString();
        action(name)->trigger();
        driver.verifyModals();
    }
    // In creation order, so the indices match the order in which the screens were opened.
    QList<QMdiSubWindow*> children() const {
        return main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    }

    ScreenRegistry registry;
    QHash<QString, int> created;
    int userID = 0;
    std::unique_ptr<TFmMain> main;
};

} // namespace

// The first status panel that is read is panel 1. Before log-in the panels hold only their
// prefixes, and panel 3 marks the server as "(real)". Of the session commands, only log-in is
// enabled.
TEST_F(MainWindowTest, CreationChecksTheVersionAndFillsTheStatusBar) {
    main->FormCreate();
    EXPECT_FALSE(main->terminateRequested());
    EXPECT_EQ(
        main->windowTitle(),
        QStringLiteral("KALVEO GROUP - Integrated System Beta version 0.1.17 (25 Januari 2013)"));
    EXPECT_EQ(SessionContext.WorkstationName, GetWorkstationName());
    EXPECT_EQ(main->statusText(1), QStringLiteral("Proyek :"));
    EXPECT_EQ(main->statusText(2), QStringLiteral("User : "));
    EXPECT_EQ(main->statusText(3),
              QStringLiteral("Server : ") + SessionContext.ServerName + QStringLiteral(" (real)"));
    EXPECT_EQ(main->statusText(4), QStringLiteral("Workstation : ") + GetWorkstationName());
    EXPECT_TRUE(main->statusText(6).isEmpty());
    EXPECT_TRUE(action(QStringLiteral("mnuLOGIN"))->isEnabled());
    for (const char* name : {"mnuLOGOUT", "mnuCHGPWD", "mnuCHGPROJECT"})
        EXPECT_FALSE(action(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(MainWindowTest, ExpiredVersionAsksToTerminate) {
    // Setting VersionMinor to 14 makes the version check report expiry.
    database.exec(QStringLiteral("UPDATE admVersion SET VersionMinor = 14"));
    MessageScript ms;
    ms.expect(MsgKind::Information,
              QStringLiteral("System expired, contact your system administrator."));
    main->FormCreate();
    // Expiry only asks for termination. It does not stop the creation step.
    EXPECT_TRUE(main->terminateRequested());
    // The creation step still finishes.
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("KALVEO GROUP")));
    EXPECT_EQ(main->statusText(1), QStringLiteral("Proyek :"));
}

// A closed connection raises a database error. The creation step stops before it sets the title.
TEST_F(MainWindowTest, DatabaseErrorStopsTheCreationStep) {
    dm->ADOConn.close();
    MessageScript ms;
    ms.expectAny(MsgKind::Error);
    main->FormCreate();
    EXPECT_FALSE(main->terminateRequested());
    EXPECT_FALSE(main->windowTitle().startsWith(QStringLiteral("KALVEO GROUP")));
    // Accepts either an empty workstation name or the name from the seeded data, depending on how
    // far creation got before the error.
    EXPECT_TRUE(SessionContext.WorkstationName.isEmpty() ||
                SessionContext.WorkstationName == QStringLiteral("SITE-PC-01"));
}

// With no server name, panel 3 asks the user to log in instead of naming a server.
TEST_F(MainWindowTest, ServerPanelWithoutServerName) {
    SessionContext.ServerName.clear();
    main->DoLogin();
    EXPECT_EQ(main->statusText(3), QStringLiteral("LOGIN FIRST"));
}

// Commands whose screen class is not registered stay disabled. The Gudang menu as a whole is
// disabled, though its caption still appears in the menu bar order.
TEST_F(MainWindowTest, MenusOfferRegisteredScreensOnly) {
    EXPECT_TRUE(action(QStringLiteral("dxBarButton10"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("dxBarButton11"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("dxBarButton2"))->isEnabled());
    for (const char* name : {"dxBarButton13", "dxBarButton12", "dxBarButton1", "dxBarButton3"})
        EXPECT_FALSE(action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(main->mnuGudang->menuAction()->isEnabled());
    QStringList captions;
    for (QAction* a : main->menuBar()->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Main"), QStringLiteral("Projects"),
                                     QStringLiteral("Gudang"), QStringLiteral("Master Data")}));
}

// A module command logs in for its own module, derives the department and module from that code,
// and opens its screen as an MDI child only once.
TEST_F(MainWindowTest, ModuleCommandLogsInForItsModuleAndOpensTheScreenOnce) {
    main->FormCreate();
    trigger(QStringLiteral("dxBarButton10"), QStringLiteral("pw"), true);
    // SIT-SPK-001 splits into department prefix "SIT-" and module "SPK-001", and the department
    // code is "00".
    EXPECT_EQ(SessionContext.DepartmentCode, QStringLiteral("00"));
    EXPECT_EQ(SessionContext.DepartmentPrefix, QStringLiteral("SIT-"));
    EXPECT_EQ(SessionContext.ModuleCode, QStringLiteral("SPK-001"));
    EXPECT_EQ(SessionContext.LoginModuleCode, QStringLiteral("SIT-SPK-001"));
    EXPECT_EQ(SessionContext.LoggedIn, 1);
    ASSERT_EQ(children().size(), 1);
    EXPECT_EQ(created[kSpkView], 1);
    EXPECT_EQ(main->GetMDIClassIndex(kSpkView), 0);
    EXPECT_EQ(main->statusText(1), QStringLiteral("Proyek : P-01 - Gedung A"));
    EXPECT_EQ(main->statusText(2), QStringLiteral("User : Site Admin"));
    EXPECT_FALSE(action(QStringLiteral("mnuLOGIN"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("mnuLOGOUT"))->isEnabled());

    // Logged in: the other module opens without a rights check (not granted above).
    trigger(QStringLiteral("dxBarButton11"));
    // The command still sets its own module code, but no dialog and no rights check follow once
    // the user is logged in.
    EXPECT_EQ(SessionContext.LoginModuleCode, QStringLiteral("SIT-SPK-002"));
    ASSERT_EQ(children().size(), 2);
    EXPECT_EQ(main->GetMDIClassIndex(kPaymentView), 1);
    EXPECT_EQ(main->windowBar()->captions(),
              (QStringList{QStringLiteral("SPK Mandor"), QStringLiteral("Pembayaran SPK Mandor")}));
    // The newest child opens maximized.
    EXPECT_TRUE(children().at(1)->isMaximized());

    // The first command again: its window comes to the front, not rebuilt.
    QPointer<QWidget> first = children().at(0)->widget();
    trigger(QStringLiteral("dxBarButton10"));
    // The factory is not called again for a screen that is already open.
    EXPECT_EQ(created[kSpkView], 1);
    EXPECT_EQ(children().size(), 2);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), first.data());

    // Closed and chosen again: a fresh one.
    children().at(0)->close();
    // Lets the deferred deletion of the closed child run before the test checks it.
    ScreenDriver::settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(main->GetMDIClassIndex(kSpkView), -1);
    trigger(QStringLiteral("dxBarButton10"));
    EXPECT_EQ(created[kSpkView], 2);
}

TEST_F(MainWindowTest, RefusedLogInOpensNothingButKeepsTheContext) {
    main->FormCreate();
    MessageScript ms;
    ms.expect(MsgKind::Warning, QStringLiteral("Anda tidak memiliki izin untuk login."));
    // The log-in for SIT-SPK-002 is refused because only SIT-SPK-001 was granted. LoginModuleCode
    // keeps the refused module's code.
    trigger(QStringLiteral("dxBarButton11"), QStringLiteral("pw"), true); // SPK-002 not granted
    EXPECT_EQ(SessionContext.LoginModuleCode, QStringLiteral("SIT-SPK-002"));
    EXPECT_EQ(SessionContext.LoggedIn, 0);
    EXPECT_TRUE(children().isEmpty());
    EXPECT_EQ(created[kPaymentView], 0);
}

TEST_F(MainWindowTest, LoginLogoutAndStatusBar) {
    main->FormCreate();
    trigger(QStringLiteral("mnuLOGIN"), QStringLiteral("pw"), true);
    EXPECT_EQ(SessionContext.LoginModuleCode, QStringLiteral("SYS-001"));
    EXPECT_EQ(SessionContext.LoggedIn, 1);
    trigger(QStringLiteral("dxBarButton10"));
    trigger(QStringLiteral("dxBarButton11"));
    ASSERT_EQ(children().size(), 2);
    // Set by hand so the test can see that log-out resets it.
    SessionContext.ViewProjectID = 12;

    // Log-out closes every MDI child, empties the window bar and clears the user, the project view
    // and the user panels. Only log-in stays available.
    trigger(QStringLiteral("mnuLOGOUT"));
    ScreenDriver::settle();
    EXPECT_TRUE(children().isEmpty());
    EXPECT_EQ(main->windowBar()->buttonCount(), 0);
    EXPECT_EQ(SessionContext.LoggedIn, 0);
    EXPECT_TRUE(SessionContext.UserCode.isEmpty());
    EXPECT_TRUE(SessionContext.UserName.isEmpty());
    EXPECT_EQ(SessionContext.ViewProjectID, 0);
    EXPECT_EQ(main->statusText(1), QStringLiteral("Proyek :"));
    EXPECT_EQ(main->statusText(2), QStringLiteral("User : "));
    EXPECT_TRUE(main->statusText(3).startsWith(QStringLiteral("Server : ")));
    EXPECT_TRUE(action(QStringLiteral("mnuLOGIN"))->isEnabled());
    EXPECT_FALSE(action(QStringLiteral("mnuCHGPWD"))->isEnabled());
}

// With no project links, log-in still succeeds. Panel 1 then shows its separator with an empty
// code and an empty name on either side.
TEST_F(MainWindowTest, EmptyScopeShowsAnEmptyProject) {
    database.exec(QStringLiteral("DELETE FROM admUserProject"));
    main->FormCreate();
    trigger(QStringLiteral("mnuLOGIN"), QStringLiteral("pw"), true);
    EXPECT_EQ(main->statusText(1), QStringLiteral("Proyek :  - "));
}

// With two projects, the choice shows at log-in and again from Change Project. The row focused
// when OK is clicked becomes the current project, and currentProjectChanged is emitted.
TEST_F(MainWindowTest, ChangeProjectMovesTheCurrentProject) {
    const int second = addProject(QStringLiteral("P-02"), QStringLiteral("Gedung B"));
    linkProject(userID, second);
    main->FormCreate();
    ScreenDriver driver;
    driver.onNextModal<TFmLogin>([&driver](TFmLogin* dialog) {
        ScreenDriver d(dialog);
        // The nested handler is registered inside the log-in handler, before OK, because the
        // project choice opens only after OK is clicked.
        d.type(QStringLiteral("txtUserName"), QStringLiteral("site"));
        d.type(QStringLiteral("txtPassword"), QStringLiteral("pw"));
        driver.onNextModal<TFmProjectSelect>(
            [](TFmProjectSelect* select) { ScreenDriver(select).click(QStringLiteral("btnOK")); });
        d.click(QStringLiteral("btnOK"));
    });
    action(QStringLiteral("mnuLOGIN"))->trigger();
    driver.verifyModals();
    EXPECT_EQ(main->statusText(1), QStringLiteral("Proyek : P-01 - Gedung A"));

    int changes = 0;
    QObject::connect(dm.get(), &TDMMain::currentProjectChanged, [&] { ++changes; });
    driver.onNextModal<TFmProjectSelect>([](TFmProjectSelect* select) {
        ScreenDriver d(select);
        // Dataset row 1 is P-02.
        d.find<ui::DataGrid>(QStringLiteral("cxGridDBBandedTableView3"))->focusDatasetRow(1);
        d.click(QStringLiteral("btnOK"));
    });
    trigger(QStringLiteral("mnuCHGPROJECT"));
    driver.verifyModals();
    EXPECT_EQ(dm->currentProjectID(), second);
    // At least once: the test does not fix how many times the signal fires per change.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(main->statusText(1), QStringLiteral("Proyek : P-02 - Gedung B"));
}

// By keyboard alone: the rows of the project choice have the focus, Down moves,
// Enter chooses.
TEST_F(MainWindowTest, ProjectChoiceByKeyboard) {
    const int second = addProject(QStringLiteral("P-02"), QStringLiteral("Gedung B"));
    linkProject(userID, second);
    main->FormCreate();
    ScreenDriver driver;
    QWidget* focused = nullptr;
    QTableView* rows = nullptr;
    driver.onNextModal<TFmProjectSelect>([&](TFmProjectSelect* select) {
        // Lets the dialog settle its focus before the focused widget is read.
        QApplication::processEvents();
        rows = ScreenDriver(select)
                   .find<ui::DataGrid>(QStringLiteral("cxGridDBBandedTableView3"))
                   ->view();
        focused = QApplication::focusWidget();
        // Down moves from the first row to the second, and Return chooses it without any button
        // being clicked.
        QTest::keyClick(rows, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Return);
    });
    trigger(QStringLiteral("mnuLOGIN"), QStringLiteral("pw"), true);
    driver.verifyModals();
    // The grid's view has the focus from the start.
    EXPECT_EQ(focused, rows);
    EXPECT_EQ(dm->currentProjectID(), second);
}

TEST_F(MainWindowTest, ChangePasswordOpensTheDialog) {
    main->FormCreate();
    trigger(QStringLiteral("mnuLOGIN"), QStringLiteral("pw"), true);
    ScreenDriver driver;
    bool shown = false;
    driver.onNextModal<TFmPasswordChange>([&](TFmPasswordChange* dialog) {
        shown = true;
        ScreenDriver(dialog).click(QStringLiteral("TbtnClose"));
    });
    trigger(QStringLiteral("mnuCHGPWD"));
    driver.verifyModals();
    EXPECT_TRUE(shown);
    // Opening the password dialog leaves the module of the log-in unchanged.
    EXPECT_EQ(SessionContext.LoginModuleCode, QStringLiteral("SYS-001"));
}

// Window-placed screens are built anew each time and never become MDI children. Their command
// still sets its module and department context.
TEST_F(MainWindowTest, OrdinaryWindowScreensOpenAnewEachTime) {
    main->FormCreate();
    // Marked as logged in by hand so that no log-in dialog appears.
    SessionContext.LoggedIn = 1;
    main->DoLogin();
    trigger(QStringLiteral("dxBarButton2"));
    trigger(QStringLiteral("dxBarButton2"));
    EXPECT_EQ(created[kCompanyList], 2);
    EXPECT_TRUE(children().isEmpty());
    EXPECT_EQ(SessionContext.LoginModuleCode, QStringLiteral("CON-PPB-002"));
    EXPECT_EQ(SessionContext.DepartmentCode, QStringLiteral("03"));
    // The top-level windows the test opened are found by their screen class property and closed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->property(TFmMain::ScreenClassProperty).toString() == kCompanyList)
            w->close();
    }
}

// A factory that throws DbError shows the error text and opens nothing. The main window is rebuilt
// so that its menu picks up the screen added here.
TEST_F(MainWindowTest, FailingScreenShowsTheErrorAndOpensNothing) {
    registry.addScreen(QStringLiteral("TFmProjectPCView2"),
                       []() -> QWidget* { throw db::DbError(QStringLiteral("relation is gone")); });
    main = std::make_unique<TFmMain>(registry);
    main->FormCreate();
    SessionContext.LoggedIn = 1;
    main->DoLogin();
    MessageScript ms;
    ms.expect(MsgKind::Error, QStringLiteral("relation is gone"));
    trigger(QStringLiteral("dxBarButton12"));
    EXPECT_TRUE(children().isEmpty());
    // The user panel stays empty because the log-in was set by hand, with no user name.
    EXPECT_EQ(main->statusText(2), QStringLiteral("User : "));
}

// Main > Change Project shows the current project, re-queries nothing while open,
// and Close or Escape keep the current project.
TEST_F(MainWindowTest, ChangeProjectClosedWithoutChoosingKeepsTheProject) {
    const int second = addProject(QStringLiteral("P-02"), QStringLiteral("Gedung B"));
    linkProject(userID, second);
    // The first log-in picks P-02, the second row. In both closing passes the current project is
    // therefore not the first row.
    main->FormCreate();
    ScreenDriver driver;
    driver.onNextModal<TFmLogin>([&driver](TFmLogin* dialog) {
        ScreenDriver d(dialog);
        d.type(QStringLiteral("txtUserName"), QStringLiteral("site"));
        d.type(QStringLiteral("txtPassword"), QStringLiteral("pw"));
        driver.onNextModal<TFmProjectSelect>([](TFmProjectSelect* select) {
            auto* grid =
                ScreenDriver(select).find<ui::DataGrid>(QStringLiteral("cxGridDBBandedTableView3"));
            grid->focusDatasetRow(1);
            ScreenDriver(select).click(QStringLiteral("btnOK"));
        });
        d.click(QStringLiteral("btnOK"));
    });
    action(QStringLiteral("mnuLOGIN"))->trigger();
    driver.verifyModals();
    const int current = dm->currentProjectID();
    ASSERT_EQ(current, second);
    const QString status = main->statusText(1);

    int changes = 0;
    QObject::connect(dm.get(), &TDMMain::currentProjectChanged, [&] { ++changes; });
    const std::vector<std::function<void(TFmProjectSelect*)>> closers = {
        [](TFmProjectSelect* s) { ScreenDriver(s).click(QStringLiteral("btnClose")); },
        [](TFmProjectSelect* s) { QTest::keyClick(s, Qt::Key_Escape); },
    };
    for (const auto& closeIt : closers) {
        driver.onNextModal<TFmProjectSelect>([&](TFmProjectSelect* select) {
            auto* grid =
                ScreenDriver(select).find<ui::DataGrid>(QStringLiteral("cxGridDBBandedTableView3"));
            // the current project is the focused one
            EXPECT_EQ(grid->dataset()->value(grid->currentDataRow(), u"ProjectID").toInt(),
                      current);
            // Moves the focus to whichever row is not current, so that closing has a focused row
            // it could wrongly adopt.
            grid->focusDatasetRow(grid->currentDataRow() == 0 ? 1 : 0);
            EXPECT_EQ(changes, 0); // moving inside the list changes nothing yet
            closeIt(select);
        });
        trigger(QStringLiteral("mnuCHGPROJECT"));
        driver.verifyModals();
        // After Close or Escape, the current project, the change count and panel 1 are all as they
        // were before the dialog opened.
        EXPECT_EQ(dm->currentProjectID(), current);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(main->statusText(1), status);
    }
}

// At 900 pixels wide the status panels shrink (eliding their text) instead of
// overlapping; the texts themselves stay whole.
TEST_F(MainWindowTest, StatusPanelsFitANarrowWindow) {
    // The window is shown, because the panel geometries tested below are computed only for a
    // visible window.
    main->FormCreate();
    main->show();
    main->resize(900, 600);
    ScreenDriver::settle();
    const int barWidth = main->statusBar()->width();
    ASSERT_LE(barWidth, 900);
    int previousRight = -1;
    // Each panel starts to the right of the previous one, ends inside the bar and keeps a positive
    // width.
    for (int i = 0; i < main->panelCount(); ++i) {
        const QRect g = main->panel(i)->geometry();
        EXPECT_GT(g.left(), previousRight) << i;
        EXPECT_LE(g.right(), barWidth) << i;
        EXPECT_GT(g.width(), 0) << i;
        previousRight = g.right();
    }
    // Only the panel's display is elided. statusText still returns the full text.
    EXPECT_EQ(main->statusText(4), QStringLiteral("Workstation : ") + GetWorkstationName());
    main->resize(1400, 600);
    ScreenDriver::settle();
    // At 1400 pixels wide there is room, and panel 2 gets its 200-pixel design width.
    EXPECT_EQ(main->panel(2)->width(), 200); // design widths where there is room
}
