// Fuzzing of the readers that take files from outside the program: db.conf and
// report templates. Random, truncated and mangled inputs (bytes outside Latin-1,
// NUL bytes, very long lines) must give a clear answer, never a crash or a hang.
// Inputs that once found a fault are kept under tests/fixtures/fuzz/.

#include "app/ConfigReader.h"
#include "app/SessionContext.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kMissing = QStringLiteral("File configuration doesn't exist.,\r\r\nPlease contact "
                                        "your system administrator.");
const QString kCorrupt = QStringLiteral("File configuration is corrupt,\r\r\nPlease contact your "
                                        "system administrator.");

QByteArray validConf() {
    // Entries scrambled with the db.conf keys: sa / rahasia / SKMRPusat.
    return QByteArrayLiteral("[Configuration]\r\n01=127.0.0.1,5544\r\n02=65EC\r\n"
                             "03=791152C6A7C156\r\n04=4B145B449108DF38E6\r\n05=1\r\n");
}

QByteArray mutate(QByteArray data, QRandomGenerator& rng) {
    switch (rng.bounded(6)) {
    case 0: // truncate
        return data.left(rng.bounded(data.size() + 1));
    case 1: // flip bytes, also to values outside Latin-1's printable range and NUL
        for (int i = 0, n = 1 + rng.bounded(8); i < n && !data.isEmpty(); ++i)
            data[rng.bounded(data.size())] = char(rng.bounded(256));
        return data;
    case 2: { // insert a very long run
        const int at = rng.bounded(data.size() + 1);
        return data.left(at) + QByteArray(100000 + rng.bounded(200000), char(rng.bounded(256))) +
               data.mid(at);
    }
    case 3: { // invalid UTF-8 and Latin-1 high bytes
        const int at = rng.bounded(data.size() + 1);
        return data.left(at) + QByteArrayLiteral("\xC3\x28\xFF\xFE\x80\xE2\x82") + data.mid(at);
    }
    case 4: { // duplicate a slice
        const int a = rng.bounded(data.size() + 1);
        const int b = rng.bounded(data.size() + 1);
        return data + data.mid(qMin(a, b), qAbs(a - b));
    }
    default: { // random bytes
        QByteArray r(rng.bounded(2000), '\0');
        for (char& c : r)
            c = char(rng.bounded(256));
        return r;
    }
    }
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

// The reader's whole contract: true with every required entry filled, or false
// with one of its two messages.
void expectClearAnswer(const QString& path, const std::string& what) {
    SessionContext.reset();
    const bool ok = ConfigReader::ReadConfiguration(path);
    if (ok) {
        EXPECT_FALSE(SessionContext.ServerName.isEmpty()) << what;
        EXPECT_FALSE(SessionContext.DatabasePassword.isEmpty()) << what;
        EXPECT_FALSE(SessionContext.ConfigEntry05.isEmpty()) << what;
    } else {
        EXPECT_TRUE(SessionContext.ConfigMessage == kCorrupt ||
                    SessionContext.ConfigMessage == kMissing)
            << what << ": " << SessionContext.ConfigMessage.toStdString();
    }
}

TEST(ReaderFuzzTest, DbConfGivesAClearAnswerForAnyInput) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.conf"));
    ASSERT_TRUE(writeFile(path, validConf()));
    SessionContext.reset();
    ASSERT_TRUE(ConfigReader::ReadConfiguration(path)) << "the seed file is valid";
    EXPECT_EQ(SessionContext.DatabasePassword, QStringLiteral("rahasia"));

    QRandomGenerator rng(20261212);
    for (int i = 0; i < 400; ++i) {
        QByteArray data = validConf();
        for (int m = 0, n = 1 + rng.bounded(3); m < n; ++m)
            data = mutate(data, rng);
        ASSERT_TRUE(writeFile(path, data));
        expectClearAnswer(path, "case " + std::to_string(i));
    }
    // Every truncation of the valid file.
    for (int n = 0; n < validConf().size(); ++n) {
        ASSERT_TRUE(writeFile(path, validConf().left(n)));
        expectClearAnswer(path, "truncated at " + std::to_string(n));
    }
    SessionContext.reset();
}

TEST(ReaderFuzzTest, DbConfThatIsAFolderOrHugeIsRefusedPlainly) {
    QTemporaryDir dir;
    SessionContext.reset();
    EXPECT_FALSE(ConfigReader::ReadConfiguration(dir.path()));
    EXPECT_EQ(SessionContext.ConfigMessage, kMissing);

    // A file far bigger than any db.conf (a wrong file put in its place) is not
    // read whole into memory and counts as corrupt.
    const QString path = dir.filePath(QStringLiteral("db.conf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(validConf());
    const QByteArray block(1 << 20, 'A');
    for (int i = 0; i < 64; ++i)
        f.write(block);
    f.close();
    expectClearAnswer(path, "64 MB");
    EXPECT_FALSE(ConfigReader::ReadConfiguration(path));
    SessionContext.reset();
}

TEST(ReaderFuzzTest, KeptDbConfCasesGiveAClearAnswer) {
    const QDir fixtures(QStringLiteral(SKM_SOURCE_DIR "/tests/fixtures/fuzz"));
    for (const QString& f : fixtures.entryList({QStringLiteral("*.conf")}, QDir::Files))
        expectClearAnswer(fixtures.filePath(f), f.toStdString());
    SessionContext.reset();
}

// A template either loads or is refused with a ReportError naming the file.
void expectTemplateAnswer(const QByteArray& xml, const std::string& what) {
    try {
        const report::ReportTemplate t =
            report::ReportTemplate::parse(xml, QStringLiteral("fuzz.rpt.xml"), QDir::tempPath());
        (void)t.isNull();
    } catch (const report::ReportError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("fuzz.rpt.xml")))
            << what << ": " << e.message().toStdString();
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": unexpected " << e.what();
    }
}

TEST(ReaderFuzzTest, ReportTemplatesGiveAClearAnswerForAnyInput) {
    const QDir reports(QStringLiteral(SKM_SOURCE_DIR "/reports"));
    QList<QByteArray> seeds;
    for (const QString& f : reports.entryList({QStringLiteral("*.rpt.xml")}, QDir::Files)) {
        QFile file(reports.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seeds << file.readAll();
    }
    ASSERT_FALSE(seeds.isEmpty());
    QRandomGenerator rng(1215);
    for (int i = 0; i < 300; ++i) {
        QByteArray data = seeds[rng.bounded(seeds.size())];
        for (int m = 0, n = 1 + rng.bounded(3); m < n; ++m)
            data = mutate(data, rng);
        expectTemplateAnswer(data, "case " + std::to_string(i));
    }
    const QByteArray& first = seeds.first();
    for (int n = 0; n < first.size(); n += 1 + first.size() / 150)
        expectTemplateAnswer(first.left(n), "truncated at " + std::to_string(n));
}

TEST(ReaderFuzzTest, TemplateExpressionsGiveAClearAnswerForAnyText) {
    const QString pieces[] = {
        QStringLiteral("["),      QStringLiteral("]"),      QStringLiteral("("),
        QStringLiteral(")"),      QStringLiteral("'"),      QStringLiteral(","),
        QStringLiteral("ds.F"),   QStringLiteral("ISNULL"), QStringLiteral("FORMAT"),
        QStringLiteral("+"),      QStringLiteral("-"),      QStringLiteral("*"),
        QStringLiteral("/"),      QStringLiteral("1.5"),    QStringLiteral("<>"),
        QStringLiteral(" "),      QStringLiteral("\u00e9"), QStringLiteral("\u20ac"),
        QStringLiteral("\u0000"), QStringLiteral("UPPER"),  QStringLiteral("<Page>"),
        QStringLiteral("IIF")};
    QRandomGenerator rng(77);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        for (int n = 0, len = rng.bounded(30); n < len; ++n)
            text += pieces[rng.bounded(int(std::size(pieces)))];
        try {
            report::Expression::parse(text);
        } catch (const report::ReportError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << text.toStdString() << ": unexpected " << e.what();
        }
    }
}

// Found by the fuzzing above: an expression nested some 20000 deep overflowed the
// stack of the expression parser, so such a template crashed the program when it
// printed. Nesting is now limited; ordinary depths still parse.
TEST(ReaderFuzzTest, DeeplyNestedExpressionsAreRefusedNotACrash) {
    EXPECT_NO_THROW(report::Expression::parse(QString(50, u'(') + u'1' + QString(50, u')')));
    EXPECT_NO_THROW(report::Expression::parse(QString(50, u'-') + u'1'));
    for (const int depth : {20000, 200000}) {
        for (const QString& text :
             {QString(depth, u'(') + u'1' + QString(depth, u')'), QString(depth, u'-') + u'1',
              QString(depth, u'[') + u'1' + QString(depth, u']')}) {
            try {
                report::Expression::parse(text);
                ADD_FAILURE() << "nesting of " << depth << " accepted";
            } catch (const report::ReportError& e) {
                EXPECT_TRUE(e.message().contains(QLatin1String("nested")))
                    << e.message().toStdString();
            }
        }
    }
    QFile file(
        QStringLiteral(SKM_SOURCE_DIR "/tests/fixtures/fuzz/expression-deep-nesting.rpt.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    expectTemplateAnswer(file.readAll(), "expression-deep-nesting.rpt.xml");
}

TEST(ReaderFuzzTest, KeptTemplateCasesGiveAClearAnswer) {
    const QDir fixtures(QStringLiteral(SKM_SOURCE_DIR "/tests/fixtures/fuzz"));
    for (const QString& f : fixtures.entryList({QStringLiteral("*.rpt.xml")}, QDir::Files)) {
        QFile file(fixtures.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expectTemplateAnswer(file.readAll(), f.toStdString());
    }
}

} // namespace
