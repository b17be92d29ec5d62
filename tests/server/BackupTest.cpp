// Backups that restore: skmadmin's backup and restore, and an upgrade of a
// restored older database.

#include "tools/Backup.h"
#include "app/TSecurity.h"
#include "db/DbError.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/DatabaseInstaller.h"
#include "tools/ServerLogin.h"
#include "tools/SqlSession.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using skmtest::TestCluster;
using skmtest::TestDatabase;

namespace {

// Turns a plain password into the scrambled form using the default multiplier, increment and
// password key; every password these tests store in admUser or send to procLogin goes through it
// first.
QString scramble(const QString& plain) {
    return TSecurity(TSecurity::DefaultMultiplier, TSecurity::DefaultIncrement)
        .Scramble(plain, TSecurity::PasswordKey);
}

// A database made by a test, dropped at the end.
struct OwnDatabase {
    // Only a unique name prefixed skmbk is picked here; the test itself creates the database by
    // restore or install, and the destructor removes it.
    QString name = TestCluster::instance().uniqueName(QStringLiteral("skmbk"));
    // Drops the database even when a test fails midway; exceptions are swallowed because a
    // destructor that throws during stack unwinding would end the whole run.
    ~OwnDatabase() {
        try {
            admin::SqlSession s(TestCluster::instance().superLogin());
            s.execFormatted(QStringLiteral("DROP DATABASE IF EXISTS %I WITH (FORCE)"),
                            {{QStringLiteral("d"), name}});
        } catch (const std::exception&) {
        }
    }
};

// Document counts and totals, as one text to compare.
const char* const kFigures =
    "SELECT concat_ws('|', (SELECT count(*) FROM mstProjectSPK), "
    "(SELECT count(*) FROM mstProjectSPKDetail), (SELECT sum(SPKGrandTotalAmount) FROM "
    "mstProjectSPK), (SELECT sum(SPKDQuantity * SPKDPriceAmount) FROM mstProjectSPKDetail), "
    "(SELECT count(*) FROM mstProjectRAP2), (SELECT count(*) FROM mstCompany), "
    "(SELECT count(*) FROM mstProject), (SELECT count(*) FROM admUser), "
    "(SELECT count(*) FROM admAuditLog))";

// Settings for logging on as sa, the account the client uses, not the superuser; the server text
// is host and port joined by a comma.
db::ConnectionSettings saOn(const QString& database) {
    const TestCluster& c = TestCluster::instance();
    db::ConnectionSettings s;
    s.server = QStringLiteral("%1,%2").arg(c.host()).arg(c.port());
    s.user = QStringLiteral("sa");
    s.password = c.saPassword();
    s.database = database;
    return s;
}

// Asks procLogin, on the given connection, whether code and password may log on to the SYS-001
// module detail; the password is scrambled first, as the client sends it, and an empty string
// comes back when no row is returned.
QString loginAnswer(db::Connection& sa, const QString& code, const QString& password) {
    QSqlQuery q = sa.exec(QStringLiteral("SELECT Hasil FROM procLogin(CAST(:c AS varchar), "
                                         "CAST(:p AS varchar), 'SYS-001')"),
                          {{QStringLiteral("c"), code}, {QStringLiteral("p"), scramble(password)}});
    return q.next() ? q.value(0).toString() : QString();
}

TEST(BackupTest, ABackupTakenDuringASaveRestoresIntoAUsableDatabase) {
    TestDatabase source(true);
    TestCluster& cluster = TestCluster::instance();
    // All figures of kFigures in one text, taken before any change, so the restored copy is
    // checked with a single equality; concat_ws skips NULL parts, so a sum over an empty table
    // adds nothing.
    const QString before = source.scalar(QString::fromLatin1(kFigures)).toString();
    ASSERT_FALSE(before.isEmpty());

    // A save is open while the backup runs: a new work order, not yet committed.
    db::Connection& sa = source.sa();
    // The work order needs the smallest project with StatusID 2 and the highest CompanyID as its
    // inputs.
    const QVariant project =
        source.scalar(QStringLiteral("SELECT min(ProjectID) FROM mstProject WHERE StatusID = 2"));
    const QVariant firm = source.scalar(QStringLiteral("SELECT max(CompanyID) FROM mstCompany"));
    // This transaction stays uncommitted for the whole dump below, so the backup must hold the
    // state from before it.
    sa.begin();
    QSqlQuery q = sa.exec(
        QStringLiteral("SELECT Hasil FROM procProjectSPKMandorEntry('INSERT', 'Penguji', 'WS', "
                       "'SPK-BACKUP', 'SPK-BACKUP', localtimestamp::timestamp, :p, :f, 0, 0, 0, "
                       "'x')"),
        {{QStringLiteral("p"), project}, {QStringLiteral("f"), firm}});
    ASSERT_TRUE(q.next());
    // A Hasil beginning with 00 is the procedure's success answer; any other answer is printed to
    // show why the insert failed.
    ASSERT_TRUE(q.value(0).toString().startsWith(QLatin1String("00")))
        << q.value(0).toString().toStdString();
    // finish() releases the result set while the transaction stays open, leaving the connection
    // free for the commit later.
    q.finish();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("skm.backup"));
    admin::Backup backup(cluster.superLogin(source.name()));
    // The dump runs through a separate superuser login while sa's insert is still pending.
    backup.dump(source.name(), file);
    // Committing only after the dump returns means the work order exists in the source but could
    // never be seen by the backup.
    sa.commit();
    ASSERT_TRUE(QFile::exists(file));
    // Once dump returns, only the finished file is there; no .part file is left beside it.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));

    OwnDatabase restored;
    admin::DatabaseInstaller installer(cluster.superLogin(), cluster.serverDir());
    admin::Backup(cluster.superLogin()).restore(file, restored.name, installer);

    // The restored database holds what was committed when the backup began.
    admin::SqlSession check(cluster.superLogin(restored.name));
    // Figures equal to those taken before the save, and no SPK-BACKUP row, show that the
    // uncommitted work order did not reach the copy.
    EXPECT_EQ(check.scalar(QString::fromLatin1(kFigures)).toString(), before);
    EXPECT_EQ(check
                  .scalar(QStringLiteral("SELECT count(*) FROM mstProjectSPK "
                                         "WHERE SPKCode = 'SPK-BACKUP'"))
                  .toInt(),
              0);
    // A backup of a current database restores with no migration left to apply.
    EXPECT_EQ(installer.pendingMigrations(restored.name).size(), 0);

    // The client uses it at once: sa logs in, reads, and is held to its grants.
    db::Connection client;
    client.open(saOn(restored.name));
    // The demo user of the source data still logs in on the copy, so users and their stored
    // passwords came across intact.
    EXPECT_EQ(loginAnswer(client, QStringLiteral("demo"), QStringLiteral("demo")),
              QStringLiteral("00- Login berhasil."));
    EXPECT_GT(client.scalar(QStringLiteral("SELECT count(*) FROM mstProject")).toInt(), 0);
    // sa may read projects but may neither read admUser's password column nor call the status
    // procedure; both attempts raise DbError, which shows the grants were restored as well.
    EXPECT_THROW(client.exec(QStringLiteral("SELECT UserPassword FROM admUser")), db::DbError);
    EXPECT_THROW(client.exec(QStringLiteral("SELECT * FROM procProjectSPKMandorSetStatus('x', 2, "
                                            "'a', 'b')")),
                 db::DbError);
}

TEST(BackupTest, RestoreRefusesAnExistingDatabaseAndAFileThatIsNoBackup) {
    TestDatabase source;
    TestCluster& cluster = TestCluster::instance();
    admin::DatabaseInstaller installer(cluster.superLogin(), cluster.serverDir());
    QTemporaryDir dir;
    const QString bogus = dir.filePath(QStringLiteral("bogus.backup"));
    {
        // A file that starts with the PGDMP text but holds no archive after it.
        QFile f(bogus);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PGDMP but not really");
    }
    admin::Backup backup(cluster.superLogin());
    // Restoring over the existing source database is refused.
    EXPECT_THROW(backup.restore(bogus, source.name(), installer), db::DbError);
    OwnDatabase target;
    // A new name with a broken file is refused too, and the check below shows no empty database is
    // left behind under that name.
    EXPECT_THROW(backup.restore(bogus, target.name, installer), db::DbError);
    admin::SqlSession s(cluster.superLogin());
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :d"),
                       {{QStringLiteral("d"), target.name}})
                  .toInt(),
              0);
}

// An older database (before hashed passwords and the audit trail) is backed up,
// restored and upgraded: no row is lost and its users log in unchanged.
TEST(BackupTest, AnUpgradedRestoredOlderDatabaseKeepsItsRowsAndItsUsersLogIn) {
    TestCluster& cluster = TestCluster::instance();
    // An installer directory whose migrations folder holds only the first two scripts, giving a
    // database with the older schema.
    QTemporaryDir older;
    const QDir current(cluster.serverDir());
    ASSERT_TRUE(QDir(older.path()).mkpath(QStringLiteral("migrations")));
    for (const char* m : {"001_core.sql", "002_reference.sql"})
        ASSERT_TRUE(QFile::copy(current.filePath(QStringLiteral("migrations/") + QLatin1String(m)),
                                older.filePath(QStringLiteral("migrations/") + QLatin1String(m))));

    OwnDatabase old;
    admin::DatabaseInstaller oldInstaller(cluster.superLogin(), older.path());
    // Installs with the old migrations only, using the cluster's sa and owner passwords.
    oldInstaller.install(old.name, cluster.saPassword(), cluster.ownerPassword());
    {
        admin::SqlSession s(cluster.superLogin(old.name));
        // Switches the session to skm_owner so the inserts below run with that role's rights.
        s.execScript(QStringLiteral("SET ROLE skm_owner"), QStringLiteral("role"));
        s.exec(QStringLiteral("INSERT INTO admPolicy (PolicyName) VALUES ('lama')"));
        // Gives the new policy the SYS-001 module detail so its users can log in to it later.
        s.exec(QStringLiteral("INSERT INTO admPolicyDetail (PolicyID, mdID) SELECT p.PolicyID, "
                              "m.mdID FROM admPolicy p, admModuleDetail m WHERE p.PolicyName = "
                              "'lama' AND m.mdCode = 'SYS-001'"));
        // Two users, one with a lower-case code and one with a capital, share one scrambled
        // password stored as plain scrambled text, the form kept before hashing.
        s.exec(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, PolicyID) "
                              "SELECT c, 'Pengguna ' || c, :pw, (SELECT PolicyID FROM admPolicy "
                              "WHERE PolicyName = 'lama') FROM unnest(ARRAY['budi', 'Siti']) c"),
               {{QStringLiteral("pw"), scramble(QStringLiteral("rahasia lama"))}});
        // Fifty companies give the company count a value that a partial restore would visibly
        // change.
        s.exec(QStringLiteral("INSERT INTO mstCompany (CompanyName) SELECT 'PT ' || g "
                              "FROM generate_series(1, 50) g"));
    }
    // User, company and prefCOA counts plus the user codes sorted by UserCode, so the list
    // compares equal whatever order the rows come back in.
    const char* figures = "SELECT concat_ws('|', (SELECT count(*) FROM admUser), "
                          "(SELECT count(*) FROM mstCompany), (SELECT count(*) FROM prefCOA), "
                          "(SELECT string_agg(UserCode, ',' ORDER BY UserCode) FROM admUser))";
    const QString before = admin::SqlSession(cluster.superLogin(old.name))
                               .scalar(QString::fromLatin1(figures))
                               .toString();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.backup"));
    admin::Backup(cluster.superLogin(old.name)).dump(old.name, file);
    OwnDatabase restored;
    admin::DatabaseInstaller installer(cluster.superLogin(), cluster.serverDir());
    admin::Backup(cluster.superLogin()).restore(file, restored.name, installer);
    // The restored older database still lacks later migrations; applying them and then reloading
    // the procedures brings it up to the current ones.
    EXPECT_GT(installer.pendingMigrations(restored.name).size(), 0);
    installer.applyMigrations(restored.name);
    installer.reloadProcedures(restored.name);

    admin::SqlSession check(cluster.superLogin(restored.name));
    EXPECT_EQ(check.scalar(QString::fromLatin1(figures)).toString(), before);
    // Every stored password must now carry the $2a$08$ bcrypt prefix, so the upgrade hashed each
    // scrambled password in place.
    EXPECT_EQ(check
                  .scalar(QStringLiteral("SELECT count(*) FROM admUser "
                                         "WHERE UserPassword NOT LIKE '$2a$08$%'"))
                  .toInt(),
              0);
    db::Connection client;
    client.open(saOn(restored.name));
    EXPECT_EQ(loginAnswer(client, QStringLiteral("budi"), QStringLiteral("rahasia lama")),
              QStringLiteral("00- Login berhasil."));
    // A code stored with capitals logs in as the log-in box sends it.
    EXPECT_EQ(loginAnswer(client, QStringLiteral("siti"), QStringLiteral("rahasia lama")),
              QStringLiteral("00- Login berhasil."));
    // A wrong password for the same code gets the 01 refusal, so the upgraded log-in does not
    // accept just anything.
    EXPECT_EQ(loginAnswer(client, QStringLiteral("budi"), QStringLiteral("rahasia baru")),
              QStringLiteral("01- Anda tidak memiliki izin untuk login."));
}

} // namespace
