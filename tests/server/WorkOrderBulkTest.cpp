// procProjectSPKMandorDetailEntryBulk: all lines of a work order in one call,
// answering as a run of procProjectSPKMandorDetailEntry calls would, all or
// nothing.

#include "WorkOrderTestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wotest {
namespace {

// One line as the client would send it: decimals as texts.
struct Line {
    // RAP2ID of the line; cases pass fixture items or an id that no item has, such as 999999.
    int item;
    // singles() turns the same nullptr into an empty QVariant, so both paths lack the value on the
    // same line.
    const char* qty; // nullptr: JSON null
    const char* price;
    int unit = 3;
    // A non-zero length gives that many 'u' characters in json() and singles() alike; the refusal
    // cases use 257.
    int descLength = 0; // 0: a short description
};

// Each check sends one line set twice, through the bulk procedure on one work order and line by
// line on another, then compares the stored rows, the header totals and the replies.
class WorkOrderBulkTest : public WorkOrderTest {
protected:
    // Sends the whole JSON text as one parameter and returns the parsed Hasil. Mode defaults to
    // INSERT; only the refusal test passes other modes, UPDATE among them.
    db::Hasil bulk(const QString& code, const QString& json,
                   const QString& mode = QStringLiteral("INSERT")) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorDetailEntryBulk"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 100)
            .declare("Lines", FieldType::Text)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("SPKCode", code);
        p.setParam("Lines", json);
        p.execute();
        return p.hasil();
    }
    // Builds one JSON object per Line, in list order. RAP2ID and MeasurementID go in as numbers,
    // quantity and price as strings or null, and SPKDDesc is always "Ket".
    static QString json(const std::vector<Line>& lines) {
        QJsonArray a;
        for (const Line& l : lines) {
            QJsonObject o;
            o.insert("RAP2ID", l.item);
            // Must match the description singles() sends, or linesOf() would differ between the
            // two work orders for a reason outside the procedure.
            o.insert("SPKDWorkDesc", l.descLength ? QString(l.descLength, QLatin1Char('u'))
                                                  : QStringLiteral("Uraian"));
            o.insert("MeasurementID", l.unit);
            o.insert("SPKDQuantity", l.qty ? QJsonValue(QString::fromLatin1(l.qty)) : QJsonValue());
            o.insert("SPKDPriceAmount",
                     l.price ? QJsonValue(QString::fromLatin1(l.price)) : QJsonValue());
            o.insert("SPKDDesc", QStringLiteral("Ket"));
            a.append(o);
        }
        return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
    }
    // The same lines one call each, as the client sends them today; the first
    // refusal (its line number from 1) or "00".
    std::pair<int, db::Hasil> singles(const QString& code, const std::vector<Line>& lines) {
        // Incremented before the call, so the first line counts as 1, the same numbering as "Item
        // pekerjaan N" in the bulk reply.
        int n = 0;
        for (const Line& l : lines) {
            ++n;
            const db::Hasil h = line(
                code, l.item, l.qty ? dec(l.qty) : QVariant(), l.price ? dec(l.price) : QVariant(),
                l.unit, QStringLiteral("INSERT"),
                l.descLength ? QString(l.descLength, QLatin1Char('u')) : QStringLiteral("Uraian"));
            // Returns at the first refusal, so later lines are never sent, just as the bulk call
            // names only its first bad line.
            if (!h.ok())
                return {n, h};
        }
        return {0, db::Hasil(QStringLiteral("00- ok"))};
    }
    QString linesOf(const QString& code) {
        // concat_ws skips NULL columns, so a line without SPKDDesc shows one field fewer rather
        // than an empty one.
        return text("SELECT string_agg(concat_ws(':', SPKDIndex, RAP2ID, SPKDWorkDesc, "
                    "MeasurementID, SPKDQuantity, SPKDPriceAmount, SPKDDesc, EntryBy), ',' "
                    "ORDER BY SPKDIndex) FROM mstProjectSPKDetail WHERE SPKCode = :c",
                    {{"c", code}});
    }
    QString totals(const QString& code) {
        return text("SELECT concat_ws('|', SPKTotalAmount, SPKPPnAmount, SPKGrandTotalAmount) "
                    "FROM mstProjectSPK WHERE SPKCode = :c",
                    {{"c", code}});
    }
};

TEST_F(WorkOrderBulkTest, StoresTheLinesInOrderWithTheTotalsOfSingleCalls) {
    // 2.5 × 40000 = 100000, 1.333 × 1500.75 = 2000.49975, 0 × 100 = 0 and 1 × 0.01 = 0.01 sum to
    // 102000.50975, which is stored as 102000.51. A zero volume is accepted.
    const std::vector<Line> lines = {{itemVolume, "2.5", "40000"},
                                     {itemVolume, "1.333", "1500.75"},
                                     {itemNoFlag, "0", "100", 2},
                                     {itemLumpSum, "1", "0.01", 1}};
    // The bulk call fills SPK-BULK; singles() fills SPK-ONE as the reference.
    ASSERT_TRUE(insert("SPK-BULK").ok());
    ASSERT_TRUE(insert("SPK-ONE").ok());
    const db::Hasil h = bulk("SPK-BULK", json(lines));
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(h.message(), "4 item pekerjaan telah disimpan.");
    ASSERT_EQ(singles("SPK-ONE", lines).first, 0);
    EXPECT_EQ(linesOf("SPK-BULK"), linesOf("SPK-ONE"));
    // PPn stays zero because neither work order is set to charge it.
    EXPECT_EQ(totals("SPK-BULK"), "102000.51|0.00000000|102000.51000000");
    EXPECT_EQ(totals("SPK-BULK"), totals("SPK-ONE"));

    // More lines continue the numbering and the totals count the stored ones.
    ASSERT_TRUE(bulk("SPK-BULK", json({{itemVolume, "1", "1000"}})).ok());
    // The new line takes index 5 after the four stored ones; quantity shows three decimals and
    // price two.
    EXPECT_TRUE(
        linesOf("SPK-BULK")
            .endsWith(QStringLiteral(",5:%1:Uraian:3:1.000:1000.00:Ket:Penguji").arg(itemVolume)));
    EXPECT_EQ(totals("SPK-BULK"), "103000.51|0.00000000|103000.51000000");
}

TEST_F(WorkOrderBulkTest, NumbersMayBeJsonNumbersAndAnEmptyListAddsNothing) {
    ASSERT_TRUE(insert("SPK-1").ok());
    const QString numbers =
        QStringLiteral("[{\"RAP2ID\": %1, \"MeasurementID\": 3, \"SPKDQuantity\": 2.125, "
                       "\"SPKDPriceAmount\": 1000, \"SPKDWorkDesc\": \"Galian\"}]")
            .arg(itemVolume);
    ASSERT_TRUE(bulk("SPK-1", numbers).ok());
    // 2.125 keeps its three decimals and 1000 gains two. The missing SPKDDesc leaves no field
    // between the price and Penguji.
    EXPECT_EQ(linesOf("SPK-1"),
              QStringLiteral("1:%1:Galian:3:2.125:1000.00:Penguji").arg(itemVolume));
    const QString before = snapshot();
    // An empty array succeeds and must not touch anything snapshot() covers.
    const db::Hasil h = bulk("SPK-1", "[]");
    EXPECT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WorkOrderBulkTest, RefusesTheFirstLineASingleCallWouldRefuseAndWritesNothing) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int badLine;
    } const cases[] = {
        {"material item", {{itemVolume, "1", "1"}, {itemMaterial, "1", "1"}}, 2},
        {"item of another project", {{itemOther, "1", "1"}}, 1},
        {"unknown item", {{itemVolume, "1", "1"}, {itemVolume, "1", "1"}, {999999, "1", "1"}}, 3},
        {"unknown unit", {{itemVolume, "1", "1", 9999}}, 1},
        {"zero price", {{itemVolume, "1", "1"}, {itemVolume, "1", "0"}}, 2},
        {"negative price", {{itemVolume, "1", "-5"}}, 1},
        {"no price", {{itemVolume, "1", nullptr}}, 1},
        {"negative volume", {{itemVolume, "1", "1"}, {itemVolume, "-0.001", "1"}}, 2},
        {"no volume", {{itemVolume, nullptr, "1"}}, 1},
        {"description too long", {{itemVolume, "1", "1", 3, 257}}, 1},
        {"volume too large", {{itemVolume, "1000000000000000", "1"}}, 1},
        {"price too large", {{itemVolume, "1", "10000000000000000"}}, 1},
        {"one line's total too large", {{itemVolume, "999999999999", "99999999999"}}, 1},
        {"total too large only together",
         {{itemVolume, "1", "1"},
          {itemVolume, "999999999", "9999999"},
          {itemVolume, "1", "1"},
          {itemVolume, "999999999", "9999999"}},
         4},
        {"the first of two bad lines", {{itemVolume, "1", "0"}, {itemVolume, "-1", "1"}}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh work orders per case keep one case's stored lines out of the next case's totals
        // and numbering.
        const QString bulkCode = QStringLiteral("SPK-B%1").arg(++n);
        const QString oneCode = QStringLiteral("SPK-O%1").arg(n);
        ASSERT_TRUE(insert(bulkCode).ok());
        ASSERT_TRUE(insert(oneCode).ok());
        const auto [badLine, single] = singles(oneCode, c.lines);
        // Checked first, so a change in the single-call rules fails here instead of looking like a
        // bulk mismatch.
        ASSERT_EQ(badLine, c.badLine) << single.text().toStdString();

        const QString before = snapshot();
        const db::Hasil h = bulk(bulkCode, json(c.lines));
        EXPECT_EQ(h.code(), single.code()) << h.text().toStdString();
        // The bulk reply keeps the single call's code and prefixes its message with the line
        // number.
        EXPECT_EQ(h.message(),
                  QStringLiteral("Item pekerjaan %1: %2").arg(badLine).arg(single.message()));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(WorkOrderBulkTest, PPnRateMissingIsRefusedAtTheFirstGoodLine) {
    // Both work orders charge PPn; then the rate setting is deleted.
    for (const char* code : {"SPK-B", "SPK-O"}) {
        ASSERT_TRUE(insert(code).ok());
        db.exec("UPDATE mstProjectSPK SET SPKPPn = true WHERE SPKCode = :c",
                {{"c", QString::fromLatin1(code)}});
    }
    db.exec("DELETE FROM admSetting WHERE SettingKey = 'PPnPercentage'");
    for (const std::vector<Line>& lines :
         {std::vector<Line>{{itemVolume, "1", "1"}}, std::vector<Line>{{itemVolume, "1", "0"}}}) {
        const auto [badLine, single] = singles("SPK-O", lines);
        ASSERT_EQ(badLine, 1);
        const QString before = snapshot();
        const db::Hasil h = bulk("SPK-B", json(lines));
        // Hasil text is the code, "- " and the message, so this compares both at once.
        EXPECT_EQ(h.text(),
                  QStringLiteral("%1- Item pekerjaan 1: %2").arg(single.code(), single.message()));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(WorkOrderBulkTest, RefusalsOfTheCallAndOfUnreadableLines) {
    // SPK-S is made with the extra argument 11 and serves as the submitted work order below.
    workOrder("SPK-1", {{itemVolume, "1"}});
    workOrder("SPK-S", {{itemVolume, "1"}}, 11);
    const QString good = json({{itemVolume, "1", "1"}});
    struct Case {
        const char* name;
        const char* mode;
        const char* code;
        QString lines;
        const char* expectedCode;
        const char* messageStart;
    } const cases[] = {
        {"unknown mode", "REPLACE", "SPK-1", good, "01", "Mode entry"},
        {"unknown work order", "INSERT", "SPK-X", good, "08", "SPK SPK-X"},
        {"submitted work order", "UPDATE", "SPK-S", good, "09", "SPK SPK-S"},
        {"not an array", "INSERT", "SPK-1", "{\"RAP2ID\": 1}", "23", "Daftar item"},
        {"JSON null", "INSERT", "SPK-1", "null", "23", "Daftar item"},
        {"a line that is not an object", "INSERT", "SPK-1",
         "[" + good.mid(1, good.size() - 2) + ", 5]", "23", "Item pekerjaan 2: data tidak valid"},
        {"a volume that is not a number", "INSERT", "SPK-1",
         QStringLiteral("[{\"RAP2ID\": %1, \"MeasurementID\": 3, \"SPKDQuantity\": \"1,5\", "
                        "\"SPKDPriceAmount\": \"10\"}]")
             .arg(itemVolume),
         "23", "Item pekerjaan 1: data tidak valid"},
        {"an item that is not a whole number", "INSERT", "SPK-1",
         QStringLiteral("[{\"RAP2ID\": \"%1.5\", \"MeasurementID\": 3, \"SPKDQuantity\": 1, "
                        "\"SPKDPriceAmount\": 10}]")
             .arg(itemVolume),
         "23", "Item pekerjaan 1: data tidak valid"},
        {"a price given as an object", "INSERT", "SPK-1",
         QStringLiteral("[{\"RAP2ID\": %1, \"MeasurementID\": 3, \"SPKDQuantity\": 1, "
                        "\"SPKDPriceAmount\": {\"v\": 10}}]")
             .arg(itemVolume),
         "23", "Item pekerjaan 1: data tidak valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = snapshot();
        const db::Hasil h = bulk(QString::fromLatin1(c.code), c.lines, QString::fromLatin1(c.mode));
        EXPECT_EQ(h.code().toStdString(), c.expectedCode) << h.text().toStdString();
        EXPECT_TRUE(h.message().startsWith(QString::fromLatin1(c.messageStart)))
            << h.text().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
} // namespace wotest
