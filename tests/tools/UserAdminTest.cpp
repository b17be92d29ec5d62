/*
 * Tests admin::UserAdmin::addUser on a per-test database through a superuser session switched to
 * skm_owner, then checks the stored rows with plain queries. loginRows asks procLogin as sa, with
 * the password scrambled as the client does, and counts a log-in as passed when its answer text
 * starts with "00". addProject inserts the projects that access lists refer to. The tests cover
 * how the password is stored, lower-cased unique codes, the default policy covering every module,
 * full versus listed project access, and that refused entries write nothing.
 */
#include "tools/UserAdmin.h"
#include "app/TSecurity.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/AdminError.h"
#include "tools/SqlSession.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using admin::AdminError;
using admin::NewUser;
using admin::UserAdmin;
using skmtest::TestCluster;
using skmtest::TestDatabase;

namespace {
// The log-in's own question, asked as the client asks it: procLogin as sa.
int loginRows(TestDatabase& db, const QString& code, const QString& password,
              const QString& module) {
    // Scrambles the password with the same TSecurity arguments the client uses, so procLogin
    // receives what a real log-in box sends.
    const QString scrambled = TSecurity(3361, 6473).Scramble(password, 7942);
    QSqlQuery q = db.sa().exec(QStringLiteral("SELECT Hasil FROM procLogin(CAST(:c AS varchar), "
                                              "CAST(:p AS varchar), CAST(:m AS varchar))"),
                               {{"c", code}, {"p", scrambled}, {"m", module}});
    // 1 only if procLogin returned a row whose text begins with "00"; otherwise 0, including when
    // no row comes back.
    return q.next() && q.value(0).toString().startsWith(QLatin1String("00")) ? 1 : 0;
}

// Code and name get the same value. Returns the ProjectID the insert generated, so tests can
// compare it with admUserProject.
int addProject(TestDatabase& db, const QString& code) {
    return db
        .scalar(QStringLiteral("INSERT INTO mstProject (ProjectCode, ProjectName, StatusID) "
                               "VALUES (:c, :c, 2) RETURNING ProjectID"),
                {{"c", code}})
        .toInt();
}
} // namespace

// SetUp opens the session, switches it to skm_owner and only then builds UserAdmin on it, so every
// addUser runs with the owner role's rights. TearDown releases the UserAdmin before the session it
// was built on.
class UserAdminTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_session =
            std::make_unique<admin::SqlSession>(TestCluster::instance().superLogin(m_db.name()));
        m_session->execScript(QStringLiteral("SET ROLE skm_owner"), QStringLiteral("role"));
        m_users = std::make_unique<UserAdmin>(*m_session);
    }
    void TearDown() override {
        m_users.reset();
        m_session.reset();
    }
    // Declared first, so it is built before SetUp runs and destroyed after both pointers.
    TestDatabase m_db;
    std::unique_ptr<admin::SqlSession> m_session;
    std::unique_ptr<UserAdmin> m_users;
};

TEST_F(UserAdminTest, StoredPasswordIsWhatTheLogInCompares) {
    // NewUser fields in order: code, name, password, full project access, project codes, module
    // codes.
    NewUser u{QStringLiteral("budi"),
              QStringLiteral("Budi Santoso"),
              QStringLiteral("rahasia"),
              true,
              {},
              {QStringLiteral("SYS-001"), QStringLiteral("SIT-SPK-001")}};
    const int id = m_users->addUser(u);
    // Stored as a salted blowfish hash, never as the scrambled text.
    const QString stored =
        m_db.scalar(QStringLiteral("SELECT UserPassword FROM admUser WHERE UserID = :id"),
                    {{"id", id}})
            .toString();
    // "$2a$08$" is the bcrypt prefix naming the 2a form with cost 8.
    EXPECT_TRUE(stored.startsWith(QLatin1String("$2a$08$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(TSecurity(3361, 6473).Scramble(QStringLiteral("rahasia"), 7942)));
    // The log-in passes for both listed modules, fails for a module not listed, and fails when
    // only the password's case differs.
    EXPECT_EQ(loginRows(m_db, "budi", "rahasia", "SYS-001"), 1);
    EXPECT_EQ(loginRows(m_db, "budi", "rahasia", "SIT-SPK-001"), 1);
    EXPECT_EQ(loginRows(m_db, "budi", "rahasia", "SIT-PC-001"), 0);
    EXPECT_EQ(loginRows(m_db, "budi", "Rahasia", "SYS-001"), 0);
    EXPECT_TRUE(m_users->userExists(QStringLiteral("budi")));
}

TEST_F(UserAdminTest, CodesAreStoredInLowerCaseAndUniqueInAnyCase) {
    // Code "Budi.S" must be stored as "budi.s".
    m_users->addUser({QStringLiteral("Budi.S"),
                      QStringLiteral("Budi"),
                      QStringLiteral("pw"),
                      true,
                      {},
                      {QStringLiteral("SYS-001")}});
    EXPECT_EQ(
        m_db.scalar(QStringLiteral("SELECT string_agg(UserCode, ',') FROM admUser")).toString(),
        QStringLiteral("budi.s"));
    // What the log-in box sends: the code typed, lower-cased.
    EXPECT_EQ(loginRows(m_db, "budi.s", "pw", "SYS-001"), 1);
    // "BUDI.S" differs only in case and must be refused, leaving one row.
    EXPECT_THROW(m_users->addUser({QStringLiteral("BUDI.S"),
                                   QStringLiteral("Other"),
                                   QStringLiteral("pw"),
                                   true,
                                   {},
                                   {}}),
                 AdminError);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM admUser")).toInt(), 1);
}

TEST_F(UserAdminTest, WithoutModuleListThePolicyGrantsEveryModule) {
    // An empty module list must give the user's policy one detail row per row of admModuleDetail.
    // ASSERT_GT makes sure that count is not zero before comparing.
    NewUser u{QStringLiteral("all"), QStringLiteral("All"), QStringLiteral("pw"), true, {}, {}};
    m_users->addUser(u);
    const int modules = m_db.scalar(QStringLiteral("SELECT count(*) FROM admModuleDetail")).toInt();
    ASSERT_GT(modules, 0);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM admPolicyDetail pd JOIN admUser u "
                                         "ON u.PolicyID = pd.PolicyID WHERE u.UserCode = 'all'"))
                  .toInt(),
              modules);
}

// PRJ-B is created but not listed, so "some" must get rows for exactly p1 and p3, in that order.
// "full" must get ProjectAccess FULL and no project rows at all.
TEST_F(UserAdminTest, FullAccessOrTheListedProjects) {
    const int p1 = addProject(m_db, QStringLiteral("PRJ-A"));
    addProject(m_db, QStringLiteral("PRJ-B"));
    const int p3 = addProject(m_db, QStringLiteral("PRJ-C"));
    m_users->addUser(
        {QStringLiteral("full"), QStringLiteral("Full"), QStringLiteral("pw"), true, {}, {}});
    m_users->addUser({QStringLiteral("some"),
                      QStringLiteral("Some"),
                      QStringLiteral("pw"),
                      false,
                      {QStringLiteral("PRJ-A"), QStringLiteral("PRJ-C")},
                      {}});
    EXPECT_EQ(
        m_db.scalar(QStringLiteral("SELECT ProjectAccess FROM admUser WHERE UserCode = 'full'"))
            .toString(),
        QStringLiteral("FULL"));
    EXPECT_NE(
        m_db.scalar(QStringLiteral("SELECT ProjectAccess FROM admUser WHERE UserCode = 'some'"))
            .toString(),
        QStringLiteral("FULL"));
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM admUserProject up JOIN admUser u "
                                         "USING (UserID) WHERE u.UserCode = 'full'"))
                  .toInt(),
              0);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT string_agg(ProjectID::text, ',' ORDER BY "
                                         "ProjectID) FROM admUserProject up JOIN admUser u "
                                         "USING (UserID) WHERE u.UserCode = 'some'"))
                  .toString(),
              QStringLiteral("%1,%2").arg(p1).arg(p3));
}

TEST_F(UserAdminTest, BadEntriesAreRefusedAndWriteNothing) {
    addProject(m_db, QStringLiteral("PRJ-A"));
    m_users->addUser(
        {QStringLiteral("taken"), QStringLiteral("T"), QStringLiteral("pw"), true, {}, {}});
    const int usersBefore = m_db.scalar(QStringLiteral("SELECT count(*) FROM admUser")).toInt();
    const int policiesBefore =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM admPolicy")).toInt();
    // Each entry breaks one rule: a code already taken, an empty code, an empty name, an empty
    // password, a 26-character code, the escaped password, limited access with no projects, an
    // unknown project next to a valid one, or an unknown module next to a valid one.
    const QList<NewUser> bad{
        {QStringLiteral("taken"), QStringLiteral("T"), QStringLiteral("pw"), true, {}, {}},
        {QString(), QStringLiteral("T"), QStringLiteral("pw"), true, {}, {}},
        {QStringLiteral("x"), QString(), QStringLiteral("pw"), true, {}, {}},
        {QStringLiteral("x"), QStringLiteral("T"), QString(), true, {}, {}},
        {QString(26, u'a'), QStringLiteral("T"), QStringLiteral("pw"), true, {}, {}},
        {QStringLiteral("x"), QStringLiteral("T"), QString::fromUtf8("\xe2\x82\xac"), true, {}, {}},
        {QStringLiteral("x"), QStringLiteral("T"), QStringLiteral("pw"), false, {}, {}},
        {QStringLiteral("x"),
         QStringLiteral("T"),
         QStringLiteral("pw"),
         false,
         {QStringLiteral("PRJ-A"), QStringLiteral("NOPE")},
         {}},
        {QStringLiteral("x"),
         QStringLiteral("T"),
         QStringLiteral("pw"),
         true,
         {},
         {QStringLiteral("SYS-001"), QStringLiteral("NO-SUCH")}},
    };
    // The code is streamed into each failure message; for the empty-code entry it prints blank.
    for (const NewUser& u : bad)
        EXPECT_THROW(m_users->addUser(u), AdminError) << u.code.toStdString();
    // The counts must be unchanged. Nothing is left behind even for the entries whose first
    // project or module was valid.
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM admUser")).toInt(), usersBefore);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM admPolicy")).toInt(),
              policiesBefore);
}
