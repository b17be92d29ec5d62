/*
 * Runs DatabaseInstaller against scratch server folders written into temporary directories and
 * scratch databases on the test cluster. writeFile lays out migrations and procedures,
 * ScratchDatabase supplies an unused name and force-drops that database when it goes out of scope,
 * and scalarIn asks one question as superuser in a given database. The tests check that migrations
 * run once in number order and are recorded in admSchemaMigration, that tables end up owned by
 * skm_owner, that a failing migration is undone and stops the run, and that badly numbered files
 * are refused. A last test checks that sa can read tables but not write them.
 */
#include "tools/DatabaseInstaller.h"
#include "db/DbError.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/AdminError.h"
#include "tools/Migration.h"
#include "tools/SqlSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using admin::AdminError;
using admin::DatabaseInstaller;
using skmtest::TestCluster;
using skmtest::TestDatabase;

namespace {
// Creates any missing parent folders first. Because this is a void helper, a failed ASSERT_TRUE
// only returns from the helper; the calling test carries on.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A server folder of our own so the test controls which migrations exist.
struct ScratchServer {
    // QTemporaryDir deletes the folder and everything written into it when the ScratchServer is
    // destroyed.
    QTemporaryDir dir;
    QString path(const QString& rel) const { return dir.filePath(rel); }
};

// A fresh empty database for the installer to work on; dropped at the end.
struct ScratchDatabase {
    // Only a fresh name. The database itself does not exist until install() creates it.
    QString name = TestCluster::instance().uniqueName(QStringLiteral("skminst"));
    // Connects with no database named, so the session does not sit on the database it drops. WITH
    // (FORCE) ends any other sessions still open on it. Errors are swallowed because a destructor
    // must not throw.
    ~ScratchDatabase() {
        try {
            admin::SqlSession s(TestCluster::instance().superLogin());
            s.execFormatted(QStringLiteral("DROP DATABASE IF EXISTS %I WITH (FORCE)"),
                            {{QStringLiteral("d"), name}});
        } catch (const std::exception&) {
        }
    }
};

// Opens a new superuser session in the named database for each question.
QVariant scalarIn(const QString& database, const QString& sql) {
    admin::SqlSession s(TestCluster::instance().superLogin(database));
    return s.scalar(sql);
}
} // namespace

TEST(DatabaseInstallerTest, AppliesMigrationsOnceInOrderAndRecordsThem) {
    ScratchServer server;
    // 002 is written before 001, so the order the install checks below can only come from the file
    // names.
    writeFile(server.path("migrations/002_second.sql"),
              "INSERT INTO tmpOrder (Step) VALUES ('second');");
    writeFile(server.path("migrations/001_first.sql"),
              "CREATE TABLE tmpOrder (Seq serial, Step text);\n"
              "INSERT INTO tmpOrder (Step) VALUES ('first');");
    // The procedure body holds semicolons inside $$ quoting. tmpAnswer() returning 42 shows the
    // whole body ran as one statement.
    writeFile(server.path("procedures/a.sql"),
              "CREATE OR REPLACE FUNCTION tmpAnswer() RETURNS integer LANGUAGE plpgsql AS $$\n"
              "DECLARE v integer := 41; BEGIN RETURN v + 1; END $$;");
    ScratchDatabase db;
    TestCluster& c = TestCluster::instance();
    DatabaseInstaller installer(c.superLogin(), server.dir.path());

    // The first run creates the database and reports the migrations it applied, by file name, in
    // number order.
    const auto first = installer.install(db.name, c.saPassword(), c.ownerPassword());
    EXPECT_TRUE(first.databaseCreated);
    EXPECT_EQ(first.applied, (QStringList{"001_first.sql", "002_second.sql"}));
    EXPECT_EQ(
        scalarIn(db.name, "SELECT string_agg(Step, ',' ORDER BY Seq) FROM tmpOrder").toString(),
        QStringLiteral("first,second"));
    // The version recorded is the number before the underscore, without leading zeros:
    // 001_first.sql gives 1:first.
    EXPECT_EQ(scalarIn(db.name, "SELECT string_agg(Version || ':' || Name, ',' ORDER BY Version) "
                                "FROM admSchemaMigration")
                  .toString(),
              QStringLiteral("1:first,2:second"));
    EXPECT_EQ(scalarIn(db.name, "SELECT tmpAnswer()").toInt(), 42);
    // The unquoted table name is stored lower-cased, hence 'tmporder'. The owner must be
    // skm_owner, not the superuser who ran the install.
    EXPECT_EQ(scalarIn(db.name, "SELECT tableowner FROM pg_tables WHERE tablename = 'tmporder'")
                  .toString(),
              QStringLiteral("skm_owner"));

    // Re-running applies nothing; a new file is picked up alone.
    const auto again = installer.install(db.name, c.saPassword(), c.ownerPassword());
    // On a second run the database already exists and every migration is recorded, so nothing is
    // applied.
    EXPECT_FALSE(again.databaseCreated);
    EXPECT_TRUE(again.applied.isEmpty());
    writeFile(server.path("migrations/003_third.sql"),
              "INSERT INTO tmpOrder (Step) VALUES ('third');");
    EXPECT_EQ(installer.pendingMigrations(db.name).size(), 1);
    // Empty passwords are passed here, and the test still expects the one new file to be applied
    // to the existing database.
    EXPECT_EQ(installer.install(db.name, {}, {}).applied, QStringList{"003_third.sql"});
    // Three rows: first, second and third.
    EXPECT_EQ(scalarIn(db.name, "SELECT count(*) FROM tmpOrder").toInt(), 3);
}

TEST(DatabaseInstallerTest, AFailingMigrationLeavesNothingBehindAndStopsTheRun) {
    ScratchServer server;
    writeFile(server.path("migrations/001_ok.sql"), "CREATE TABLE tmpOk (x integer);");
    // The CREATE TABLE succeeds before the INSERT fails, so the checks below show whether the file
    // is undone as a whole.
    writeFile(server.path("migrations/002_bad.sql"),
              "CREATE TABLE tmpHalf (x integer);\nINSERT INTO noSuchTable VALUES (1);");
    writeFile(server.path("migrations/003_later.sql"), "CREATE TABLE tmpLater (x integer);");
    ScratchDatabase db;
    TestCluster& c = TestCluster::instance();
    DatabaseInstaller installer(c.superLogin(), server.dir.path());
    try {
        installer.install(db.name, c.saPassword(), c.ownerPassword());
        FAIL() << "the broken migration was accepted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("002_bad.sql"))) << e.text().toStdString();
        // The server reports the unquoted table name in lower case.
        EXPECT_TRUE(e.text().contains(QStringLiteral("nosuchtable"))) << e.text().toStdString();
    }
    // Only 001 is recorded. tmphalf is missing, so 002 was undone entirely. tmplater is missing,
    // so the run stopped at the first failure.
    EXPECT_EQ(scalarIn(db.name, "SELECT string_agg(Version::text, ',') FROM admSchemaMigration")
                  .toString(),
              QStringLiteral("1"));
    EXPECT_FALSE(scalarIn(db.name, "SELECT to_regclass('tmphalf') IS NOT NULL").toBool());
    EXPECT_FALSE(scalarIn(db.name, "SELECT to_regclass('tmplater') IS NOT NULL").toBool());
}

TEST(DatabaseInstallerTest, RefusesMisnamedOrDuplicateMigrationFiles) {
    // Refused sets: 001_a and 1_b both give version 1, abc.sql has no number, and 000_zero.sql has
    // version 0.
    for (const auto& files : {QStringList{"001_a.sql", "1_b.sql"}, QStringList{"abc.sql"},
                              QStringList{"000_zero.sql"}}) {
        ScratchServer server;
        for (const QString& f : files)
            writeFile(server.path("migrations/" + f), "SELECT 1;");
        EXPECT_THROW(admin::Migration::scan(server.path("migrations")), AdminError)
            << files.join(u' ').toStdString();
    }
}

// Uses a TestDatabase, not a scratch one, so the check runs on the full template schema.
TEST(DatabaseInstallerTest, SaReadsButCannotWriteTables) {
    TestDatabase db;
    const QString table =
        db
            .scalar(QStringLiteral(
                "SELECT tablename FROM pg_tables WHERE schemaname = 'public' AND tablename <> "
                "'admschemamigration' ORDER BY tablename LIMIT 1"))
            .toString();
    ASSERT_FALSE(table.isEmpty()) << "the template holds no tables";
    // sa may select from admSchemaMigration but may not insert into it or create a table. The last
    // check requires sa to have none of superuser, create-database or create-role.
    EXPECT_NO_THROW(db.sa().exec(QStringLiteral("SELECT count(*) FROM admSchemaMigration")));
    EXPECT_THROW(db.sa().exec(QStringLiteral("INSERT INTO admSchemaMigration (Version, Name) "
                                             "VALUES (9999, 'intruder')")),
                 db::DbError);
    EXPECT_THROW(db.sa().exec(QStringLiteral("CREATE TABLE saOwn (x integer)")), db::DbError);
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT rolsuper OR rolcreatedb OR rolcreaterole FROM "
                                          "pg_roles WHERE rolname = 'sa'"))
                     .toBool());
}
