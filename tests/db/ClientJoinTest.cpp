// Rows joined on the client from a base statement and keyed lookups, through the background
// reader as the register uses it.
#include "db/ClientJoin.h"
#include "db/BackgroundQuery.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/TransactionGuard.h"
#include "support/DatasetRows.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using db::ClientJoin;
using db::Dataset;
using db::FieldDef;
using db::FieldType;

namespace {

skmtest::TestDatabase& database() {
    static skmtest::TestDatabase tdb;
    return tdb;
}

// The sink's rows as text, nulls as '-'.
QStringList text(const skmtest::CollectingSink& sink) {
    QStringList out;
    for (const auto& r : sink.rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << (v.isNull() ? QStringLiteral("-") : Dataset::toString(v));
        out << cells.join(u'|');
    }
    return out;
}

// Lines of two documents and one without a document; documents keyed by text, items by
// number; one project row for all.
const QString kLines = QStringLiteral(
    "SELECT * FROM (VALUES ('D1', 1, 10, CAST(1.50 AS numeric(10,2))), ('D1', 2, 11, 2.25), "
    "('D2', 1, 10, 3), ('D9', 1, NULL, 4)) AS t(DocCode, LineNo, ItemID, Qty) ORDER BY 1, 2");
const QString kDocs =
    QStringLiteral("SELECT * FROM (VALUES ('D1', 'First', TIMESTAMP '2026-01-02T03:04:05'), "
                   "('D2', :name, NULL), ('D3', 'Unused', NULL)) AS t(DocCode, DocName, DocDate)");
const QString kItems =
    QStringLiteral("SELECT * FROM (VALUES (10, 'Bata', CAST(5 AS numeric(8,3))), (11, 'Semen', 7)) "
                   "AS t(ItemID, ItemName, Price)");
const QString kProject = QStringLiteral("SELECT 'PRJ' AS ProjectCode, 'Ignored' AS NoField");

QVector<FieldDef> fields() {
    QVector<FieldDef> f;
    for (const auto& [name, type] :
         {std::pair{"ProjectCode", FieldType::Text}, std::pair{"DocCode", FieldType::Text},
          std::pair{"DocName", FieldType::Text}, std::pair{"DocDate", FieldType::DateTime},
          std::pair{"LineNo", FieldType::Integer}, std::pair{"ItemID", FieldType::Integer},
          std::pair{"ItemName", FieldType::Text}, std::pair{"Price", FieldType::Decimal},
          std::pair{"Qty", FieldType::Decimal}}) {
        FieldDef d;
        d.name = QString::fromLatin1(name);
        d.type = type;
        f << d;
    }
    return f;
}

} // namespace

// Each row gets its lookups' columns by key, whatever the key's type; a key without a match,
// or null, leaves them null; the keyless lookup's first row goes on every row; columns without
// a field are dropped; parameters reach every statement.
TEST(ClientJoin, CompletesEachRowFromItsLookups) {
    auto& tdb = database();
    skmtest::CollectingSink sink;
    ClientJoin(kLines)
        .lookup(kDocs, QStringLiteral("doccode"))
        .lookup(kItems, QStringLiteral("ItemID"))
        .lookup(kProject)
        .read(tdb.sa(), {{QStringLiteral("name"), QStringLiteral("O'Second")}}, fields(), sink);
    EXPECT_EQ(text(sink).join(u'#').toStdString(),
              QStringList({"PRJ|D1|First|2026-01-02T03:04:05.000|1|10|Bata|5|1.5",
                           "PRJ|D1|First|2026-01-02T03:04:05.000|2|11|Semen|7|2.25",
                           "PRJ|D2|O'Second|-|1|10|Bata|5|3", "PRJ|D9|-|-|1|-|-|-|4"})
                  .join(u'#')
                  .toStdString());
    // values are converted as a dataset converts them
    EXPECT_EQ(sink.rows[0][7].metaType(), QMetaType::fromType<db::Decimal>());
    EXPECT_EQ(sink.rows[0][3].metaType(), QMetaType::fromType<QDateTime>());
}

TEST(ClientJoin, RefusesAKeyThatIsNotAField) {
    skmtest::CollectingSink sink;
    ClientJoin join(kLines);
    join.lookup(kDocs, QStringLiteral("Missing"));
    EXPECT_THROW(join.read(database().sa(), {{QStringLiteral("name"), 1}}, fields(), sink),
                 db::DbError);
    EXPECT_TRUE(sink.rows.empty());
}

TEST(ClientJoin, StopsWhenCancelled) {
    skmtest::CollectingSink sink;
    sink.cancelAfter = 2;
    ClientJoin(kLines)
        .lookup(kItems, QStringLiteral("ItemID"))
        .read(database().sa(), {}, fields(), sink);
    EXPECT_EQ(sink.rows.size(), 2u);
}

// A reader of the caller's own runs on the background thread in one read-only snapshot; its
// rows reach the dataset and its failure is reported, leaving no rows half read.
TEST(ClientJoin, ReadsInTheBackgroundThroughARowReader) {
    auto& tdb = database();
    Dataset ds(&tdb.sa(), QString());
    db::BackgroundQuery loader;
    const db::RowReader reader = [](db::Connection& c, const db::ParamList& params,
                                    db::RowSink& sink) {
        sink.setFields(fields());
        ClientJoin(kLines)
            .lookup(kDocs, QStringLiteral("DocCode"))
            .read(c, params, sink.fields(), sink);
        // the transaction is read-only
        c.query(QStringLiteral("CREATE TEMP TABLE written (n integer)"));
    };
    QString failure;
    QObject::connect(&loader, &db::BackgroundQuery::failed,
                     [&](const QString& message) { failure = message; });
    loader.start(&ds, {{QStringLiteral("name"), QStringLiteral("x")}}, reader);
    ASSERT_TRUE(loader.waitForFinished());
    EXPECT_TRUE(failure.contains(QLatin1String("read-only"))) << failure.toStdString();

    failure.clear();
    loader.start(&ds, {{QStringLiteral("name"), QStringLiteral("x")}},
                 [](db::Connection& c, const db::ParamList& params, db::RowSink& sink) {
                     sink.setFields(fields());
                     ClientJoin(kLines)
                         .lookup(kDocs, QStringLiteral("DocCode"))
                         .read(c, params, sink.fields(), sink);
                 });
    ASSERT_TRUE(loader.waitForFinished());
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.value(2, u"DocName").toString(), QStringLiteral("x"));
}
