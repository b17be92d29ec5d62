// Petty-cash vouchers: the header call with its automatic code, the line call,
// the whole-voucher call that saves all or nothing, and the delete.

#include "PettyCashTestFixture.h"

#include "db/DbError.h"

namespace pctest {
namespace {

// Tests the petty-cash voucher calls against the database through the fixture's helpers. header()
// writes or changes a voucher header, detail() adds one line, save() sends a header with a JSON
// array of lines, and remove() deletes, while voucher() and report() build the stored state the
// cases need. Refusal cases are tables run in a loop, each named by SCOPED_TRACE and checked by
// comparing snapshot() before and after the call, so a refusal that writes anything fails. Within
// a test the calls run in order on shared state, so later expectations depend on what earlier
// calls stored.
class PettyCashVoucherTest : public PettyCashTest {};

// The cases share one counter per project and month and must run in this order. The first four
// March cases take 0001 to 0004 whatever the day, with an empty code and a padded lower-case
// placeholder both counting as automatic. April starts again at 0001, and the other project has
// its own series from 0001. A typed code takes no number, but a typed code equal to the next
// automatic one (0005) makes the following automatic code 0006.
TEST_F(PettyCashVoucherTest, AutomaticCodesFollowProjectAndMonth) {
    struct Case {
        const char* name;
        const char* sent;
        bool otherProject;
        QDate date;
        const char* expected;
    } const cases[] = {
        {"first of the month", "OTOMATIS", false, {2025, 3, 5}, "BKK/TPU/2503/0001"},
        {"next number", "OTOMATIS", false, {2025, 3, 31}, "BKK/TPU/2503/0002"},
        {"lower case placeholder", " otomatis ", false, {2025, 3, 1}, "BKK/TPU/2503/0003"},
        {"empty code", "", false, {2025, 3, 2}, "BKK/TPU/2503/0004"},
        {"another month", "OTOMATIS", false, {2025, 4, 1}, "BKK/TPU/2504/0001"},
        {"project without initials", "OTOMATIS", true, {2025, 3, 5}, "BKK/TP-2/2503/0001"},
        {"typed code", "KW-MANUAL-1", false, {2025, 3, 5}, "KW-MANUAL-1"},
        // A typed code that the counter would hand out next is skipped.
        {"typed like an automatic one",
         "BKK/TPU/2503/0005",
         false,
         {2025, 3, 5},
         "BKK/TPU/2503/0005"},
        {"after a typed one", "OTOMATIS", false, {2025, 3, 5}, "BKK/TPU/2503/0006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only mode, code, project and time are given here, so the payee, type, description,
        // department and author checked below come from the helper's defaults.
        const Coded r =
            header("INSERT", QString::fromLatin1(c.sent), c.otherProject ? otherProject : project,
                   QDateTime(c.date, QTime(8, 30)));
        ASSERT_TRUE(r.hasil.ok()) << r.hasil.text().toStdString();
        EXPECT_EQ(r.code.toStdString(), c.expected);
        // For an automatic code the success message carries the generated code, not the
        // placeholder that was sent.
        EXPECT_TRUE(r.hasil.message().contains(r.code));
    }
    // The first voucher is stored with department 1, status 0 with its status text, and no report
    // code (PCCode IS NULL reads t). It also keeps the entry user and workstation and the full
    // date and time sent.
    EXPECT_EQ(text("SELECT concat_ws('|', ProjectID, DepartmentID, StatusID, StatusDesc, "
                   "PCCode IS NULL, ReceiptPayee, ReceiptType, ReceiptDesc, EntryBy, EntryFrom, "
                   "ReceiptDate) FROM mstProjectPC WHERE ReceiptCode = 'BKK/TPU/2503/0001'")
                  .toStdString(),
              QStringLiteral("%1|1|0|Belum Dilaporkan|t|Budi|Kas Kecil|Belanja lapangan|Penguji|"
                             "WS-UJI|2025-03-05 08:30:00")
                  .arg(project)
                  .toStdString());
}

// Every refusal must give its numbered code, a non-empty message and the code exactly as sent, so
// the placeholder comes back as "OTOMATIS" and a typed code unchanged. It must also leave
// snapshot() as it was. free is a voucher in no report and reported is attached to a report, so
// the update cases can tell the two apart.
TEST_F(PettyCashVoucherTest, HeaderRefusalsChangeNothingAndGiveBackTheCodeSent) {
    const QString free = voucher({{itemVolume, "1", "100"}});
    const QString reported = voucher({{itemVolume, "1", "100"}});
    report({reported});
    // 257 characters, used only by the description-too-long case; the payee case uses 101.
    const QString longText = QString(257, QLatin1Char('x'));
    struct Case {
        const char* name;
        const char* mode;
        QString code;
        int projectID;
        // A QVariant, so the no-date case can send a null QDateTime instead of the fixture's day.
        QVariant date;
        QString payee;
        QString type;
        QString desc;
        QString department;
        const char* expected;
    } const cases[] = {
        {"unknown mode", "DELETE", "OTOMATIS", project, day, "Budi", "Kas Kecil", "", "00", "01"},
        {"unknown department", "INSERT", "OTOMATIS", project, day, "Budi", "Kas Kecil", "", "99",
         "02"},
        {"unknown project", "INSERT", "OTOMATIS", 0, day, "Budi", "Kas Kecil", "", "00", "03"},
        {"no date", "INSERT", "OTOMATIS", project, QVariant(QMetaType::fromType<QDateTime>()),
         "Budi", "Kas Kecil", "", "00", "04"},
        {"no payee", "INSERT", "OTOMATIS", project, day, "  ", "Kas Kecil", "", "00", "05"},
        {"payee too long", "INSERT", "OTOMATIS", project, day, QString(101, QLatin1Char('p')),
         "Kas Kecil", "", "00", "05"},
        {"unknown type", "INSERT", "OTOMATIS", project, day, "Budi", "Kasbon", "", "00", "06"},
        {"description too long", "INSERT", "OTOMATIS", project, day, "Budi", "Kas Kecil", longText,
         "00", "07"},
        {"code taken", "INSERT", free, project, day, "Budi", "Kas Kecil", "", "00", "08"},
        {"update of an unknown voucher", "UPDATE", "BKK-NONE", project, day, "Budi", "Kas Kecil",
         "", "00", "09"},
        {"update of a reported voucher", "UPDATE", reported, project, day, "Budi", "Kas Kecil", "",
         "00", "10"},
        {"update from another project", "UPDATE", free, otherProject, day, "Budi", "Kas Kecil", "",
         "00", "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken per case, so each refusal is compared with the state just before it rather than
        // with the start of the test.
        const QString before = snapshot();
        const Coded r = header(QString::fromLatin1(c.mode), c.code, c.projectID, c.date, c.payee,
                               c.type, c.desc, c.department);
        EXPECT_EQ(r.hasil.code().toStdString(), c.expected) << r.hasil.text().toStdString();
        EXPECT_FALSE(r.hasil.message().trimmed().isEmpty());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(snapshot(), before);
    }
}

// The update sends a new date, payee and description with an empty type. The stored row shows
// those three changed, the type still "Kas Kecil", ModifyBy set, and both lines of the voucher
// still there.
TEST_F(PettyCashVoucherTest, UpdateChangesTheHeaderOnly) {
    const QString code = voucher({{itemVolume, "2", "100"}, {itemNoFlag, "1", "50"}});
    const Coded r = header("UPDATE", code, project, QDateTime(QDate(2025, 3, 7), QTime()), "Sari",
                           "", "Dibetulkan");
    ASSERT_TRUE(r.hasil.ok()) << r.hasil.text().toStdString();
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(text("SELECT concat_ws('|', ReceiptDate::date, ReceiptPayee, ReceiptType, "
                   "ReceiptDesc, ModifyBy, (SELECT count(*) FROM mstProjectPCDetail d WHERE "
                   "d.ReceiptCode = pc.ReceiptCode)) FROM mstProjectPC pc WHERE ReceiptCode = :c",
                   {{"c", code}}),
              "2025-03-07|Sari|Kas Kecil|Dibetulkan|Penguji|2");
}

TEST_F(PettyCashVoucherTest, LineRefusalsChangeNothing) {
    const QString code = voucher({{itemVolume, "1", "100"}});
    const QString full = voucher({{itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"},
                                  {itemVolume, "1", "1"}});
    const QString reported = voucher({{itemVolume, "1", "100"}});
    report({reported});
    // A null string variant, sent as the volume in the no-volume case.
    const QVariant none(QMetaType::fromType<QString>());
    struct Case {
        const char* name;
        QString code;
        QVariant index;
        int rap2;
        QVariant qty;
        QVariant price;
        int unit;
        int projectID;
        QString desc;
        QString mode;
        const char* expected;
    } const cases[] = {
        {"unknown mode", code, 2, itemVolume, dec("1"), dec("1"), 3, project, "U", "DELETE", "01"},
        {"unknown voucher", "BKK-NONE", 2, itemVolume, dec("1"), dec("1"), 3, project, "U",
         "INSERT", "09"},
        {"voucher in a report", reported, 2, itemVolume, dec("1"), dec("1"), 3, project, "U",
         "INSERT", "10"},
        {"another project", code, 2, itemOther, dec("1"), dec("1"), 3, otherProject, "U", "INSERT",
         "11"},
        {"index 0", code, 0, itemVolume, dec("1"), dec("1"), 3, project, "U", "INSERT", "12"},
        {"index 10", code, 10, itemVolume, dec("1"), dec("1"), 3, project, "U", "INSERT", "12"},
        {"no index", code, QVariant(QMetaType::fromType<int>()), itemVolume, dec("1"), dec("1"), 3,
         project, "U", "INSERT", "12"},
        {"tenth line", full, 9, itemVolume, dec("1"), dec("1"), 3, project, "U", "INSERT", "12"},
        {"index used", code, 1, itemVolume, dec("1"), dec("1"), 3, project, "U", "INSERT", "13"},
        {"budget line of another project", code, 2, itemOther, dec("1"), dec("1"), 3, project, "U",
         "INSERT", "14"},
        {"unknown unit", code, 2, itemVolume, dec("1"), dec("1"), 999, project, "U", "INSERT",
         "15"},
        {"no description", code, 2, itemVolume, dec("1"), dec("1"), 3, project, " ", "INSERT",
         "16"},
        {"description too long", code, 2, itemVolume, dec("1"), dec("1"), 3, project,
         QString(513, QLatin1Char('d')), "INSERT", "16"},
        {"volume 0", code, 2, itemVolume, dec("0"), dec("1"), 3, project, "U", "INSERT", "17"},
        {"negative volume", code, 2, itemVolume, dec("-2.5"), dec("1"), 3, project, "U", "INSERT",
         "17"},
        {"volume 0 when stored with three decimals", code, 2, itemVolume, dec("0.0004"), dec("1"),
         3, project, "U", "INSERT", "17"},
        {"no volume", code, 2, itemVolume, none, dec("1"), 3, project, "U", "INSERT", "17"},
        {"negative price", code, 2, itemVolume, dec("1"), dec("-0.01"), 3, project, "U", "INSERT",
         "18"},
        {"amount too large", code, 2, itemVolume, dec("1"), dec("12345678901234567"), 3, project,
         "U", "INSERT", "19"},
    };
    // Indexes 0, 10 and null all give 12, so indexes run 1 to 9. Index 9 on the full voucher also
    // gives 12 rather than 13, so the nine-line limit is checked before the used index. A project
    // that differs from the voucher's gives 11, while a budget line of another project under the
    // right project gives 14.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = snapshot();
        // A volume of 0.0004 rounds to 0.000 at three decimals and is refused as zero, like 0,
        // -2.5 and a null. A price of -0.01 gives 18, and 1 x 12345678901234567 is refused as too
        // large with 19.
        const db::Hasil h =
            detail(c.code, c.index, c.rap2, c.qty, c.price, c.unit, c.projectID, c.desc, c.mode);
        EXPECT_EQ(h.code().toStdString(), c.expected) << h.text().toStdString();
        EXPECT_FALSE(h.message().trimmed().isEmpty());
        EXPECT_EQ(snapshot(), before);
    }
}

// The stored quantity is the sent one rounded half up to three decimals, and the total is that
// stored quantity times the price with five decimals. For example, 1.23456 is kept as 1.235, and
// 1.235 x 3 gives 3.70500 rather than the 3.70368 of the sent value. Likewise 0.0005 becomes
// 0.001, and 0.001 x 1000 gives 1.00000.
TEST_F(PettyCashVoucherTest, VolumesKeepThreeDecimalsAsStoredAndTotalsAreExact) {
    const Coded h = header("INSERT", "OTOMATIS", project, day);
    ASSERT_TRUE(h.hasil.ok());
    struct Case {
        const char* qty;
        const char* price;
        const char* storedQty;
        const char* total;
    } const cases[] = {
        {"2.5", "1000.50", "2.500", "2501.25000"},
        {"1.23456", "3", "1.235", "3.70500"},
        {"0.0005", "1000", "0.001", "1.00000"},
        {"7", "0", "7.000", "0.00000"},
    };
    // Each case adds a new line, with indexes 1 to 4, to the one voucher made above, and the query
    // reads back that line only.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        ++index;
        const db::Hasil r =
            detail(h.code, index, itemNoFlag, dec(c.qty), dec(c.price), 2, project, "Beli");
        ASSERT_TRUE(r.ok()) << r.text().toStdString();
        EXPECT_EQ(text("SELECT PCDQuantity::text || '|' || PCDTotalAmount::text FROM "
                       "vwProjectPCDetail WHERE ReceiptCode = :c AND PCDIndex = :i",
                       {{"c", h.code}, {"i", index}})
                      .toStdString(),
                  std::string(c.storedQty) + "|" + c.total);
    }
}

// After nine lines, even index 9, already used, is refused with 12 (the limit) rather than 13
// (index used). The whole-voucher call keeps the same limit: ten lines are refused with 12 and
// store nothing, while the same first nine are accepted.
TEST_F(PettyCashVoucherTest, NineLinesAtMostInEitherCall) {
    const Coded h = header("INSERT", "OTOMATIS", project, day);
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(detail(h.code, i, itemVolume, dec("1"), dec("10")).ok()) << i;
    EXPECT_EQ(detail(h.code, 9, itemVolume, dec("1"), dec("10")).code(), "12");

    QStringList nine, ten;
    for (int i = 0; i < 10; ++i) {
        const QString line =
            QStringLiteral("{\"RAP2ID\": %1, \"MeasurementID\": 3, \"PCDDesc\": \"L%2\", "
                           "\"PCDQuantity\": 1, \"PCDPriceAmount\": 5}")
                .arg(itemVolume)
                .arg(i + 1);
        ten << line;
        // nine gets L1 to L9 and ten also L10, so the two arrays differ only by the last line.
        if (i < 9)
            nine << line;
    }
    const QString before = snapshot();
    const Coded refused = save("INSERT", "OTOMATIS",
                               QLatin1Char('[') + ten.join(QLatin1Char(',')) + QLatin1Char(']'));
    EXPECT_EQ(refused.hasil.code(), "12") << refused.hasil.text().toStdString();
    EXPECT_EQ(snapshot(), before);
    const Coded accepted = save("INSERT", "OTOMATIS",
                                QLatin1Char('[') + nine.join(QLatin1Char(',')) + QLatin1Char(']'));
    ASSERT_TRUE(accepted.hasil.ok()) << accepted.hasil.text().toStdString();
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectPCDetail WHERE ReceiptCode = :c",
                 {{"c", accepted.code}}),
              9);
}

// The three parts run in order on one database: the refused insert, then a refused update of a
// stored voucher, then an accepted update of the same voucher.
TEST_F(PettyCashVoucherTest, WholeSaveRefusesAsAWholeAndKeepsTheStoredVoucher) {
    // A new voucher whose third line is refused: nothing stays, the number is
    // not used up, the code sent comes back.
    QString before = snapshot();
    Coded r = save(
        "INSERT", "OTOMATIS",
        linesJson(
            {{itemVolume, "1", "10"}, {itemNoFlag, "2", "20", 2}, {itemMaterial, "-1", "30", 2}}));
    // The third line's volume of -1 gives 17, and the message is prefixed with the 1-based
    // position of the refused item in the array.
    EXPECT_EQ(r.hasil.code(), "17") << r.hasil.text().toStdString();
    EXPECT_TRUE(r.hasil.message().startsWith(QLatin1String("Item 3: ")))
        << r.hasil.text().toStdString();
    EXPECT_EQ(r.code, "OTOMATIS");
    EXPECT_EQ(snapshot(), before);
    // The next voucher still gets 0001, so the refused save took no number from the counter.
    EXPECT_EQ(voucher({{itemVolume, "1", "10"}}), "BKK/TPU/2503/0001");

    // An update whose second line is refused leaves header and lines as stored.
    const QString code = voucher({{itemVolume, "3", "10"}, {itemNoFlag, "4", "20", 2}});
    before = snapshot();
    // The second line uses itemOther, a budget line of another project, so the call is refused
    // with 14, and the new date and payee sent with it are not kept either.
    r = save("UPDATE", code, linesJson({{itemNoFlag, "9", "90", 2}, {itemOther, "1", "10"}}),
             project, QDateTime(QDate(2025, 3, 9), QTime()), "Orang Lain");
    EXPECT_EQ(r.hasil.code(), "14") << r.hasil.text().toStdString();
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(snapshot(), before);

    // Accepted, the update replaces the lines and numbers them from 1.
    r = save("UPDATE", code,
             linesJson({{itemMaterial, "5", "11", 2, "Satu"}, {itemVolume, "6", "12", 3, "Dua"}}));
    ASSERT_TRUE(r.hasil.ok()) << r.hasil.text().toStdString();
    EXPECT_EQ(r.code, code);
    // The lines come back numbered 1 and 2 in array order, replacing both old lines, with
    // quantities shown at three decimals (5 as 5.000).
    EXPECT_EQ(text("SELECT string_agg(PCDIndex || ':' || PCDDesc || ':' || PCDQuantity, ',' "
                   "ORDER BY PCDIndex) FROM mstProjectPCDetail WHERE ReceiptCode = :c",
                   {{"c", code}}),
              "1:Satu:5.000,2:Dua:6.000");
}

// Shape errors give 20: a non-array, an element that is not an object, or a quantity given as
// text. An empty array gives 21. A well-formed line with no PCDQuantity passes parsing and gets
// the same 17 the line call gives for a missing volume.
TEST_F(PettyCashVoucherTest, WholeSaveRefusesMalformedLines) {
    struct Case {
        const char* name;
        QString lines;
        const char* expected;
    } const cases[] = {
        {"not an array", "{\"RAP2ID\": 1}", "20"},
        {"not an object", "[1]", "20"},
        {"not a number",
         QStringLiteral("[{\"RAP2ID\": %1, \"MeasurementID\": 3, \"PCDDesc\": \"x\", "
                        "\"PCDQuantity\": \"satu\", \"PCDPriceAmount\": 1}]")
             .arg(itemVolume),
         "20"},
        {"no lines", "[]", "21"},
        {"missing volume",
         QStringLiteral("[{\"RAP2ID\": %1, \"MeasurementID\": 3, \"PCDDesc\": \"x\", "
                        "\"PCDPriceAmount\": 1}]")
             .arg(itemVolume),
         "17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = snapshot();
        const Coded r = save("INSERT", "OTOMATIS", c.lines);
        EXPECT_EQ(r.hasil.code().toStdString(), c.expected) << r.hasil.text().toStdString();
        EXPECT_EQ(r.code, "OTOMATIS");
        EXPECT_EQ(snapshot(), before);
    }
}

// remove() takes an optional mode. Any mode but DELETE gives 01, an unknown code gives 09 and a
// voucher in a report gives 10, each leaving snapshot() unchanged.
TEST_F(PettyCashVoucherTest, DeleteOnlyVouchersInNoReport) {
    const QString free = voucher({{itemVolume, "1", "10"}, {itemNoFlag, "1", "10", 2}});
    const QString reported = voucher({{itemVolume, "1", "10"}});
    const QString pcCode = report({reported});
    struct Case {
        const char* name;
        QString code;
        const char* mode;
        const char* expected;
    } const cases[] = {
        {"other mode", free, "UPDATE", "01"},
        {"unknown voucher", "BKK-NONE", "DELETE", "09"},
        {"voucher in a report", reported, "DELETE", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = snapshot();
        const db::Hasil h = remove(c.code, QString::fromLatin1(c.mode));
        EXPECT_EQ(h.code().toStdString(), c.expected) << h.text().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // The refusal for a reported voucher names the report code that report() returned.
    EXPECT_TRUE(remove(reported).message().contains(pcCode));

    // The accepted delete removes the header and, as the count shows, both of its lines.
    const db::Hasil h = remove(free);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(voucherState(free), "missing");
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectPCDetail WHERE ReceiptCode = :c", {{"c", free}}),
              0);
}

// The client's own delete of a voucher's lines before it sends them again.
TEST_F(PettyCashVoucherTest, PlainDeleteOfLinesWorksOnlyForVouchersInNoReport) {
    // Direct DELETE statements, rather than the procedures, show that the rule is kept in the
    // database itself. Lines of a voucher in no report can be removed, while those of a reported
    // voucher cannot.
    const QString free = voucher({{itemVolume, "1", "10"}});
    const QString reported = voucher({{itemVolume, "1", "10"}});
    report({reported});
    db.sa().exec(QStringLiteral("DELETE FROM mstProjectPCDetail WHERE ReceiptCode = :c"),
                 {{QStringLiteral("c"), free}});
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectPCDetail WHERE ReceiptCode = :c", {{"c", free}}),
              0);
    // The refused statement runs between begin() and rollback(), so nothing from it persists and
    // the count below runs after that transaction has ended.
    db.sa().begin();
    EXPECT_THROW(
        db.sa().exec(QStringLiteral("DELETE FROM mstProjectPCDetail WHERE ReceiptCode = :c"),
                     {{QStringLiteral("c"), reported}}),
        db::DbError);
    db.sa().rollback();
    // The reported voucher keeps its single line.
    EXPECT_EQ(
        id("SELECT count(*) FROM mstProjectPCDetail WHERE ReceiptCode = :c", {{"c", reported}}), 1);
}

} // namespace
} // namespace pctest
