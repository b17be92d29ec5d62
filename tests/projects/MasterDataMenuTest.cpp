/*
 * Drives the main window's menu commands, looked up by object name, from a logged-out session. The
 * first command raises the login dialog, which is filled with demo/demo and followed by the
 * project-select dialog. After that, each screen that opens is found and its grids are awaited. On
 * the company list, employee and project view screens, every action expected to raise an entry
 * dialog is triggered and the dialog is rejected unchanged. The team-entry dialog is followed one
 * step further, into its contact picker.
 */
#include "app/ScreenRegistry.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "app/TFmLogin.h"
#include "app/TFmMain.h"
#include "app/TFmProjectSelect.h"
#include "masterdata/MasterDataModule.h"
#include "masterdata/TFmCompanyEntry.h"
#include "masterdata/TFmCompanyList.h"
#include "masterdata/TFmContactList.h"
#include "masterdata/TFmEmployee.h"
#include "masterdata/TFmEmployeeEntry.h"
#include "masterdata/TFmEmployeeNonAktif.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "projects/ProjectsModule.h"
#include "projects/TFmProjectSubmit.h"
#include "projects/TFmProjectTeamSubmit.h"
#include "projects/TFmProjectTeamUpdate.h"
#include "projects/TFmProjectView.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using skmtest::ScreenDriver;

namespace {

// The demo database, the program's modules and its main window, logged in as demo.
class MasterDataMenuTest : public ::testing::Test {
protected:
    // Clears any session left by an earlier test, since open() logs in only while LoggedIn is not
    // 1. The connection must be open before createDataModules receives its address, and both
    // modules must be registered before that call and before TFmMain is built from the registry.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.WorkstationName = QStringLiteral("WS-MENU");
        dm.ADOConn.open(database.saSettings());
        projects::registerModule(registry);
        masterdata::registerModule(registry);
        modules = registry.createDataModules(&dm.ADOConn);
        main = std::make_unique<TFmMain>(registry);
    }
    void TearDown() override {
        // The main window goes before the data modules created alongside it, and the session is
        // reset last so the next test starts logged out.
        main.reset();
        modules.clear();
        SessionContext.reset();
    }
    // Searches every child of the menu bar by object name; an unknown name yields nullptr.
    QAction* action(const QString& name) const {
        return main->menuBar()->findChild<QAction*>(name);
    }
    // Chooses a "Master Data" command, logging in as demo the first time.
    template <class Screen> Screen* open(const QString& command) {
        ScreenDriver driver;
        // The login handler is registered only while the session is not logged in, so later
        // commands in the same test skip the login.
        if (SessionContext.LoggedIn != 1)
            driver.onNextModal<TFmLogin>([&driver](TFmLogin* dialog) {
                ScreenDriver d(dialog);
                d.type(QStringLiteral("txtUserName"), QStringLiteral("demo"));
                d.type(QStringLiteral("txtPassword"), QStringLiteral("demo"));
                // Registered before OK is clicked, because that click is what raises the
                // project-select dialog, which is accepted with whatever it preselects.
                driver.onNextModal<TFmProjectSelect>([](TFmProjectSelect* select) {
                    ScreenDriver(select).click(QStringLiteral("btnOK"));
                });
                d.click(QStringLiteral("btnOK"));
            });
        QAction* a = action(command);
        // A disabled action only fails the expectation and is still triggered below; only a
        // missing one ends the call early.
        EXPECT_TRUE(a && a->isEnabled()) << command.toStdString();
        if (!a)
            return nullptr;
        a->trigger();
        driver.verifyModals();
        // registers read in the background: the screen is returned with its rows
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<Screen*>(w)) {
                EXPECT_TRUE(ScreenDriver(s).waitForGrids());
                return s;
            }
        // Screens that are not top-level windows are searched for among the MDI sub-windows'
        // widgets, with the same wait for their grids.
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (auto* s = qobject_cast<Screen*>(sub->widget())) {
                EXPECT_TRUE(ScreenDriver(s).waitForGrids());
                return s;
            }
        return nullptr;
    }
    // Runs `act` and expects a modal dialog of type T, which is closed unchanged.
    template <class T> void opensDialog(const std::function<void()>& act) {
        ScreenDriver driver;
        bool seen = false;
        driver.onNextModal<T>([&seen](T* dialog) {
            seen = true;
            // Rejecting closes the dialog without accepting it, so the screen that raised it stays
            // ready for the next action.
            dialog->reject();
        });
        act();
        driver.verifyModals();
        EXPECT_TRUE(seen) << T::staticMetaObject.className();
    }

    // Declared first, so it is built before, and destroyed after, the connection in dm that SetUp
    // opens with its settings.
    skmtest::TestDatabase database{true};
    TDMMain dm;
    ScreenRegistry registry;
    std::vector<std::unique_ptr<QObject>> modules;
    std::unique_ptr<TFmMain> main;
};

TEST_F(MasterDataMenuTest, EveryScreenOpensFromTheMasterDataMenu) {
    auto* list = open<masterdata::TFmCompanyList>(QStringLiteral("dxBarButton2"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->cxGrid1->rowCountVisible(), 0);
    list->cxGrid1->focusDatasetRow(0);
    opensDialog<masterdata::TFmCompanyEntry>([&] { list->TBtnCompanyEntry->click(); });
    opensDialog<masterdata::TFmCompanyEntry>([&] { list->TBtnCompanyUpdate->click(); });
    list->close();

    auto* employees = open<masterdata::TFmEmployee>(QStringLiteral("dxBarButton3"));
    ASSERT_NE(employees, nullptr);
    ASSERT_GT(employees->cxGrid1->rowCountVisible(), 0);
    employees->cxGrid1->focusDatasetRow(0);
    opensDialog<masterdata::TFmEmployeeEntry>([&] { employees->PO1->trigger(); });
    opensDialog<masterdata::TFmEmployeeEntry>([&] { employees->Initial1->trigger(); });
    opensDialog<masterdata::TFmEmployeeNonAktif>([&] { employees->TBtnCompanyUpdate->click(); });

    auto* view = open<projects::TFmProjectView>(QStringLiteral("dxBarButton1"));
    ASSERT_NE(view, nullptr);
    const db::Dataset& rows = *view->cxGrid1->dataset();
    // Projects are focused in turn until one shows team rows, because the team actions below need
    // a focused member. The loop stops at the first such project or after the last row.
    for (int r = 0; r < rows.rowCount() && view->grdTeam->rowCountVisible() == 0; ++r)
        view->cxGrid1->focusDatasetRow(r);
    ASSERT_GT(view->grdTeam->rowCountVisible(), 0);
    view->grdTeam->focusDatasetRow(0);
    opensDialog<projects::TFmProjectSubmit>([&] { view->PO1->trigger(); });
    opensDialog<projects::TFmProjectSubmit>([&] { view->Initial1->trigger(); });
    opensDialog<projects::TFmProjectTeamUpdate>([&] { view->MenuItem2->trigger(); });
    // The team entry opens the contact picker from its name field.
    ScreenDriver driver;
    bool picker = false;
    driver.onNextModal<projects::TFmProjectTeamSubmit>([&](projects::TFmProjectTeamSubmit* dlg) {
        // A second driver handles the picker because the picker is raised from inside the team
        // dialog's own modal handler.
        ScreenDriver inner;
        inner.onNextModal<masterdata::TFmContactList>([&](masterdata::TFmContactList* p) {
            // Records whether the picker listed any contacts before it is closed; the flag is
            // checked only after both dialogs are gone.
            picker = p->cxGrid1->rowCountVisible() > 0;
            p->TbtnClose->click();
        });
        dlg->txtContactList->browseButton()->click();
        inner.verifyModals();
        dlg->reject();
    });
    view->MenuItem1->trigger();
    driver.verifyModals();
    EXPECT_TRUE(picker);
}

} // namespace
