// Rows are read from libpq's own result for the common column types; each value must be what
// Qt's driver gives (numerics then made exact), null, type and all.
#include "db/Dataset.h"
#include "db/Decimal.h"
#include "db/TextPool.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <gtest/gtest.h>

using db::Dataset;

namespace {

skmtest::TestDatabase& database() {
    static skmtest::TestDatabase tdb;
    return tdb;
}

// Row values as the driver converts them: numerics exact from its text, dates as the start of
// their day, nulls untyped.
QVector<QVariant> throughDriver(const QSqlQuery& q, const QVector<db::FieldDef>& defs) {
    QVector<QVariant> row;
    for (int i = 0; i < defs.size(); ++i) {
        const QVariant v = q.value(i);
        if (v.isNull())
            row << QVariant();
        else if (defs[i].type == db::FieldType::Decimal)
            row << QVariant::fromValue(db::Decimal::fromString(v.toString()));
        else if (v.metaType().id() == QMetaType::QDate)
            row << QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        else
            row << v;
    }
    return row;
}

const char* const kMixed =
    "SELECT CAST(g % 2 = 0 AS boolean) AS b, CAST(g AS smallint) AS i2, g * -1000 AS i4, "
    "CAST(g AS bigint) * 10000000000 AS i8, 'Å ' || g || ' ''q'' ✓' AS t, "
    "CAST('v' || g AS varchar(20)) AS v, CAST('p' AS char(4)) AS p, "
    "CAST(g AS numeric(32, 8)) / 7 AS n, CAST('-12345678901234567.5' AS numeric) AS big, "
    "CAST(g AS numeric) AS whole, 1.5::float8 AS f, TIMESTAMP '2026-01-02 03:04:05.678' AS ts, "
    "DATE '2026-02-03' AS d, CASE WHEN g = 2 THEN NULL ELSE 'x' END AS maybe, "
    "CAST(NULL AS numeric) AS nn, CAST(NULL AS integer) AS ni, CAST(NULL AS boolean) AS nb "
    "FROM generate_series(1, 3) AS g ORDER BY g";

} // namespace

// Every value as the driver gives it, type and all, read the way every query is read
// (forward only, numerics at high precision).
TEST(RowReading, ValuesAreTheDriversForEveryColumnType) {
    QSqlQuery q = database().sa().exec(QString::fromUtf8(kMixed));
    const QVector<db::FieldDef> defs = Dataset::resultFields(q.record());
    db::TextPool texts(defs.size()); // the same texts (p, maybe) come again on every row
    int rows = 0;
    while (q.next()) {
        // the driver hands out libpq's result, so the values below come from it
        EXPECT_STREQ(q.result()->handle().typeName(), "pg_result*");
        const QVector<QVariant> got = Dataset::readRow(q, defs);
        const QVector<QVariant> pooled = Dataset::readRow(q, defs, &texts);
        const QVector<QVariant> expected = throughDriver(q, defs);
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_EQ(pooled.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].metaType(), expected[i].metaType())
                << defs[i].name.toStdString() << " row " << rows;
            EXPECT_EQ(got[i], expected[i]) << defs[i].name.toStdString() << " row " << rows;
            EXPECT_EQ(pooled[i].metaType(), expected[i].metaType())
                << defs[i].name.toStdString() << " pooled, row " << rows;
            EXPECT_EQ(pooled[i], expected[i])
                << defs[i].name.toStdString() << " pooled, row " << rows;
        }
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}
