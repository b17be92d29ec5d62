// The register's background read: the first work orders whole, then the rest joined on the
// client from its parts (lines, headers, budget items, project).

#include "db/Dataset.h"
#include "db/TransactionGuard.h"
#include "server/WorkOrderTestFixture.h"
#include "support/DatasetRows.h"
#include "workorders/TDMSPK.h"

#include <algorithm>

namespace wotest {
namespace {

class RegisterReaderTest : public WorkOrderTest {
protected:
    QStringList ordered(QDate begin, QDate end) {
        db::Dataset ds;
        openRegister(ds, project, begin, end);
        m_fields.clear();
        for (int f = 0; f < ds.fieldCount(); ++f)
            m_fields << ds.field(f);
        return rows(ds);
    }
    static QStringList rows(const db::Dataset& ds) {
        QStringList out = skmtest::rowTexts(ds);
        std::sort(out.begin(), out.end());
        return out;
    }
    static QStringList names(const QVector<db::FieldDef>& defs) {
        QStringList out;
        for (const db::FieldDef& f : defs)
            out << QStringLiteral("%1 %2 %3").arg(f.name.toLower()).arg(int(f.type)).arg(f.scale);
        return out;
    }
    QVector<db::FieldDef> m_fields;
};

using skmtest::CollectingSink;

// Exactly the function's rows, fields and values: the header, budget-item and project
// columns on every line, an empty work order's row, payments summed, other periods left out.
TEST_F(RegisterReaderTest, GivesTheFunctionsRows) {
    for (int i = 1; i <= 30; ++i)
        workOrder(QStringLiteral("SPK-%1").arg(31 - i, 2, 10, QLatin1Char('0')),
                  {{itemVolume, i % 3 == 0 ? "1" : "0.5"}, {itemNoFlag, "2"}});
    ASSERT_TRUE(insert("SPK-00").ok()); // no lines, among the first
    ASSERT_TRUE(insert("SPK-ZZ").ok()); // no lines, among the rest
    ASSERT_TRUE(insert("SPK-LATER", QDateTime(QDate(2025, 3, 10), QTime(0, 0))).ok());
    // a payment on a line among the rest
    db.exec("INSERT INTO mstProjectSPKPaymentBatch (ReceiptCode, ProjectID, CompanyID) VALUES "
            "('KW-1', :p, :f)",
            {{"p", project}, {"f", firm}});
    db.exec("INSERT INTO mstProjectSPKPayment (ReceiptCode, SPKCode, PaymentIndex, StatusID) "
            "VALUES ('KW-1', 'SPK-27', 1, 2)");
    db.exec("INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, "
            "SPKDIndex, PaymentQuantity) VALUES ('KW-1', 'SPK-27', 1, 1, 0.25)");

    const QStringList expected = ordered(QDate(2025, 3, 3), QDate(2025, 3, 9));
    ASSERT_EQ(expected.size(), 62);
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](const QString& r) {
        return r.startsWith(u"SPK-27|") && r.contains(u"|0.25");
    }));

    CollectingSink sink;
    db::TransactionGuard tx(db.sa());
    workorders::TDMSPK::registerReader()(
        db.sa(),
        {{"ProjectID", project},
         {"PeriodBegin", QDateTime(QDate(2025, 3, 3), QTime(0, 0))},
         {"PeriodEnd", QDateTime(QDate(2025, 3, 9), QTime(23, 59))}},
        sink);
    EXPECT_EQ(names(sink.fields()), names(m_fields));
    // the first 10 work orders by foreman and number (the empty one first) are shown
    // before the rest is read
    EXPECT_EQ(sink.flushedAt, QList<int>{1 + 9 * 2});
    db::Dataset read;
    read.loadRows(sink.fields(), std::move(sink.rows));
    EXPECT_EQ(rows(read), expected);
}

// A cancel stops the reader between rows; what it made stays.
TEST_F(RegisterReaderTest, StopsWhenCancelled) {
    for (int i = 1; i <= 15; ++i)
        workOrder(QStringLiteral("SPK-%1").arg(i, 2, 10, QLatin1Char('0')), {{itemVolume, "1"}});
    CollectingSink sink;
    sink.cancelAfter = 12;
    db::TransactionGuard tx(db.sa());
    workorders::TDMSPK::registerReader()(
        db.sa(),
        {{"ProjectID", project},
         {"PeriodBegin", QDateTime(QDate(2025, 3, 3), QTime(0, 0))},
         {"PeriodEnd", QDateTime(QDate(2025, 3, 9), QTime(0, 0))}},
        sink);
    EXPECT_EQ(sink.rows.size(), 12u);
}

} // namespace
} // namespace wotest
