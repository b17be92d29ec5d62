/*
 * Exercises procChangePassword the way the password dialog calls it: as sa through a StoredProc,
 * with scrambled current and new passwords, checking the result directly in admUser. Each test
 * gets a fresh TestDatabase, and SetUp adds an active and an inactive user sharing one scrambled
 * password. A success must leave a bcrypt hash that FunPasswordMatches accepts for the new
 * password, and must fill the Modify audit columns. Each refusal (codes 01, 02, 03) must leave
 * both users' stored values and every ModifyTime untouched. Five wrong current passwords lock the
 * code with 04 for both the change and procLogin.
 */
#include "app/TSecurity.h"
#include "db/StoredProc.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using skmtest::TestDatabase;

namespace {

// Passwords are sent to the procedure and stored in this scrambled form.
QString scramble(const QString& plain) {
    return TSecurity(TSecurity::DefaultMultiplier, TSecurity::DefaultIncrement)
        .Scramble(plain, TSecurity::PasswordKey);
}

class ChangePasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both users get the same scrambled password, and lama is inactive, so a refusal case can
        // show that the right password still fails for it.
        db.exec(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, IsActive) "
                               "VALUES ('budi', 'Budi Santoso', :p, true), "
                               "('lama', 'Pegawai Lama', :p, false)"),
                {{QStringLiteral("p"), scramble(QStringLiteral("rahasia"))}});
    }

    // Called the way the password dialog calls it: through a StoredProc as sa.
    db::Hasil change(const QString& user, const QString& current, const QString& next) {
        // Every parameter is text; Hasil is the 255-character output that hasil() reads back.
        // EntryFrom and EntryBy end up in ModifyFrom and ModifyBy, as the first test checks.
        db::StoredProc sp(&db.sa(), QStringLiteral("procChangePassword"));
        sp.declare(QStringLiteral("EntryFrom"), db::FieldType::Text)
            .declare(QStringLiteral("EntryBy"), db::FieldType::Text)
            .declare(QStringLiteral("UserCode"), db::FieldType::Text)
            .declare(QStringLiteral("UserPassword"), db::FieldType::Text)
            .declare(QStringLiteral("UserpasswordNew"), db::FieldType::Text)
            .declare(QStringLiteral("Hasil"), db::FieldType::Text, db::ParamDirection::Output, 255);
        sp.setParam(QStringLiteral("EntryFrom"), QStringLiteral("SITE-PC-01"));
        sp.setParam(QStringLiteral("EntryBy"), QStringLiteral("Budi Santoso"));
        sp.setParam(QStringLiteral("UserCode"), user);
        sp.setParam(QStringLiteral("UserPassword"), scramble(current));
        sp.setParam(QStringLiteral("UserpasswordNew"), scramble(next));
        sp.execute();
        return sp.hasil();
    }

    // Whether plain is the user's password now (the stored hash matches it).
    bool matches(const QString& user, const QString& plain) {
        // Lets the database's FunPasswordMatches compare the scrambled plain text with the stored
        // hash, so the tests never compute a hash themselves.
        return db
            .scalar(QStringLiteral("SELECT FunPasswordMatches(CAST(:p AS varchar), UserPassword) "
                                   "FROM admUser WHERE UserCode = :u"),
                    {{QStringLiteral("u"), user}, {QStringLiteral("p"), scramble(plain)}})
            .toBool();
    }

    // The raw stored value, compared before and after a refusal to prove nothing was rewritten.
    QString stored(const QString& user) {
        return db
            .scalar(QStringLiteral("SELECT UserPassword FROM admUser WHERE UserCode = :u"),
                    {{QStringLiteral("u"), user}})
            .toString();
    }

    TestDatabase db;
};

TEST_F(ChangePasswordTest, StoresNewScrambledPasswordAndAudit) {
    const db::Hasil h =
        change(QStringLiteral("budi"), QStringLiteral("rahasia"), QStringLiteral("Baru#2024"));
    EXPECT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(h.message(), QStringLiteral("Password telah berhasil diubah."));
    EXPECT_TRUE(matches(QStringLiteral("budi"), QStringLiteral("Baru#2024")));
    EXPECT_FALSE(matches(QStringLiteral("budi"), QStringLiteral("rahasia")));
    EXPECT_TRUE(stored(QStringLiteral("budi")).startsWith(QLatin1String("$2a$")));
    // The audit columns are read through the owner connection; ModifyTime only has to be set.
    QSqlQuery q = db.owner().exec(QStringLiteral("SELECT ModifyBy, ModifyFrom, ModifyTime IS NOT "
                                                 "NULL FROM admUser WHERE UserCode = 'budi'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Budi Santoso"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("SITE-PC-01"));
    EXPECT_TRUE(q.value(2).toBool());
    // The new password is now the current one; the old one no longer works.
    EXPECT_FALSE(
        change(QStringLiteral("budi"), QStringLiteral("rahasia"), QStringLiteral("x")).ok());
    EXPECT_TRUE(
        change(QStringLiteral("budi"), QStringLiteral("Baru#2024"), QStringLiteral("x")).ok());
}

TEST_F(ChangePasswordTest, FiftyCharacterPasswordIsStoredWhole) {
    const QString longPassword(50, u'k');
    // Scrambling doubles the length: 50 characters become 100, the longest new password these
    // tests accept, while 51 becomes 102 and is refused with 02.
    ASSERT_EQ(scramble(longPassword).size(), 100);
    EXPECT_TRUE(change(QStringLiteral("budi"), QStringLiteral("rahasia"), longPassword).ok());
    EXPECT_TRUE(matches(QStringLiteral("budi"), longPassword));
    // Blowfish reads 72 bytes; the whole password counts all the same.
    EXPECT_FALSE(matches(QStringLiteral("budi"), QString(49, u'k') + u'x'));
}

TEST_F(ChangePasswordTest, ACodeWithCapitalsIsMatchedCaseInsensitively) {
    // The code is stored with a capital but sent in lower case, as the log-in box sends it.
    db.exec(QStringLiteral("UPDATE admUser SET UserCode = 'Budi' WHERE UserCode = 'budi'"));
    EXPECT_TRUE(
        change(QStringLiteral("budi"), QStringLiteral("rahasia"), QStringLiteral("baru")).ok());
    EXPECT_TRUE(matches(QStringLiteral("Budi"), QStringLiteral("baru")));
}

// One refused change: the user, the current password, the length of the new password, and the
// Hasil code expected.
struct Refusal {
    const char* user;
    const char* current;
    int newLength; // characters of the new plain password; 0 = empty
    const char* code;
};

// Names each parameterised case by user and code in gtest's output instead of printing raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.user << "/" << r.code;
}

class ChangePasswordRefusalTest : public ChangePasswordTest,
                                  public ::testing::WithParamInterface<Refusal> {};

TEST_P(ChangePasswordRefusalTest, RefusesAndChangesNothing) {
    const Refusal& r = GetParam();
    const QString before = stored(QStringLiteral("budi"));
    const QString beforeInactive = stored(QStringLiteral("lama"));
    const db::Hasil h = change(QString::fromLatin1(r.user), QString::fromLatin1(r.current),
                               QString(r.newLength, u'n'));
    EXPECT_FALSE(h.ok());
    EXPECT_EQ(h.code().toStdString(), r.code);
    EXPECT_FALSE(h.message().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("budi")), before);
    EXPECT_EQ(stored(QStringLiteral("lama")), beforeInactive);
    // No ModifyTime on any row means the refusal wrote no audit data for any user.
    EXPECT_TRUE(
        db.scalar(QStringLiteral("SELECT bool_and(ModifyTime IS NULL) FROM admUser")).toBool());
}

const Refusal kRefusals[] = {
    {"budi", "salah", 8, "01"},       // wrong current password
    {"budi", "", 8, "01"},            // no current password
    {"tidakada", "rahasia", 8, "01"}, // unknown user
    {"lama", "rahasia", 8, "01"},     // inactive user
    {"BUDI", "salah", 8, "01"},       // code in another case, wrong password
    {"budi", "rahasia", 51, "02"},    // scrambles to 102 characters
    {"budi", "rahasia", 0, "03"},     // empty new password
};

// Runs RefusesAndChangesNothing once for each row of kRefusals.
INSTANTIATE_TEST_SUITE_P(Cases, ChangePasswordRefusalTest, ::testing::ValuesIn(kRefusals));

TEST_F(ChangePasswordTest, WrongPasswordMessage) {
    const db::Hasil h =
        change(QStringLiteral("budi"), QStringLiteral("salah"), QStringLiteral("x"));
    // The full Hasil text is the code, a dash and the message.
    EXPECT_EQ(h.text(), QStringLiteral("01- Password lama tidak sesuai."));
}

} // namespace

namespace {

// Guessing the current password through the change is throttled like the log-in.
TEST_F(ChangePasswordTest, RepeatedWrongCurrentPasswordsLockTheCode) {
    // Each of the five wrong guesses is refused as a plain wrong password, 01.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(
            change(QStringLiteral("budi"), QStringLiteral("tebak"), QStringLiteral("x")).code(),
            QStringLiteral("01"));
    // The sixth try, now with the right password, is refused with 04, and the message names the
    // time the lock ends.
    const db::Hasil locked =
        change(QStringLiteral("budi"), QStringLiteral("rahasia"), QStringLiteral("x"));
    EXPECT_EQ(locked.code(), QStringLiteral("04"));
    EXPECT_TRUE(locked.message().startsWith(
        QLatin1String("Terlalu banyak percobaan yang gagal. Coba lagi setelah pukul ")))
        << locked.text().toStdString();
    // The refused change left the password as it was.
    EXPECT_TRUE(matches(QStringLiteral("budi"), QStringLiteral("rahasia")));
    // The log-in of that code is locked too.
    QSqlQuery q = db.sa().exec(QStringLiteral("SELECT Hasil FROM procLogin('budi', :p, 'SYS-001')"),
                               {{QStringLiteral("p"), scramble(QStringLiteral("rahasia"))}});
    ASSERT_TRUE(q.next());
    // procLogin for the same code answers with 02 while the lock holds.
    EXPECT_TRUE(q.value(0).toString().startsWith(QLatin1String("02")));
}

} // namespace
