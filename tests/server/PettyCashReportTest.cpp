// Petty-cash reports (LPP): generation call by call and as a whole, submission,
// the office's status changes, and what a report outside "Entry" protects.

#include "PettyCashTestFixture.h"

#include "db/DbError.h"

namespace pctest {
namespace {

// Adds two helpers for the report tests: one sets a status without going through any procedure,
// and one predicts the number a new report gets.
class PettyCashReportTest : public PettyCashTest {
protected:
    // Puts a report and its vouchers into a status directly, as the office
    // would have left it.
    void forceStatus(const QString& pcCode, int status) {
        // Both the report row and its voucher rows are set, so the vouchers carry the report's
        // status just as a real submit leaves them. Writing directly skips every status check in
        // the procedures.
        db.exec("UPDATE mstProjectPCReport SET StatusID = :s WHERE PCCode = :c",
                {{"s", status}, {"c", pcCode}});
        db.exec("UPDATE mstProjectPC SET StatusID = :s WHERE PCCode = :c",
                {{"s", status}, {"c", pcCode}});
    }
    QString todayPrefix() {
        // The number is built from today's date, not the fixture's fixed day, and from the project
        // initials "TPU" set in SetUp. In a March 2025 run the first report is "LPP/TPU/2503/001".
        return QStringLiteral("LPP/TPU/%1/").arg(QDate::currentDate().toString("yyMM"));
    }
};

TEST_F(PettyCashReportTest, GenerationCallByCallAsTheDialogSendsIt) {
    // Three free vouchers of one line each, none yet in a report.
    const QString a = voucher({{itemVolume, "1", "10"}});
    const QString b = voucher({{itemVolume, "2", "10"}});
    const QString c = voucher({{itemVolume, "3", "10"}});

    // Three listed, the second ticked: the first call makes the report.
    QString code = QStringLiteral("OTOMATIS");
    for (const auto& [receipt, ticked] :
         {std::pair{a, false}, std::pair{b, true}, std::pair{c, false}}) {
        // Each dialog row is one call, and the code returned by one call is fed into the next.
        const Coded r = generate("INSERT", code, receipt, ticked);
        ASSERT_TRUE(r.hasil.ok()) << r.hasil.text().toStdString();
        // The first call still carries the placeholder, so only the later calls are checked to
        // hand back the report's number unchanged.
        if (code != QLatin1String("OTOMATIS"))
            EXPECT_EQ(r.code, code);
        code = r.code;
    }
    EXPECT_EQ(code, todayPrefix() + "001");
    // One row sums up the header: status 1 with its text, the test project, the department,
    // today's date (PostgreSQL prints the boolean as "t") and the caller name set by the fixture.
    EXPECT_EQ(text("SELECT concat_ws('|', StatusID, StatusDesc, ProjectID, DepartmentID, "
                   "PCDate = current_date, EntryBy) FROM mstProjectPCReport WHERE PCCode = :c",
                   {{"c", code}})
                  .toStdString(),
              QStringLiteral("1|Entry|%1|1|t|Penguji").arg(project).toStdString());
    // "0:" means status 0 with no report code. Unticked vouchers stay free, even on the call that
    // created the report.
    EXPECT_EQ(voucherState(a), "0:");
    EXPECT_EQ(voucherState(b), "1:" + code);
    EXPECT_EQ(voucherState(c), "0:");
    // A voucher taken into a report also gets the report's date, which is today.
    EXPECT_EQ(
        text("SELECT PCDate = current_date FROM mstProjectPC WHERE ReceiptCode = :c", {{"c", b}}),
        "true");

    // Opened again from that report: unticked leaves, ticked joins or stays.
    for (const auto& [receipt, ticked] :
         {std::pair{a, true}, std::pair{b, false}, std::pair{c, true}}) {
        // UPDATE with the report's own number; each call must hand back that same number.
        const Coded r = generate("UPDATE", code, receipt, ticked);
        ASSERT_TRUE(r.hasil.ok()) << r.hasil.text().toStdString();
        EXPECT_EQ(r.code, code);
    }
    EXPECT_EQ(voucherState(a), "1:" + code);
    EXPECT_EQ(voucherState(b), "0:");
    EXPECT_EQ(voucherState(c), "1:" + code);
    // b is free again, so it can start a new report, and the counter moves on from 001 to 002.
    EXPECT_EQ(report({b}), todayPrefix() + "002");
}

TEST_F(PettyCashReportTest, GenerationRefusalsChangeNothing) {
    const QString free = voucher({{itemVolume, "1", "10"}});
    const QString member = voucher({{itemVolume, "1", "10"}});
    const QString pcCode = report({member});
    // A voucher of the other project, saved against that project's own budget item.
    const QString foreign =
        save("INSERT", "OTOMATIS", linesJson({{itemOther, "1", "10"}}), otherProject).code;
    const QString foreignReport = QStringLiteral("LPP-LAIN");
    // A report of the other project written straight into the table in status 1, so the project is
    // the only thing wrong with it in its case.
    db.exec("INSERT INTO mstProjectPCReport (PCCode, PCDate, ProjectID, StatusID) "
            "VALUES ('LPP-LAIN', '2025-03-01', :p, 1)",
            {{"p", otherProject}});
    // Every case rewrites this report's status before its call, using the closedStatus column.
    const QString closed = report({voucher({{itemVolume, "1", "10"}})});
    struct Case {
        const char* name;
        const char* mode;
        QString pcCode;
        QString receipt;
        bool ticked;
        int projectID;
        int closedStatus; // status of the report "closed" for this case
        const char* expected;
    } const cases[] = {
        {"unknown mode", "DELETE", "OTOMATIS", free, true, project, 1, "01"},
        {"unknown project", "INSERT", "OTOMATIS", free, true, 0, 1, "03"},
        {"unknown voucher", "INSERT", "OTOMATIS", "BKK-NONE", true, project, 1, "09"},
        {"voucher of another project", "INSERT", "OTOMATIS", foreign, true, project, 1, "11"},
        {"report of another project", "UPDATE", foreignReport, free, true, project, 1, "11"},
        {"unknown report", "UPDATE", "LPP-NONE", free, true, project, 1, "22"},
        {"submitted report", "UPDATE", closed, free, true, project, 11, "23"},
        {"approved report", "UPDATE", closed, free, true, project, 2, "23"},
        {"closed report", "UPDATE", closed, free, true, project, 5, "23"},
        {"cancelled report", "UPDATE", closed, free, true, project, 3, "23"},
        {"untick from a submitted report", "UPDATE", closed, member, false, project, 11, "23"},
        {"voucher in another report", "INSERT", "OTOMATIS", member, true, project, 1, "24"},
        {"voucher in another report, update", "UPDATE", closed, member, true, project, 1, "24"},
    };
    // The status is forced before the snapshot is taken, so forceStatus itself never counts as a
    // change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forceStatus(closed, c.closedStatus);
        const QString before = snapshot();
        const Coded r =
            generate(QString::fromLatin1(c.mode), c.pcCode, c.receipt, c.ticked, c.projectID);
        EXPECT_EQ(r.hasil.code().toStdString(), c.expected) << r.hasil.text().toStdString();
        EXPECT_FALSE(r.hasil.message().trimmed().isEmpty());
        // On refusal the code passed in comes back unchanged, including the "OTOMATIS"
        // placeholder.
        EXPECT_EQ(r.code, c.pcCode);
        // The snapshot includes the code counter, so a refused INSERT must not use up a report
        // number either.
        EXPECT_EQ(snapshot(), before);
    }
    // After all the cases, including an untick that a submitted report refused, member is still in
    // its first report.
    EXPECT_EQ(voucherState(member), "1:" + pcCode);
}

TEST_F(PettyCashReportTest, WholeGenerationStopsAtTheFirstRefusalAndUndoesEverything) {
    const QString a = voucher({{itemVolume, "1", "10"}});
    const QString b = voucher({{itemVolume, "1", "10"}});
    const QString c = voucher({{itemVolume, "1", "10"}});
    const QString taken = voucher({{itemVolume, "1", "10"}});
    const QString pcCode = report({taken});
    // Pins the first number, so the 002 expected below shows that none of the refused attempts
    // consumed a number.
    ASSERT_EQ(pcCode, todayPrefix() + "001");

    struct Case {
        const char* name;
        const char* mode;
        QString pcCode;
        QString list;
        const char* expected;
    } const cases[] = {
        {"voucher of another report in the middle", "INSERT", "OTOMATIS",
         ticks({{a, true}, {taken, true}, {c, true}}), "24"},
        {"unknown voucher last, update", "UPDATE", pcCode,
         ticks({{taken, false}, {a, true}, {"BKK-NONE", true}}), "09"},
        {"nothing ticked", "INSERT", "OTOMATIS", ticks({{a, false}, {b, false}}), "25"},
        {"nothing listed", "INSERT", "OTOMATIS", "[]", "25"},
        {"report left empty", "UPDATE", pcCode, ticks({{taken, true}, {taken, false}}), "25"},
        {"malformed", "INSERT", "OTOMATIS", "[{\"ReceiptCode\": 5, \"SelectItem\": true}]", "20"},
        {"not a list", "INSERT", "OTOMATIS", "{}", "20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString before = snapshot();
        // Unlike generate, generateSave receives the whole dialog list in one call.
        const Coded r = generateSave(QString::fromLatin1(k.mode), k.pcCode, k.list);
        EXPECT_EQ(r.hasil.code().toStdString(), k.expected) << r.hasil.text().toStdString();
        EXPECT_EQ(r.code, k.pcCode);
        // An equal snapshot means earlier rows of a refused list were undone too. In the first
        // case a is ticked before taken is reached, and a must still end up free.
        EXPECT_EQ(snapshot(), before);
    }

    // The refused attempts used no number; an accepted one gets the next.
    const Coded r = generateSave("INSERT", "OTOMATIS", ticks({{a, false}, {b, true}, {c, true}}));
    ASSERT_TRUE(r.hasil.ok()) << r.hasil.text().toStdString();
    // 001 belongs to taken's report and the seven refusals used nothing, so this report gets 002.
    EXPECT_EQ(r.code, todayPrefix() + "002");
    // a was listed but left unticked, so it stays out, while b and c join.
    EXPECT_EQ(voucherState(a), "0:");
    EXPECT_EQ(voucherState(b), "1:" + r.code);
    EXPECT_EQ(voucherState(c), "1:" + r.code);

    // One call moves vouchers in and out; unticking all of them is refused.
    const Coded moved = generateSave("UPDATE", r.code, ticks({{b, false}, {c, false}, {a, true}}));
    // In one call b and c leave and a joins, so a becomes the only member.
    ASSERT_TRUE(moved.hasil.ok()) << moved.hasil.text().toStdString();
    EXPECT_EQ(voucherState(a), "1:" + r.code);
    EXPECT_EQ(voucherState(b), "0:");
    const QString before = snapshot();
    // Unticking a, the only member, would leave the report empty, so the whole call is refused
    // with 25, the same code as a list with nothing ticked.
    const Coded none = generateSave("UPDATE", r.code, ticks({{a, false}}));
    EXPECT_EQ(none.hasil.code(), "25") << none.hasil.text().toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PettyCashReportTest, SubmitMovesReportAndVouchersToElevenWithTheCallersNames) {
    const QString a = voucher({{itemVolume, "1", "10"}});
    // The second voucher uses the item with no element or flags, and unit 2, so the report mixes
    // item kinds.
    const QString b = voucher({{itemNoFlag, "1", "10", 2}});
    const QString pcCode = report({a, b});
    const db::Hasil h = submit(pcCode);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    // ModifyBy and ModifyFrom are the EntryBy and EntryFrom values that submitOn passes.
    EXPECT_EQ(text("SELECT concat_ws('|', StatusID, StatusDesc, ModifyBy, ModifyFrom) FROM "
                   "mstProjectPCReport WHERE PCCode = :c",
                   {{"c", pcCode}}),
              "11|LPP telah diajukan.|Pengaju|WS-AJU");
    // DISTINCT folds all voucher rows into one value, so matching a single row shows that both
    // vouchers got the same status, text and names.
    EXPECT_EQ(text("SELECT string_agg(DISTINCT concat_ws('|', StatusID, StatusDesc, ModifyBy, "
                   "ModifyFrom), ',') FROM mstProjectPC WHERE PCCode = :c",
                   {{"c", pcCode}}),
              "11|LPP telah diajukan.|Pengaju|WS-AJU");
}

TEST_F(PettyCashReportTest, SubmitRefusalsChangeNothing) {
    const QString pcCode = report({voucher({{itemVolume, "1", "10"}})});
    // A report whose only voucher was taken out again.
    const QString emptied = report({voucher({{itemVolume, "1", "10"}})});
    // Taking the voucher out by hand leaves the report in status 1 with no voucher at all.
    db.exec("UPDATE mstProjectPC SET PCCode = NULL, PCDate = NULL, StatusID = 0 WHERE PCCode = :c",
            {{"c", emptied}});
    struct Case {
        const char* name;
        QString code;
        int status;
        const char* expected;
    } const cases[] = {
        {"unknown", "LPP-NONE", 1, "22"}, {"without vouchers", emptied, 1, "26"},
        {"submitted", pcCode, 11, "23"},  {"approved", pcCode, 2, "23"},
        {"closed", pcCode, 5, "23"},      {"cancelled", pcCode, 3, "23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only pcCode has its status forced; the unknown code and the emptied report stay as they
        // are in every case.
        forceStatus(pcCode, c.status);
        const QString before = snapshot();
        const db::Hasil h = submit(c.code);
        EXPECT_EQ(h.code().toStdString(), c.expected) << h.text().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(PettyCashReportTest, OfficeStatusChangesFollowTheLifeCycle) {
    const QString pcCode = report({voucher({{itemVolume, "1", "10"}})});
    // The table allows only these moves: 11 to 2; 11 or 2 to 5; and 1, 11 or 2 to 3. Every other
    // move to 2, 5 or 3 gives 21, and the targets 1, 11, 0 and 4 give 20 whatever the current
    // status.
    struct Case {
        int from;
        int to;
        const char* expected;
    } const cases[] = {
        {11, 2, "00"}, {1, 2, "21"},   {2, 2, "21"}, {5, 2, "21"}, {3, 2, "21"},
        {11, 5, "00"}, {2, 5, "00"},   {1, 5, "21"}, {5, 5, "21"}, {3, 5, "21"},
        {1, 3, "00"},  {11, 3, "00"},  {2, 3, "00"}, {5, 3, "21"}, {3, 3, "21"},
        {1, 1, "20"},  {11, 11, "20"}, {2, 0, "20"}, {2, 4, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        forceStatus(pcCode, c.from);
        const QString before = snapshot();
        const db::Hasil h = setStatus(pcCode, c.to);
        EXPECT_EQ(h.code().toStdString(), c.expected) << h.text().toStdString();
        if (h.ok()) {
            EXPECT_EQ(reportStatus(pcCode), c.to);
            // On success the report and every voucher share the new status, the text
            // FunPCStatusDesc gives for it, and the caller names that setStatus passes.
            EXPECT_EQ(text("SELECT string_agg(DISTINCT concat_ws('|', pc.StatusID, pc.StatusDesc, "
                           "pc.ModifyBy, r.StatusDesc, r.ModifyFrom), ',') FROM mstProjectPC pc "
                           "JOIN mstProjectPCReport r ON r.PCCode = pc.PCCode WHERE r.PCCode = :c",
                           {{"c", pcCode}}),
                      QStringLiteral("%1|%2|Kantor Pusat|%2|HO")
                          .arg(c.to)
                          .arg(text("SELECT FunPCStatusDesc(:s)", {{"s", c.to}})));
        } else {
            // A refused change must leave everything as it was, including the forced status.
            EXPECT_EQ(snapshot(), before);
        }
    }
    // An unknown report gives 22, the same code submit returns.
    EXPECT_EQ(setStatus("LPP-NONE", 2).code(), "22");
    // The fixture calls the procedure as the owner, so this checks separately that the role
    // skm_office holds EXECUTE on it.
    EXPECT_TRUE(
        db.scalar("SELECT has_function_privilege('skm_office', "
                  "'procProjectPCSetStatus(varchar, integer, varchar, varchar)', 'EXECUTE')")
            .toBool());
}

// A report outside "Entry" is fixed: nothing of it or its vouchers changes.
TEST_F(PettyCashReportTest, AReportOutsideEntryCannotBeChanged) {
    // Two lines, so the detail table has rows for the direct DELETE below to target.
    const QString member = voucher({{itemVolume, "1", "10"}, {itemNoFlag, "1", "10", 2}});
    const QString pcCode = report({member});
    const QString free = voucher({{itemVolume, "1", "10"}});
    // Every status other than 1 that the other tests use.
    for (int status : {11, 2, 5, 3}) {
        SCOPED_TRACE(status);
        forceStatus(pcCode, status);
        const QString before = snapshot();
        // Report calls are refused with 23, in both the single-row and the whole-list form.
        EXPECT_EQ(generate("UPDATE", pcCode, free, true).hasil.code(), "23");
        EXPECT_EQ(generate("UPDATE", pcCode, member, false).hasil.code(), "23");
        EXPECT_EQ(
            generateSave("UPDATE", pcCode, ticks({{member, false}, {free, true}})).hasil.code(),
            "23");
        // Voucher calls are refused with 10 for a voucher inside such a report, whether they
        // change the header, the lines or a single line, or delete the voucher.
        EXPECT_EQ(header("UPDATE", member, project, day).hasil.code(), "10");
        EXPECT_EQ(save("UPDATE", member, linesJson({{itemVolume, "5", "10"}})).hasil.code(), "10");
        EXPECT_EQ(detail(member, 3, itemVolume, dec("1"), dec("1")).code(), "10");
        EXPECT_EQ(remove(member).code(), "10");
        EXPECT_EQ(submit(pcCode).code(), "23");
        // A direct DELETE as sa must raise DbError, so the database refuses the change even
        // outside the procedures. The transaction lets the failure be rolled back.
        db.sa().begin();
        EXPECT_THROW(db.sa().exec(QStringLiteral("DELETE FROM mstProjectPCDetail WHERE "
                                                 "ReceiptCode = :c"),
                                  {{QStringLiteral("c"), member}}),
                     db::DbError);
        // The failed transaction is ended before the snapshot is read and before the next status
        // is tried.
        db.sa().rollback();
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
} // namespace pctest
