/*
 * Starts the client. In screenshot mode it parses the options, reads the password from standard
 * input and defaults to the offscreen platform. It then registers every module, creates the main
 * data module and each module's data modules on its connection, and builds the main window.
 * Screenshot mode returns the runner's result. Otherwise the window is shown maximized and the
 * event loop runs.
 */
#include "Modules.h"
#include "app/ScreenRegistry.h"
#include "app/ScreenshotRunner.h"
#include "app/TDMMain.h"
#include "app/TFmMain.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GuardedApplication.h"

#include <QFile>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool screenshots = ScreenshotRunner::requested(arguments);
    ScreenshotRunner::Options shotOptions;
    if (screenshots) {
        QString error;
        if (!ScreenshotRunner::parse(arguments, shotOptions, error)) {
            QTextStream(stderr) << error << '\n';
            // Bad screenshot options exit with 2, and a startup that asks to terminate exits with
            // 1.
            return 2;
        }
        QFile in;
        in.open(stdin, QIODevice::ReadOnly);
        shotOptions.password = ScreenshotRunner::readPassword(&in);
        // The platform must be set before the application object is built, and an explicitly set
        // platform is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    ui::GuardedApplication app(argc, argv);
    if (screenshots)
        ScreenshotRunner::installConsoleMessages();

    ScreenRegistry registry;
    registerModules(registry);

    TDMMain dmMain;
    ui::guarded([&] { dmMain.DataModuleCreate(); });
    const auto dataModules = registry.createDataModules(&dmMain.ADOConn);

    TFmMain fmMain(registry);
    ui::guarded([&] { fmMain.FormCreate(); });

    if (screenshots) {
        if (fmMain.terminateRequested())
            return 1;
        ScreenshotRunner runner(fmMain, registry, shotOptions);
        return runner.run();
    }

    // The quit is queued, so it takes effect once app.exec() starts.
    if (fmMain.terminateRequested())
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    // Without a window manager (a bare X server) the maximize request is ignored;
    // start at the screen's size so the status panels are not squeezed.
    if (const QScreen* screen = fmMain.screen())
        fmMain.resize(screen->availableGeometry().size());
    fmMain.showMaximized();
    return app.exec();
}
