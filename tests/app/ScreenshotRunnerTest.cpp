/*
 * Checks the command-line handling of the screenshot mode and a full screenshot run over a screen
 * registry. The argument tests call the static requested, parse and readPassword directly. The
 * fixture tests build a TFmMain from a ScreenRegistry and call FormCreate before handing both to a
 * ScreenshotRunner. Its run() returns a code, and failures() and written() report what happened to
 * each screen. A run logs in with the given user, so the session's LoggedIn value shows whether
 * the log-in step succeeded.
 */
#include "ShellFixture.h"

#include "app/ScreenRegistry.h"
#include "app/ScreenshotRunner.h"
#include "app/TFmMain.h"
#include "app/TFmTemplateDialog.h"
#include "app/TFmTemplateModule.h"
#include "db/DbError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using shelltest::ShellFixture;

// requested only looks for the screenshot switch, while parse also needs a folder and a user; each
// bad list must fail and leave a non-empty error message.
TEST(ScreenshotArgumentsTest, Parsing) {
    const QString prog = QStringLiteral("kalveo");
    ScreenshotRunner::Options o;
    QString error;
    EXPECT_FALSE(ScreenshotRunner::requested({prog}));
    const QStringList good = {prog, "--screenshots", "/tmp/shots", "--user", "demo"};
    EXPECT_TRUE(ScreenshotRunner::requested(good));
    ASSERT_TRUE(ScreenshotRunner::parse(good, o, error)) << error.toStdString();
    EXPECT_EQ(o.folder, QStringLiteral("/tmp/shots"));
    EXPECT_EQ(o.user, QStringLiteral("demo"));
    EXPECT_TRUE(o.password.isEmpty());
    // Covers a missing folder, a missing user, a password option and an unknown option.
    for (const QStringList& bad :
         {QStringList{prog, "--screenshots"}, QStringList{prog, "--screenshots", "/tmp/x"},
          // the password is never taken from the command line
          QStringList{prog, "--screenshots", "/tmp/x", "--user", "demo", "--password", "demo"},
          QStringList{prog, "--screenshots", "/tmp/x", "--bogus", "1"}}) {
        // A fresh Options for each case, so values filled in by an earlier case cannot carry into
        // the next.
        ScreenshotRunner::Options other;
        error.clear();
        EXPECT_FALSE(ScreenshotRunner::parse(bad, other, error)) << bad.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// readPassword prefers SKM_PASSWORD over the device and otherwise takes only the first line,
// without its line ending.
TEST(ScreenshotArgumentsTest, PasswordFromTheEnvironmentOrStandardInput) {
    // The variable's prior state, set or unset, is saved so it can be restored exactly at the end.
    const QByteArray saved = qgetenv("SKM_PASSWORD");
    const bool wasSet = qEnvironmentVariableIsSet("SKM_PASSWORD");
    qunsetenv("SKM_PASSWORD");
    QBuffer input;
    input.setData("rahasia 1\nnext line\n");
    input.open(QIODevice::ReadOnly);
    // Only the first line is returned, and the space inside it is kept.
    EXPECT_EQ(ScreenshotRunner::readPassword(&input), QStringLiteral("rahasia 1"));
    QBuffer crlf;
    crlf.setData("pw\r\n");
    crlf.open(QIODevice::ReadOnly);
    // A CRLF ending is stripped whole, not only its LF.
    EXPECT_EQ(ScreenshotRunner::readPassword(&crlf), QStringLiteral("pw"));
    qputenv("SKM_PASSWORD", "dari env");
    QBuffer unused;
    unused.setData("stdin\n");
    unused.open(QIODevice::ReadOnly);
    // With the variable set, its value wins even though the device has a line to read.
    EXPECT_EQ(ScreenshotRunner::readPassword(&unused), QStringLiteral("dari env"));
    EXPECT_EQ(unused.pos(), 0); // standard input is not read then
    if (wasSet)
        qputenv("SKM_PASSWORD", saved);
    else
        qunsetenv("SKM_PASSWORD");
}

// Registers one screen with addScreen and two with addScreenshot, one of whose factories throws a
// DbError. The run must record that screen as failed and still capture the rest, including the
// shell's own screens.
TEST_F(ShellFixture, ScreenshotsOfEveryRegisteredScreen) {
    addUser(QStringLiteral("demo"), QStringLiteral("Demo"), QStringLiteral("demo"),
            {QStringLiteral("SYS-001")}, QStringLiteral("FULL"));
    addProject(QStringLiteral("P-01"), QStringLiteral("Gedung A"));
    ScreenRegistry registry;
    registry.addScreen(QStringLiteral("TFmProjectSPKMandorView"),
                       [] { return new TFmTemplateModule(QStringLiteral("SPK Mandor")); });
    registry.addScreenshot(QStringLiteral("TFmSomeEntry"),
                           [] { return new TFmTemplateDialog(QStringLiteral("Some - Entry")); });
    registry.addScreenshot(QStringLiteral("TFmBroken"),
                           []() -> QWidget* { throw db::DbError(QStringLiteral("broken")); });
    TFmMain main(registry);
    main.FormCreate();
    QTemporaryDir dir;
    // Options are given as folder, user, password; the folder is a subdirectory of the temporary
    // one.
    ScreenshotRunner runner(
        main, registry,
        {dir.filePath(QStringLiteral("shots")), QStringLiteral("demo"), QStringLiteral("demo")});
    EXPECT_EQ(runner.run(), 1); // the broken one failed
    EXPECT_EQ(runner.failures(), QStringList{QStringLiteral("TFmBroken")});
    QStringList names;
    // Every written file must load as an image wider than 100 pixels; names are compared by base
    // name without the extension.
    for (const QString& path : runner.written()) {
        names << QFileInfo(path).completeBaseName();
        QImage image(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_GT(image.width(), 100);
    }
    // Both a logged-out and a logged-in capture of the main window are expected, so the run logs
    // in partway through.
    for (const char* expected : {"TFmMain-loggedout", "TFmLogin", "TFmMain", "TFmProjectSelect",
                                 "TFmPasswordChange", "TFmProjectSPKMandorView", "TFmSomeEntry"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    // The run leaves the session logged in.
    EXPECT_EQ(SessionContext.LoggedIn, 1);
}

// With a user that does not exist, run returns 3 rather than 1, and the session stays logged out.
TEST_F(ShellFixture, ScreenshotsStopWhenTheLogInFails) {
    ScreenRegistry registry;
    TFmMain main(registry);
    main.FormCreate();
    QTemporaryDir dir;
    ScreenshotRunner runner(main, registry,
                            {dir.path(), QStringLiteral("nobody"), QStringLiteral("x")});
    EXPECT_EQ(runner.run(), 3);
    EXPECT_EQ(SessionContext.LoggedIn, 0);
}
