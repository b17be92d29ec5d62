// procLogin: the log-in check on the server, its answers and the throttle of
// failed log-ins.

#include "app/TSecurity.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using skmtest::TestDatabase;

namespace {

// Applies TSecurity with its default multiplier and increment and the password key. The tests send
// this scrambled text both when creating users and when logging in, and the last test shows that
// the stored column never holds it as is.
QString scramble(const QString& plain) {
    return TSecurity(TSecurity::DefaultMultiplier, TSecurity::DefaultIncrement)
        .Scramble(plain, TSecurity::PasswordKey);
}

class LoginServerTest : public ::testing::Test {
protected:
    // One policy grants SYS-001 and SIT-SPK-001 only. All three users share the password; 'Andi.K'
    // is stored with capitals and 'lama' is inactive.
    void SetUp() override {
        const int policy = db.scalar(QStringLiteral("INSERT INTO admPolicy (PolicyName) "
                                                    "VALUES ('p-site') RETURNING PolicyID"))
                               .toInt();
        db.exec(QStringLiteral("INSERT INTO admPolicyDetail (PolicyID, mdID) SELECT :p, mdID "
                               "FROM admModuleDetail WHERE mdCode IN ('SYS-001', 'SIT-SPK-001')"),
                {{QStringLiteral("p"), policy}});
        db.exec(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, PolicyID, "
                               "IsActive) VALUES ('budi', 'Budi Santoso', :pw, :p, true), "
                               "('Andi.K', 'Andi Kurnia', :pw, :p, true), "
                               "('lama', 'Pegawai Lama', :pw, :p, false)"),
                {{QStringLiteral("pw"), scramble(QStringLiteral("rahasia"))},
                 {QStringLiteral("p"), policy}});
    }

    // Holds one row of procLogin's answer. It is left at its defaults, with empty texts and userID
    // 0, when no row came back.
    struct Answer {
        QString hasil, userCode, userName;
        int userID = 0;
        // Gives the two-digit result code, e.g. "00" from "00- Login berhasil.".
        QString code() const { return hasil.left(2); }
    };
    // As the log-in dialog asks: as sa, the password scrambled.
    Answer login(const QString& code, const QString& password,
                 const QString& module = QStringLiteral("SYS-001")) {
        // The values are bound rather than spliced into the text, which the Injection case relies
        // on; the casts give them a definite type so the call to procLogin resolves.
        QSqlQuery q = db.sa().exec(
            QStringLiteral("SELECT Hasil, UserCodeOUT, UserName, UserID FROM procLogin("
                           "CAST(:c AS varchar), CAST(:p AS varchar), CAST(:m AS varchar))"),
            {{QStringLiteral("c"), code},
             {QStringLiteral("p"), scramble(password)},
             {QStringLiteral("m"), module}});
        Answer a;
        if (q.next())
            a = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                 q.value(3).toInt()};
        return a;
    }
    // Each try uses the wrong password "salah" and must be refused with 01. A failing ASSERT
    // returns only from this helper, so the calling test goes on.
    void fail(const QString& code, int times) {
        for (int i = 0; i < times; ++i)
            ASSERT_EQ(login(code, QStringLiteral("salah")).code(), QStringLiteral("01"));
    }
    // Returns the failure count kept for a code, or 0 when the code has no row.
    int failures(const QString& code) {
        return db
            .scalar(QStringLiteral("SELECT coalesce(max(FailedCount), 0) FROM admLoginAttempt "
                                   "WHERE UserCode = :c"),
                    {{QStringLiteral("c"), code}})
            .toInt();
    }
    TestDatabase db;
};

// One parameter row: the test name, the typed code, the plain password, the module, the full
// expected Hasil, and the expected UserCodeOUT, which is empty when the login is refused.
struct Case {
    const char* name;
    const char* code;
    const char* password;
    const char* module;
    const char* answer;
    const char* userCode;
};

class LoginAnswerTest : public LoginServerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LoginAnswerTest, Answers) {
    const Case& c = GetParam();
    const Answer a = login(QString::fromLatin1(c.code), QString::fromLatin1(c.password),
                           QString::fromLatin1(c.module));
    EXPECT_EQ(a.hasil.toStdString(), c.answer);
    EXPECT_EQ(a.userCode.toStdString(), c.userCode);
    // A positive UserID comes back exactly when the answer is 00.
    EXPECT_EQ(a.userID > 0, a.code() == QLatin1String("00"));
}

const char* const kOk = "00- Login berhasil.";
const char* const kRefused = "01- Anda tidak memiliki izin untuk login.";

// The lambda names each instance after Case::name, so the names must stay unique and be made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginAnswerTest,
    ::testing::Values(Case{"Exact", "budi", "rahasia", "SYS-001", kOk, "budi"},
                      Case{"OtherModuleGranted", "budi", "rahasia", "SIT-SPK-001", kOk, "budi"},
                      Case{"StoredWithCapitals", "andi.k", "rahasia", "SYS-001", kOk, "Andi.K"},
                      Case{"TypedWithCapitals", "BUDI", "rahasia", "SYS-001", kOk, "budi"},
                      Case{"WrongPassword", "budi", "Rahasia", "SYS-001", kRefused, ""},
                      Case{"EmptyPassword", "budi", "", "SYS-001", kRefused, ""},
                      Case{"Inactive", "lama", "rahasia", "SYS-001", kRefused, ""},
                      Case{"Unknown", "nobody", "rahasia", "SYS-001", kRefused, ""},
                      Case{"ModuleNotGranted", "budi", "rahasia", "SIT-PC-001", kRefused, ""},
                      Case{"UnknownModule", "budi", "rahasia", "", kRefused, ""},
                      Case{"Injection", "budi' OR '1'='1", "x' OR '1'='1", "SYS-001", kRefused,
                           ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginServerTest, UserNameAndCodeComeBackForTheSession) {
    const Answer a = login(QStringLiteral("budi"), QStringLiteral("rahasia"));
    EXPECT_EQ(a.userName, QStringLiteral("Budi Santoso"));
    EXPECT_EQ(
        a.userID,
        db.scalar(QStringLiteral("SELECT UserID FROM admUser WHERE UserCode = 'budi'")).toInt());
}

TEST_F(LoginServerTest, FiveFailuresLockTheCodeForFifteenMinutes) {
    // Trace with the default settings: four failures give a count of 4, and the fifth, typed as
    // BUDI, counts against the same code and locks it.
    fail(QStringLiteral("budi"), 4);
    EXPECT_EQ(failures(QStringLiteral("budi")), 4);
    fail(QStringLiteral("BUDI"), 1); // the same code in another case
    // Locked: even the right password is refused, with its own message.
    const Answer locked = login(QStringLiteral("budi"), QStringLiteral("rahasia"));
    EXPECT_EQ(locked.code(), QStringLiteral("02"));
    EXPECT_TRUE(locked.hasil.startsWith(
        QLatin1String("02- Terlalu banyak login yang gagal. Coba lagi setelah pukul ")))
        << locked.hasil.toStdString();
    EXPECT_EQ(locked.userID, 0);
    // The lock time, formatted as the message prints it, must end the 02 answer.
    const QString until =
        db.scalar(QStringLiteral("SELECT to_char(LockedUntil, 'HH24:MI') FROM admLoginAttempt "
                                 "WHERE UserCode = 'budi'"))
            .toString();
    EXPECT_TRUE(locked.hasil.endsWith(until + u'.')) << locked.hasil.toStdString();
    // The lock lasts 15 minutes from the last failure.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LockedUntil - LastFailedTime FROM admLoginAttempt "
                                       "WHERE UserCode = 'budi'"))
                  .toString(),
              QStringLiteral("00:15:00"));
    // Other codes are not affected.
    EXPECT_EQ(login(QStringLiteral("andi.k"), QStringLiteral("rahasia")).code(),
              QStringLiteral("00"));

    // Fifteen minutes later the lock is released; the right password logs in and
    // clears the count.
    db.exec(QStringLiteral("UPDATE admLoginAttempt SET LockedUntil = localtimestamp - "
                           "interval '1 second' WHERE UserCode = 'budi'"));
    // With LockedUntil a second in the past, the right password logs in and the count drops to 0.
    EXPECT_EQ(login(QStringLiteral("budi"), QStringLiteral("rahasia")).code(),
              QStringLiteral("00"));
    EXPECT_EQ(failures(QStringLiteral("budi")), 0);
}

TEST_F(LoginServerTest, ASuccessResetsTheCountAndOldFailuresExpire) {
    fail(QStringLiteral("budi"), 4);
    EXPECT_EQ(login(QStringLiteral("budi"), QStringLiteral("rahasia")).code(),
              QStringLiteral("00"));
    // Because the success reset the count, four more failures give 4 rather than 8.
    fail(QStringLiteral("budi"), 4);
    EXPECT_EQ(failures(QStringLiteral("budi")), 4);
    // Failures older than the window start a new count.
    db.exec(QStringLiteral("UPDATE admLoginAttempt SET FirstFailedTime = localtimestamp - "
                           "interval '16 minutes' WHERE UserCode = 'budi'"));
    // With the first failure 16 minutes back, outside the 15-minute window, this failure starts a
    // new count of 1 instead of locking at 5.
    fail(QStringLiteral("budi"), 1);
    EXPECT_EQ(failures(QStringLiteral("budi")), 1);
    EXPECT_EQ(login(QStringLiteral("budi"), QStringLiteral("rahasia")).code(),
              QStringLiteral("00"));
}

TEST_F(LoginServerTest, UnknownCodesAreThrottledAndModuleRefusalsAreNotCounted) {
    // tamu matches no user, yet its failures are counted and locked like those of a real code.
    fail(QStringLiteral("tamu"), 5);
    EXPECT_EQ(login(QStringLiteral("tamu"), QStringLiteral("x")).code(), QStringLiteral("02"));
    // The right password for a module outside budi's policy is refused with 01 six times, more
    // than the limit, and none of these counts as a failure.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(
            login(QStringLiteral("budi"), QStringLiteral("rahasia"), QStringLiteral("SIT-PC-001"))
                .code(),
            QStringLiteral("01"));
    // No failure was counted for budi, so the right password still logs in.
    EXPECT_EQ(failures(QStringLiteral("budi")), 0);
    EXPECT_EQ(login(QStringLiteral("budi"), QStringLiteral("rahasia")).code(),
              QStringLiteral("00"));
}

TEST_F(LoginServerTest, TheFiguresComeFromTheSettings) {
    // With LoginMaxFailures at 2 and LoginLockMinutes at 60, two failures lock the code and the
    // lock lasts 01:00:00.
    db.exec(QStringLiteral("UPDATE admSetting SET SettingValue = '2' "
                           "WHERE SettingKey = 'LoginMaxFailures'"));
    db.exec(QStringLiteral("UPDATE admSetting SET SettingValue = '60' "
                           "WHERE SettingKey = 'LoginLockMinutes'"));
    fail(QStringLiteral("budi"), 2);
    EXPECT_EQ(login(QStringLiteral("budi"), QStringLiteral("rahasia")).code(),
              QStringLiteral("02"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LockedUntil - LastFailedTime FROM admLoginAttempt "
                                       "WHERE UserCode = 'budi'"))
                  .toString(),
              QStringLiteral("01:00:00"));
}

TEST_F(LoginServerTest, StoredPasswordsAreSaltedHashes) {
    // The same password of two users gives two different hashes.
    QSqlQuery q = db.owner().exec(
        QStringLiteral(
            "SELECT count(DISTINCT UserPassword), bool_and(UserPassword LIKE '$2a$08$%'), "
            "bool_and(UserPassword NOT LIKE '%' || :s || '%') FROM admUser"),
        {{QStringLiteral("s"), scramble(QStringLiteral("rahasia"))}});
    ASSERT_TRUE(q.next());
    // Three users share one password, so three distinct stored values show that each hash is
    // salted.
    EXPECT_EQ(q.value(0).toInt(), 3);
    // Every value carries the same hash prefix, and none contains the scrambled text bound as :s.
    EXPECT_TRUE(q.value(1).toBool());
    EXPECT_TRUE(q.value(2).toBool());
}

} // namespace
