/*
 * Provides the main multiple-document window. It builds the menu bar from fixed system commands
 * and from the ScreenRegistry's commands, and binds each command's action to RunModuleCommand.
 * That call writes the command's module context into SessionContext, asks TDMMain::EnsureLogin and
 * then opens or activates the screen. A screen class is tracked on each child widget through a
 * dynamic property, so one child per screen class is reused. DoLogin is called after every command
 * to refresh the menu enable state and the status panels from SessionContext. FormCreate does the
 * version check and the first log-in.
 */
#include "TFmMain.h"

#include "ScreenRegistry.h"
#include "SessionContext.h"
#include "TDMMain.h"
#include "TFmPasswordChange.h"
#include "TFmProjectSelect.h"
#include "db/DbError.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

namespace {

// Status bar panels, counted from 1: project, user, server, workstation,
// keyboard state, empty.
constexpr int kPanelProject = 1;
constexpr int kPanelUser = 2;
constexpr int kPanelServer = 3;
constexpr int kPanelWorkstation = 4;

// Used as LoginModuleCode by Login and Change Password, which belong to no module command.
const QString kSystemModule = QStringLiteral("SYS-001");

} // namespace

// The table is built once on first use. Each entry's first string is the object name of an action
// created in buildMenus, which bindCommand looks up by that name.
const QList<TFmMain::ModuleCommand>& TFmMain::moduleCommands() {
    static const QList<ModuleCommand> commands = {
        {QStringLiteral("dxBarButton13"), QStringLiteral("00"), QStringLiteral("SIT-"),
         QStringLiteral("RAP-001"), QStringLiteral("TFmProjectRAPRealizationView")},
        {QStringLiteral("dxBarButton10"), QStringLiteral("00"), QStringLiteral("SIT-"),
         QStringLiteral("SPK-001"), QStringLiteral("TFmProjectSPKMandorView")},
        {QStringLiteral("dxBarButton11"), QStringLiteral("00"), QStringLiteral("SIT-"),
         QStringLiteral("SPK-002"), QStringLiteral("TFmProjectSPKMandorPaymentView")},
        {QStringLiteral("dxBarButton12"), QStringLiteral("00"), QStringLiteral("SIT-"),
         QStringLiteral("PC-001"), QStringLiteral("TFmProjectPCView2")},
        {QStringLiteral("dxBarButton14"), QStringLiteral("00"), QStringLiteral("SIT-"),
         QStringLiteral("RAP-001"), QStringLiteral("TFmProjectSPBView")},
        {QStringLiteral("dxBarButton1"), QStringLiteral("03"), QStringLiteral("CON-"),
         QStringLiteral("PPB-002"), QStringLiteral("TFmProjectView")},
        {QStringLiteral("dxBarButton2"), QStringLiteral("03"), QStringLiteral("CON-"),
         QStringLiteral("PPB-002"), QStringLiteral("TFmCompanyList")},
        {QStringLiteral("dxBarButton3"), QStringLiteral("03"), QStringLiteral("CON-"),
         QStringLiteral("PPB-002"), QStringLiteral("TFmEmployee")},
    };
    return commands;
}

// The registry is searched first, so a module's command for a screen class wins over the system's.
// The result points into storage owned by the registry or the static table, and is nullptr when no
// command names the class.
const TFmMain::ModuleCommand* TFmMain::commandFor(const QString& screenClass) const {
    for (const ModuleCommand& c : m_registry.commands()) {
        if (c.screenClass == screenClass)
            return &c;
    }
    for (const ModuleCommand& c : moduleCommands()) {
        if (c.screenClass == screenClass)
            return &c;
    }
    return nullptr;
}

TFmMain::TFmMain(const ScreenRegistry& registry, QWidget* parent)
    : ui::MdiFrame(parent), m_registry(registry) {
    setObjectName(QStringLiteral("FmMain"));
    setStatusPanels({150, 150, 200, 150, 137, 150}, 4);
    buildMenus();
}

QAction* TFmMain::addCommand(QMenu* menu, const QString& caption, const QString& objectName) {
    // The object name is the key that bindCommand later finds with findChild under the menu bar.
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

void TFmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));

    QMenu* mainMenu = bar->addMenu(QStringLiteral("Main"));
    mainMenu->setObjectName(QStringLiteral("mnuMain"));
    mnuLOGIN = addCommand(mainMenu, QStringLiteral("Login"), QStringLiteral("mnuLOGIN"));
    mnuLOGOUT = addCommand(mainMenu, QStringLiteral("Logout"), QStringLiteral("mnuLOGOUT"));
    mnuCHGPWD =
        addCommand(mainMenu, QStringLiteral("Change Password"), QStringLiteral("mnuCHGPWD"));
    mainMenu->addSeparator();
    mnuCHGPROJECT =
        addCommand(mainMenu, QStringLiteral("Change Project"), QStringLiteral("mnuCHGPROJECT"));
    mainMenu->addSeparator();
    mnuEXIT = addCommand(mainMenu, QStringLiteral("Exit"), QStringLiteral("mnuEXIT"));
    mnuLOGIN->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    mnuLOGOUT->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    mnuCHGPWD->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    mnuEXIT->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // These three stay disabled until DoLogin sees a logged-in session.
    mnuLOGOUT->setEnabled(false);
    mnuCHGPWD->setEnabled(false);
    mnuCHGPROJECT->setEnabled(false);
    connect(mnuLOGIN, &QAction::triggered, this, &TFmMain::mnuLOGINClick);
    connect(mnuLOGOUT, &QAction::triggered, this, &TFmMain::mnuLOGOUTClick);
    connect(mnuCHGPWD, &QAction::triggered, this, &TFmMain::mnuCHGPWDClick);
    connect(mnuCHGPROJECT, &QAction::triggered, this, &TFmMain::mnuCHGPROJECTClick);
    connect(mnuEXIT, &QAction::triggered, this, &TFmMain::mnuEXITClick);

    QMenu* projects = bar->addMenu(QStringLiteral("Projects"));
    projects->setObjectName(QStringLiteral("mnuProjects"));
    QMenu* rap = projects->addMenu(QStringLiteral("RAP"));
    addCommand(rap, QStringLiteral("RAP vs Realization"), QStringLiteral("dxBarButton13"));
    projects->addSeparator();
    QMenu* spk = projects->addMenu(QStringLiteral("S P K"));
    addCommand(spk, QStringLiteral("Pendataan"), QStringLiteral("dxBarButton10"));
    addCommand(spk, QStringLiteral("Pembayaran"), QStringLiteral("dxBarButton11"));
    projects->addSeparator();
    QMenu* lpp = projects->addMenu(QStringLiteral("LPP"));
    addCommand(lpp, QStringLiteral("Pendataan"), QStringLiteral("dxBarButton12"));

    // The warehouse menu is shown but never enabled.
    mnuGudang = bar->addMenu(QStringLiteral("Gudang"));
    mnuGudang->setObjectName(QStringLiteral("mnuGudang"));
    QMenu* spb = mnuGudang->addMenu(QStringLiteral("SPB"));
    addCommand(spb, QStringLiteral("Pendataan"), QStringLiteral("dxBarButton14"));
    addCommand(spb, QStringLiteral("Monitor"), QStringLiteral("dxBarButton15"));
    mnuGudang->addSeparator();
    QMenu* stock = mnuGudang->addMenu(QStringLiteral("Stok"));
    addCommand(stock, QStringLiteral("Masuk"), QStringLiteral("dxBarButton16"));
    addCommand(stock, QStringLiteral("Keluar"), QStringLiteral("dxBarButton17"));
    addCommand(stock, QStringLiteral("Monitor"), QStringLiteral("dxBarButton18"));
    // Both the bar entry and the menu itself are disabled.
    mnuGudang->menuAction()->setEnabled(false);
    mnuGudang->setEnabled(false);

    QMenu* master = bar->addMenu(QStringLiteral("Master Data"));
    master->setObjectName(QStringLiteral("mnuMasterData"));
    addCommand(master, QStringLiteral("Project"), QStringLiteral("dxBarButton1"));
    addCommand(master, QStringLiteral("Company"), QStringLiteral("dxBarButton2"));
    addCommand(master, QStringLiteral("Employee"), QStringLiteral("dxBarButton3"));

    // Module commands: a command whose screen is not built into this program stays
    // disabled; a module's own command replaces the system's of the same action.
    for (const ModuleCommand& command : moduleCommands()) {
        // A system command is skipped when any registry command uses the same action name. For
        // example, a registry command on "dxBarButton1" leaves the system's TFmProjectView entry
        // unbound.
        bool replaced = false;
        for (const ModuleCommand& own : m_registry.commands())
            replaced = replaced || own.action == command.action;
        if (!replaced)
            bindCommand(command);
    }
    // Registry commands are bound last, so their connection is the one left on each action.
    for (const ModuleCommand& command : m_registry.commands())
        bindCommand(command);
}

// Walks the title path from the menu bar, reusing a submenu whose text matches (the last match if
// there are several) and creating any missing level. An empty path returns nullptr.
QMenu* TFmMain::menuAt(const QStringList& path) {
    QMenu* menu = nullptr;
    for (const QString& title : path) {
        const QList<QAction*> actions = menu ? menu->actions() : menuBar()->actions();
        QMenu* next = nullptr;
        for (QAction* a : actions)
            if (a->menu() && a->text() == title)
                next = a->menu();
        if (!next)
            next = menu ? menu->addMenu(title) : menuBar()->addMenu(title);
        menu = next;
    }
    return menu;
}

void TFmMain::bindCommand(const ModuleCommand& command) {
    // An existing action under the menu bar is reused. A new one is added only when none exists
    // and the command gives a menu path.
    auto* action = menuBar()->findChild<QAction*>(command.action);
    if (!action && !command.menu.isEmpty())
        if (QMenu* menu = menuAt(command.menu))
            action = addCommand(menu, command.caption, command.action);
    if (!action)
        return;
    // Drops earlier triggered connections to this window, so an action rebound by a later command
    // runs only that command.
    disconnect(action, &QAction::triggered, this, nullptr);
    // The action is enabled only when the registry can build the screen.
    action->setEnabled(m_registry.hasScreen(command.screenClass));
    // The command is captured by value, so the lambda does not depend on where the command is
    // stored.
    connect(action, &QAction::triggered, this, [this, command] { RunModuleCommand(command); });
}

void TFmMain::FormCreate() {
    try {
        // A failed check only shows the message and sets the flag. The title and log-in steps
        // below still run.
        if (!TDMMain::instance()->CheckVersion()) {
            ui::MessageService::information(
                QStringLiteral("System expired, contact your system administrator."));
            m_terminateRequested = true;
        }
    } catch (const db::DbError& e) {
        ui::MessageService::error(e.text());
        return;
    }
    setWindowTitle(QString::fromLatin1(Title));
    SessionContext.WorkstationName = GetWorkstationName();
    DoLogin();
}

void TFmMain::setPanel(int panel, const QString& text) {
    // Callers count panels from 1, while the frame counts from 0.
    setPanelText(panel - 1, text);
}

QString TFmMain::statusText(int panel) const {
    return panelText(panel - 1);
}

void TFmMain::DoLogin() {
    // Only the value 1 counts as logged in.
    const bool loggedIn = SessionContext.LoggedIn == 1;
    mnuLOGIN->setEnabled(!loggedIn);
    mnuLOGOUT->setEnabled(loggedIn);
    mnuCHGPWD->setEnabled(loggedIn);
    mnuCHGPROJECT->setEnabled(loggedIn);

    if (loggedIn) {
        // No current project (empty or unloaded scope) shows an empty code and name.
        const db::Dataset& scope = TDMMain::instance()->adodsProject;
        // A current row below 0 means the scope has no current project.
        const bool hasProject = scope.isOpen() && scope.currentRow() >= 0;
        const QString code = hasProject ? scope.asString(u"ProjectCode") : QString();
        const QString name = hasProject ? scope.asString(u"ProjectName") : QString();
        setPanel(kPanelProject, QStringLiteral("Proyek : ") + code + QStringLiteral(" - ") + name);
    } else {
        setPanel(kPanelProject, QStringLiteral("Proyek :"));
    }
    setPanel(kPanelUser, QStringLiteral("User : ") + SessionContext.UserName);
    // The server panel depends only on ServerName, not on the log-in state, so it keeps showing
    // the server after a logout.
    if (!SessionContext.ServerName.isEmpty())
        setPanel(kPanelServer, QStringLiteral("Server : ") + SessionContext.ServerName +
                                   QStringLiteral(" (") + SessionContext.ServerMode +
                                   QStringLiteral(")"));
    else
        setPanel(kPanelServer, QStringLiteral("LOGIN FIRST"));
    setPanel(kPanelWorkstation, QStringLiteral("Workstation : ") + SessionContext.WorkstationName);
}

QString TFmMain::screenClassOf(const QWidget* widget) {
    if (!widget)
        return {};
    // The property set by ActivateMDIClass takes precedence over the C++ class name, so a registry
    // key need not match the widget's class.
    const QVariant tag = widget->property(ScreenClassProperty);
    if (tag.isValid())
        return tag.toString();
    return QString::fromLatin1(widget->metaObject()->className());
}

int TFmMain::GetMDIClassIndex(const QString& screenClass) const {
    const QList<QWidget*> windows = childWindows();
    // Keeps scanning so the last matching child wins. The result is -1 when none matches.
    int found = -1;
    for (int i = 0; i < windows.size(); ++i) {
        if (screenClassOf(windows.at(i)) == screenClass)
            found = i;
    }
    return found;
}

QWidget* TFmMain::ActivateMDIClass(const QString& screenClass) {
    const ScreenRegistry::Screen* screen = m_registry.screen(screenClass);
    const int index = GetMDIClassIndex(screenClass);
    // An open window is activated before the registry is consulted, so it is reused even if its
    // screen is no longer registered.
    if (index >= 0) {
        QWidget* widget = childWindows().at(index);
        activate(widget);
        return widget;
    }
    // Returns nullptr when the class is unknown or its factory returns nullptr.
    if (!screen)
        return nullptr;
    QWidget* widget = screen->create();
    if (!widget)
        return nullptr;
    widget->setProperty(ScreenClassProperty, screenClass);
    if (screen->placement == ScreenRegistry::Placement::Window) {
        // A Window screen becomes a top-level window owned by the main window and is deleted when
        // closed.
        widget->setParent(this, Qt::Window);
        widget->setAttribute(Qt::WA_DeleteOnClose);
        widget->show();
        widget->raise();
        widget->activateWindow();
        return widget;
    }
    // Any other screen becomes a maximized MDI child.
    QMdiSubWindow* frame = addChild(widget);
    frame->showMaximized();
    activate(widget);
    return widget;
}

// Closes every child window, the last opened first.
void TFmMain::CloseAll() {
    closeAllChildren();
}

void TFmMain::applyModuleContext(const ModuleCommand& command) {
    SessionContext.DepartmentCode = command.departmentCode;
    SessionContext.DepartmentPrefix = command.departmentPrefix;
    SessionContext.ModuleCode = command.moduleCode;
    // The log-in code joins prefix and module. For example, prefix "SIT-" and module "RAP-001"
    // give "SIT-RAP-001".
    SessionContext.LoginModuleCode = command.departmentPrefix + command.moduleCode;
}

void TFmMain::RunModuleCommand(const ModuleCommand& command) {
    applyModuleContext(command);
    // The screen opens only when EnsureLogin reports a logged-in user. DoLogin runs either way to
    // refresh the menus and panels.
    if (TDMMain::instance()->EnsureLogin())
        ui::guarded([&] { ActivateMDIClass(command.screenClass); });
    DoLogin();
}

void TFmMain::mnuLOGINClick() {
    SessionContext.LoginModuleCode = kSystemModule;
    TDMMain::instance()->EnsureLogin();
    DoLogin();
}

void TFmMain::mnuLOGOUTClick() {
    // Children are closed before the session is cleared. ServerName and the project scope are left
    // as they are.
    CloseAll();
    SessionContext.LoggedIn = 0;
    SessionContext.UserCode.clear();
    SessionContext.UserName.clear();
    SessionContext.ViewProjectID = 0;
    DoLogin();
}

void TFmMain::mnuCHGPWDClick() {
    SessionContext.LoginModuleCode = kSystemModule;
    // The password dialog opens only when none is already a child of this window. It runs modally
    // on the stack.
    if (TDMMain::instance()->EnsureLogin() && !findChild<TFmPasswordChange*>()) {
        TFmPasswordChange dialog(this);
        dialog.exec();
    }
    DoLogin();
}

void TFmMain::mnuCHGPROJECTClick() {
    // Only a logged-in session with an open scope may change project.
    if (SessionContext.LoggedIn == 1 && TDMMain::instance()->adodsProject.isOpen())
        TFmProjectSelect::changeProject(this);
    DoLogin();
}

void TFmMain::mnuEXITClick() {
    close();
}
