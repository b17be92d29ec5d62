// A lost server loses nothing: the connection says so once, keeps nothing
// half-saved, and works again on the next call.

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/TransactionGuard.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/PgCluster.h"
#include "tools/SqlSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using skmtest::TestCluster;
using skmtest::TestDatabase;

namespace {

// Ends the backend from a separate superuser session and then polls pg_stat_activity up to 100
// times, without sleeping, so the caller goes on only once the server has dropped the session. If
// the session never disappears, the loop simply ends. The ASSERT returns only from this helper,
// not from the calling test.
void terminate(const TestDatabase& db, int pid) {
    admin::SqlSession s(TestCluster::instance().superLogin(db.name()));
    ASSERT_TRUE(s.scalar(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{"p", pid}}).toBool());
    // Wait until the session is gone.
    for (int i = 0; i < 100; ++i) {
        if (s.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = :p"),
                     {{"p", pid}})
                .toInt() == 0)
            return;
    }
}

// The server process id identifies the session, so comparing it before and after shows whether a
// new session was opened.
int backendPid(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

TEST(ConnectionLostTest, ASaveCutOffIsRolledBackAndCanBeSentAgain) {
    TestDatabase db;
    db::Connection& sa = db.sa();
    // The save reads, then on "cut" kills its own session mid-transaction, so the following write
    // runs on a dead connection and commit is never reached.
    const auto save = [&](const QString& name) {
        db::TransactionGuard tx(sa);
        sa.exec(QStringLiteral("SELECT FunStatusName(1)"));
        if (name == QLatin1String("cut"))
            terminate(db, backendPid(sa));
        // A write through the owner's function stands for the procedure calls.
        sa.exec(QStringLiteral("SELECT * FROM procChangePassword('ws', 'x', 'nobody', 'a', 'b')"));
        tx.commit();
    };
    // Taken before the cut so the check after the retry can show that a different backend served
    // it.
    const int pid = backendPid(sa);
    try {
        save(QStringLiteral("cut"));
        // Reached only if the whole save returned without noticing the lost session.
        FAIL() << "the cut was not noticed";
    } catch (const db::ConnectionLost& e) {
        EXPECT_EQ(e.text(), db::ConnectionLost::message());
    }
    // After the exception left the guard uncommitted, the connection must report no open
    // transaction.
    EXPECT_FALSE(sa.inTransaction());
    // The next action connects again, on a new session.
    EXPECT_NO_THROW(save(QStringLiteral("again")));
    EXPECT_NE(backendPid(sa), pid);
    // Exactly one reconnect: the one made by the second save.
    EXPECT_EQ(sa.reconnectCount(), 1);
}

TEST(ConnectionLostTest, ASessionKilledWhileIdleIsReplacedBeforeTheNextRead) {
    TestDatabase db;
    db::Connection& sa = db.sa();
    db::Dataset ds(&sa, QStringLiteral("SELECT StatusID, StatusName FROM prefStatus ORDER BY 1"));
    ds.open();
    const int rows = ds.rowCount();
    // The session dies while the connection is idle, so the reopen is the first call to meet the
    // dead session.
    terminate(db, backendPid(sa));
    try {
        ds.reopen();
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.text().toStdString();
    }
    EXPECT_EQ(ds.rowCount(), rows);
    EXPECT_EQ(sa.reconnectCount(), 1);
}

TEST(ConnectionLostTest, AStatementCutOffIsReportedAndTheNextCallWorks) {
    TestDatabase db;
    db::Connection& sa = db.sa();
    const int pid = backendPid(sa);
    admin::SqlSession killer(TestCluster::instance().superLogin(db.name()));
    // The statement is running when its session is killed.
    killer.execScript(QStringLiteral("SELECT 1"), QStringLiteral("warm-up"));
    const auto run = [&] { sa.exec(QStringLiteral("SELECT pg_sleep(5)")); };
    // The helper thread waits 500 ms so that pg_sleep(5) is already running, then kills the
    // session. Any exception is swallowed because one escaping a std::thread calls std::terminate.
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        try {
            admin::SqlSession s(TestCluster::instance().superLogin(db.name()));
            s.scalar(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{"p", pid}});
        } catch (const std::exception&) {
        }
    });
    EXPECT_THROW(run(), db::ConnectionLost);
    // Joined before the next statement so the killer is finished before the connection is used
    // again.
    t.join();
    EXPECT_EQ(sa.scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
}

// A server restart under an open register: the register's next read works on
// the restarted server; while the server is down the read says so clearly.
TEST(ConnectionLostTest, AServerRestartUnderAnOpenRegister) {
    // A private cluster in a temporary directory, so stopping and restarting it touches no server
    // the other tests share.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/skmrestart-XXXXXX"));
    ASSERT_TRUE(tmp.isValid());
    admin::PgCluster cluster(tmp.path());
    cluster.init(QStringLiteral("restart-pw"), /*durable=*/false);
    int port = 0;
    // Up to five ports are tried, since the free port found may be taken by someone else before
    // start binds it.
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
        const int p = admin::PgCluster::freePort();
        try {
            cluster.start(p);
            port = p;
        } catch (const std::exception&) {
        }
    }
    ASSERT_GT(port, 0);
    // Its destructor stops the cluster on every way out of the test, including ASSERT returns. It
    // swallows errors because a throwing destructor during unwinding would terminate the program.
    struct Stop {
        admin::PgCluster& c;
        ~Stop() {
            try {
                c.stop();
            } catch (const std::exception&) {
            }
        }
    } stop{cluster};

    db::ConnectionSettings s;
    s.server = QStringLiteral("127.0.0.1,%1").arg(port);
    s.user = cluster.superuser();
    s.password = QStringLiteral("restart-pw");
    s.database = QStringLiteral("postgres");
    s.connectTimeoutSeconds = 5;
    db::Connection c;
    c.open(s);
    db::Dataset reg(&c, QStringLiteral("SELECT g AS n FROM generate_series(1, 3) g"));
    reg.open();
    ASSERT_EQ(reg.rowCount(), 3);

    // The server goes away while the dataset is still open on the old session.
    cluster.stop();
    try {
        reg.reopen();
        FAIL() << "no error while the server is down";
    } catch (const db::ConnectionLost& e) {
        EXPECT_EQ(e.text(), db::ConnectionLost::message());
    }
    // The port may stay busy for a moment after the stop.
    for (int attempt = 1;; ++attempt) {
        try {
            cluster.start(port);
            break;
        } catch (const std::exception&) {
            if (attempt >= 20)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    EXPECT_NO_THROW(reg.reopen());
    EXPECT_EQ(reg.rowCount(), 3);
    // At least one reconnect is required; the exact count is left open, since the failed read
    // while the server was down comes first.
    EXPECT_GE(c.reconnectCount(), 1);
}

} // namespace
