/*
 * Checks that documentsFolder() falls back to the home folder and proposes its Documents subfolder
 * only once that folder exists. HOME points at a temporary directory for the duration of the test.
 */
#include "app/DocumentsFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points HOME at a folder of the test's own for the scope.
class HomeScope {
public:
    // Saves both variables before changing them. XDG_CONFIG_HOME is unset so that only HOME
    // affects the lookup.
    explicit HomeScope(const QString& home)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", home.toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~HomeScope() {
        qputenv("HOME", m_home);
        // An empty saved value is restored as unset rather than as an empty variable.
        if (m_config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }

private:
    QByteArray m_home;
    QByteArray m_config;
};

} // namespace

TEST(DocumentsFolderTest, ProposesDocumentsOnlyWhenItExists) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    HomeScope scope(home.path());
    // Before Documents exists, the answer is the home folder itself.
    EXPECT_EQ(documentsFolder(), QDir(home.path()).absolutePath());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(documentsFolder(), QDir(home.path()).filePath(QStringLiteral("Documents")));
}
