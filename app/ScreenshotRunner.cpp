/*
 * Drives the unattended screenshot run. The static parse and readPassword build the Options. run
 * then sends message boxes to consoleHandler, shows the main window and logs in through TDMMain.
 * It photographs the main window, the log-in, project and password dialogs, each registered screen
 * and each registered screenshot window. shoot records every name in m_written or m_failures, and
 * those lists decide the exit code; run restores the previous message handler on each return.
 */
#include "ScreenshotRunner.h"

#include "ScreenRegistry.h"
#include "SessionContext.h"
#include "TDMMain.h"
#include "TFmLogin.h"
#include "TFmMain.h"
#include "TFmPasswordChange.h"
#include "TFmProjectSelect.h"
#include "db/BackgroundQuery.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QIODevice>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QTextStream>
#include <memory>

namespace {

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Several passes of the event loop let events posted while handling earlier ones run too, before
// anything is grabbed.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace

namespace {

ui::MsgAnswer consoleHandler(ui::MsgKind kind, const QString& text, ui::MsgButtons buttons) {
    err() << "[" << ui::toString(kind) << "] " << text << '\n';
    err().flush();
    // Answering with the negative choice of the offered buttons keeps a question from confirming
    // anything while nobody reads it.
    return ui::MessageService::negativeAnswer(buttons);
}

} // namespace

void ScreenshotRunner::installConsoleMessages() {
    ui::MessageService::setHandler(consoleHandler);
}

bool ScreenshotRunner::requested(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--screenshots"));
}

bool ScreenshotRunner::parse(const QStringList& arguments, Options& options, QString& error) {
    // Index 0, the program name, is skipped, and each flag consumes the next argument: for
    // --screenshots out --user u the loop visits indices 1 and 3 only.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        QString* target = nullptr;
        if (arg == QLatin1String("--screenshots"))
            target = &options.folder;
        else if (arg == QLatin1String("--user"))
            target = &options.user;
        else if (arg == QLatin1String("--password")) {
            error = QStringLiteral("The password is not taken on the command line: set "
                                   "SKM_PASSWORD or give it on standard input.");
            return false;
        } else {
            error = QStringLiteral("Unknown argument: %1").arg(arg);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = QStringLiteral("%1 needs a value").arg(arg);
            return false;
        }
        *target = arguments.at(++i);
    }
    // An explicit empty value, as in --user "", fails here too.
    if (options.folder.isEmpty() || options.user.isEmpty()) {
        error = QStringLiteral("Usage: kalveo --screenshots <folder> --user <code> "
                               "(password in SKM_PASSWORD or on standard input)");
        return false;
    }
    return true;
}

QString ScreenshotRunner::readPassword(QIODevice* input) {
    if (qEnvironmentVariableIsSet("SKM_PASSWORD"))
        return qEnvironmentVariable("SKM_PASSWORD");
    if (!input || !input->isReadable())
        return QString();
    QString line = QString::fromLocal8Bit(input->readLine());
    // Every trailing CR and LF is chopped, so a line ending in \r\n yields the bare password;
    // other blanks are kept.
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

ScreenshotRunner::ScreenshotRunner(TFmMain& mainWindow, const ScreenRegistry& registry,
                                   Options options)
    : m_main(mainWindow), m_registry(registry), m_options(std::move(options)) {}

void ScreenshotRunner::shoot(const QString& name, QWidget* widget) {
    if (!widget) {
        m_failures << name;
        err() << "not built: " << name << '\n';
        return;
    }
    // The second settle lets rows delivered by the finished loads reach the widgets before grab().
    settle();
    // registers read in the background: shoot them with their rows
    for (ui::DataGrid* grid : widget->findChildren<ui::DataGrid*>())
        if (grid->isLoading())
            grid->loader()->waitForFinished();
    settle();
    // The file name is the shot name plus .png, so a later shot of the same name overwrites the
    // earlier picture.
    const QString path = QDir(m_options.folder).filePath(name + QStringLiteral(".png"));
    if (widget->grab().save(path)) {
        m_written << path;
        err() << "wrote " << path << '\n';
    } else {
        m_failures << name;
        err() << "could not write " << path << '\n';
    }
    err().flush();
}

// A dialog is shown without a modal loop, photographed and deleted.
void ScreenshotRunner::shootDialog(const QString& name, QWidget* widget) {
    // Ownership is taken at once, so the dialog is deleted on every return path, including a
    // failed shot.
    std::unique_ptr<QWidget> owner(widget);
    if (!widget) {
        shoot(name, nullptr);
        return;
    }
    widget->show();
    shoot(name, widget);
    widget->hide();
}

bool ScreenshotRunner::logIn() {
    TDMMain* dm = TDMMain::instance();
    // Set before OpenLogin, which receives it as the module code.
    SessionContext.LoginModuleCode = QStringLiteral("SYS-001");
    bool ok = false;
    ui::guarded([&] {
        const auto row =
            dm->OpenLogin(m_options.user, m_options.password, SessionContext.LoginModuleCode);
        if (!row)
            return;
        dm->OpenProjectScope(row->userID);
        SessionContext.UserCode = row->userCode;
        SessionContext.UserName = row->userName;
        SessionContext.LoggedIn = 1;
        // ok becomes true only if the lambda runs to its end, so a refusal or an early exit leaves
        // the result false.
        ok = true;
    });
    return ok;
}

int ScreenshotRunner::run() {
    // The earlier handler is kept so that each return path can put it back.
    const ui::MessageService::Handler previous = ui::MessageService::setHandler(consoleHandler);

    if (!QDir().mkpath(m_options.folder)) {
        err() << "cannot create " << m_options.folder << '\n';
        ui::MessageService::setHandler(previous);
        // Exit codes: 2 when the folder cannot be made, 3 when log-in fails, 1 when any picture
        // failed, 0 otherwise.
        return 2;
    }
    m_main.resize(1280, 800);
    m_main.show();
    shoot(QStringLiteral("TFmMain-loggedout"), &m_main);
    shootDialog(QStringLiteral("TFmLogin"), new TFmLogin(&m_main));

    if (!logIn()) {
        err() << "log-in as " << m_options.user << " failed\n";
        err().flush();
        ui::MessageService::setHandler(previous);
        return 3;
    }
    m_main.DoLogin();
    shoot(QStringLiteral("TFmMain"), &m_main);
    shootDialog(QStringLiteral("TFmProjectSelect"), new TFmProjectSelect(&m_main));
    shootDialog(QStringLiteral("TFmPasswordChange"), new TFmPasswordChange(&m_main));

    for (const QString& screenClass : m_registry.screenNames()) {
        // A screen with a menu command first gets that command's module context written, as
        // opening it from the menu would.
        if (const TFmMain::ModuleCommand* command = m_main.commandFor(screenClass))
            TFmMain::applyModuleContext(*command);
        // QPointer becomes null if the widget is deleted during activation, so a screen that
        // closes itself counts as not built.
        QPointer<QWidget> widget;
        ui::guarded([&] { widget = m_main.ActivateMDIClass(screenClass); });
        if (!widget) {
            shoot(screenClass, nullptr);
        } else if (widget->isWindow()) {
            shoot(screenClass, widget);
            widget->close();
        } else {
            // A child window is photographed inside the main window.
            shoot(screenClass, &m_main);
        }
        // Closing everything and settling before the next class keeps one screen's windows out of
        // the next picture.
        m_main.CloseAll();
        settle();
    }
    for (const ScreenRegistry::Shot& shot : m_registry.screenshots()) {
        QWidget* widget = nullptr;
        ui::guarded([&] { widget = shot.create(); });
        shootDialog(shot.name, widget);
    }

    ui::MessageService::setHandler(previous);
    err() << m_written.size() << " pictures written, " << m_failures.size() << " failed\n";
    err().flush();
    return m_failures.isEmpty() ? 0 : 1;
}
