// skmadmin's office commands: office log-ins, the approving office's status
// changes, the audit history.

#include "tools/AdminCommand.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/AdminError.h"
#include "tools/OfficeStatus.h"
#include "tools/ServerLogin.h"
#include "tools/SqlSession.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using skmtest::TestCluster;
using skmtest::TestDatabase;

namespace {

// Fixture for the skmadmin command tests; each test gets its own TestDatabase in db, and run()
// drives admin::AdminCommand the way a command line would.
class AdminCommandTest : public ::testing::Test {
protected:
    // Builds a full argument list and returns AdminCommand's exit code. For example,
    // {"spk","approve","SPK-X"} becomes skmadmin spk approve SPK-X --server host,port --superuser
    // ... --superpassword ... --database <db>. --database is added only when no argument equals
    // exactly "office", so office commands run with no database named.
    int run(QStringList args) {
        const TestCluster& c = TestCluster::instance();
        args.prepend(QStringLiteral("skmadmin"));
        args << QStringLiteral("--server") << QStringLiteral("%1,%2").arg(c.host()).arg(c.port())
             << QStringLiteral("--superuser") << c.superuser() << QStringLiteral("--superpassword")
             << c.superPassword();
        if (!args.contains(QStringLiteral("office")))
            args << QStringLiteral("--database") << db.name();
        return admin::AdminCommand(args).run();
    }
    void dropRole(const QString& role) {
        try {
            admin::SqlSession s(TestCluster::instance().superLogin());
            s.execFormatted(QStringLiteral("DROP ROLE IF EXISTS %I"),
                            {{QStringLiteral("r"), role}});
        } catch (const std::exception&) {
        }
    }
    TestDatabase db;
};

// Creates an office log-in and connects as it to this test's database. The office-function call
// must answer with text starting "08". Reading admUser or calling procChangePassword must throw
// db::DbError. Adding the same log-in again must succeed and change its password.
TEST_F(AdminCommandTest, AnOfficeLogInRunsTheOfficeFunctionsAndNothingElse) {
    const QString login = TestCluster::instance().uniqueName(QStringLiteral("kantor"));
    ASSERT_EQ(run({QStringLiteral("office"), QStringLiteral("add"), QStringLiteral("--login"),
                   login, QStringLiteral("--password"), QStringLiteral("Kantor#1")}),
              0);
    // Starts from the superuser's log-in for this database so host, port and database stay the
    // same; only the user and password are swapped.
    admin::ServerLogin l = TestCluster::instance().superLogin(db.name());
    l.user = login;
    l.password = QStringLiteral("Kantor#1");
    {
        // The inner block ends this session before the second office add runs.
        admin::SqlSession office(l);
        EXPECT_TRUE(office
                        .scalar(QStringLiteral("SELECT Hasil FROM procProjectSPKMandorSetStatus("
                                               "'SPK-X', 2, 'a', 'b')"))
                        .toString()
                        .startsWith(QLatin1String("08")));
        EXPECT_THROW(office.scalar(QStringLiteral("SELECT count(*) FROM admUser")), db::DbError);
        EXPECT_THROW(office.scalar(QStringLiteral("SELECT * FROM procChangePassword('a', 'b', "
                                                  "'c', 'd', 'e')")),
                     db::DbError);
    }
    // Again: the password is reset, the role kept.
    EXPECT_EQ(run({QStringLiteral("office"), QStringLiteral("add"), QStringLiteral("--login"),
                   login, QStringLiteral("--password"), QStringLiteral("Kantor#2")}),
              0);
    l.password = QStringLiteral("Kantor#2");
    // Building the session is itself the check: a refused password would throw here.
    EXPECT_NO_THROW(admin::SqlSession{l});
    // The log-in is not part of the per-test database, so it is dropped by name.
    dropRole(login);
}

TEST_F(AdminCommandTest, ReservedOrForeignRolesAreNotMadeOfficeLogIns) {
    // Each of these names must be refused with exit code 1. The name is streamed into the message
    // so a failure shows which one got through.
    for (const char* name : {"sa", "skm_owner", "skm_office", "postgres", "pg_monitor"})
        EXPECT_EQ(
            run({QStringLiteral("office"), QStringLiteral("add"), QStringLiteral("--login"),
                 QString::fromLatin1(name), QStringLiteral("--password"), QStringLiteral("x")}),
            1)
            << name;
    // An office add with no --password is refused the same way.
    EXPECT_EQ(run({QStringLiteral("office"), QStringLiteral("add"), QStringLiteral("--login"),
                   QStringLiteral("tanpa-sandi")}),
              1);
}

TEST_F(AdminCommandTest, StatusChangesRunAsTheOfficeAndAnswerWithTheServersText) {
    // No such work order: the server refuses, the command fails.
    EXPECT_EQ(run({QStringLiteral("spk"), QStringLiteral("approve"), QStringLiteral("SPK-X")}), 1);
    // Code 2 is expected for these two verbs, unlike the 1 returned when the server refuses SPK-X.
    EXPECT_EQ(run({QStringLiteral("spk"), QStringLiteral("close"), QStringLiteral("SPK-X")}), 2);
    EXPECT_EQ(run({QStringLiteral("payment"), QStringLiteral("terminate"), QStringLiteral("R-1")}),
              2);
    // No document number at all also gives 1.
    EXPECT_EQ(run({QStringLiteral("pc"), QStringLiteral("approve")}), 1);
}

TEST_F(AdminCommandTest, AMissingServerFunctionGetsAClearMessage) {
    // Functions that a database may not have yet: the message names the function
    // and what to do, and nothing is called.
    admin::SqlSession s(TestCluster::instance().superLogin(db.name()));
    // Removes the petty-cash status function so the tests below see a database that lacks it.
    s.execScript(QStringLiteral("DROP FUNCTION IF EXISTS procProjectPCSetStatus(varchar, integer, "
                                "varchar, varchar)"),
                 QStringLiteral("drop"));
    // The status calls below then run with the office role's rights, not the superuser's.
    s.execScript(QStringLiteral("SET ROLE skm_office"), QStringLiteral("role"));
    admin::OfficeStatus status(s);
    try {
        status.setStatus(admin::OfficeStatus::Document::PettyCash, QStringLiteral("LPP-1"), 2);
        FAIL() << "no error";
    } catch (const admin::AdminError& e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("procProjectPCSetStatus")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QLatin1String("does not exist"))) << e.text().toStdString();
    }
    // A document number of only spaces is refused with AdminError even for a document type whose
    // function still exists.
    EXPECT_THROW(
        status.setStatus(admin::OfficeStatus::Document::WorkOrder, QStringLiteral("  "), 2),
        admin::AdminError);
    // Through the command, the missing function turns into exit code 1.
    EXPECT_EQ(run({QStringLiteral("pc"), QStringLiteral("approve"), QStringLiteral("LPP-1")}), 1);
}

TEST_F(AdminCommandTest, AuditShowReadsTheHistory) {
    // Gives company 900 a row, so audit show has a key to look up.
    db.exec(QStringLiteral("INSERT INTO mstCompany (CompanyID, CompanyName, EntryBy) "
                           "VALUES (900, 'PT. RIWAYAT', 'Admin')"));
    EXPECT_EQ(run({QStringLiteral("audit"), QStringLiteral("show"), QStringLiteral("mstCompany"),
                   QStringLiteral("900")}),
              0);
    EXPECT_EQ(run({QStringLiteral("audit"), QStringLiteral("show"), QStringLiteral("mstCompany")}),
              1);
    // An unknown audit verb gives 2, while a missing key above gives 1.
    EXPECT_EQ(run({QStringLiteral("audit"), QStringLiteral("list")}), 2);
}

} // namespace
