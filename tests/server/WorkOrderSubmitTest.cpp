// procProjectSPKMandorSubmit: the status change, its refusals, and the budget
// volume re-check against what is committed at the moment of submission.

#include "WorkOrderTestFixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <thread>

namespace wotest {
namespace {

// Tests the submission of a work order through submit and submitOn. A successful submission sets
// status 11 with the server's text. Each refusal returns a code and a message and leaves the
// snapshot unchanged. The budget item volume is rechecked against what approved, submitted and
// terminated work orders and approved or submitted petty-cash vouchers already commit. A price
// above the budget price is refused for items with the price flag, and concurrent submissions on
// one item are serialized. pettyCash() adds a voucher with one detail line, so committed volume
// can also come from petty cash.
class WorkOrderSubmitTest : public WorkOrderTest {
protected:
    void pettyCash(const QString& receipt, int item, const char* qty, int status) {
        db.exec("INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ProjectID, StatusID) "
                "VALUES (:r, '2025-03-01', :p, :s)",
                {{"r", receipt}, {"p", project}, {"s", status}});
        db.exec("INSERT INTO mstProjectPCDetail (ReceiptCode, PCDIndex, ProjectID, RAP2ID, "
                "PCDQuantity) "
                "VALUES (:r, 1, :p, :i, CAST(:q AS numeric))",
                {{"r", receipt}, {"p", project}, {"i", item}, {"q", QString::fromLatin1(qty)}});
    }
};

TEST_F(WorkOrderSubmitTest, SubmitMovesToElevenWithTheServersText) {
    workOrder("SPK-1", {{itemVolume, "10"}});
    const db::Hasil h = submit("SPK-1");
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    // The boolean ModifyTime check comes back as 't'. The expected user and workstation are those
    // of the session that submitted.
    EXPECT_EQ(text("SELECT concat_ws('|', StatusID, StatusDesc, ModifyBy, ModifyFrom, ModifyTime "
                   "IS NOT NULL) "
                   "FROM mstProjectSPK WHERE SPKCode = 'SPK-1'"),
              "11|SPK telah diajukan.|Pengaju|WS-AJU|t");
}

TEST_F(WorkOrderSubmitTest, RefusalsChangeNothing) {
    workOrder("SPK-1", {{itemVolume, "10"}});
    ASSERT_TRUE(insert("SPK-EMPTY").ok());
    struct Case {
        const char* name;
        const char* code;
        int status; // set on SPK-1 first; 1 keeps it
        bool otherProject;
        const char* expectedCode;
    } const cases[] = {
        {"unknown", "SPK-X", 1, false, "08"},
        {"another project", "SPK-1", 1, true, "05"},
        {"without lines", "SPK-EMPTY", 1, false, "17"},
        {"already submitted", "SPK-1", 11, false, "09"},
        {"approved", "SPK-1", 2, false, "09"},
        {"terminated", "SPK-1", 5, false, "09"},
        {"cancelled", "SPK-1", 3, false, "09"},
    };
    // SPK-1's status is set before each case, so the cases do not depend on one another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("UPDATE mstProjectSPK SET StatusID = :s WHERE SPKCode = 'SPK-1'",
                {{"s", c.status}});
        const QString before = snapshot();
        // With the other project's ID, SPK-1 belongs to a different project, which gives code 05.
        const db::Hasil h = submitOn(db.sa(), c.otherProject ? otherProject : project, c.code);
        EXPECT_EQ(h.code().toStdString(), c.expectedCode) << h.text().toStdString();
        EXPECT_FALSE(h.message().trimmed().isEmpty());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(WorkOrderSubmitTest, TwoDraftsForTheSameRemainingVolumeCannotBothBeSubmitted) {
    // The item's volume is 100 (see the comment in the next test). 40 is approved and SPK-A takes
    // 60 more, so the remaining volume is exactly used.
    workOrder("SPK-APPROVED", {{itemVolume, "40"}}, 2);
    workOrder("SPK-A", {{itemVolume, "60"}});
    workOrder("SPK-B", {{itemVolume, "60"}});

    ASSERT_TRUE(submit("SPK-A").ok());
    const QString before = snapshot();
    // 40 + 60 + 60 = 160 > 100, so code 18, and the message names the item.
    const db::Hasil h = submit("SPK-B");
    EXPECT_EQ(h.code(), "18") << h.text().toStdString();
    EXPECT_TRUE(h.message().contains("Item 1")) << h.text().toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(status("SPK-B"), 1);

    // Once the competing work order is cancelled its volume is free again.
    ASSERT_TRUE(setStatus("SPK-A", 3).ok());
    // After the cancellation only 40 + 60 = 100 is committed, which fits.
    EXPECT_TRUE(submit("SPK-B").ok());
}

TEST_F(WorkOrderSubmitTest, CommittedVolumeCountsStatusesTwoElevenFiveAndPettyCash) {
    // Volume 100; the draft asks for 30. What is committed decides.
    struct Case {
        const char* name;
        int spkStatus;     // 0: no other work order
        int voucherStatus; // -1: no petty cash
        bool refused;
    } const cases[] = {
        {"approved", 2, -1, true},          {"submitted", 11, -1, true},
        {"terminated", 5, -1, true},        {"cancelled", 3, -1, false},
        {"other draft", 1, -1, false},      {"voucher approved", 0, 2, true},
        {"voucher submitted", 0, 11, true}, {"voucher in entry", 0, 1, false},
        {"voucher cancelled", 0, 3, false}, {"voucher not reported", 0, 0, false},
    };
    // n keeps the codes of each case distinct.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Details are removed before their headers, and everything is cleared so each case starts
        // empty.
        db.exec("DELETE FROM mstProjectSPKDetail");
        db.exec("DELETE FROM mstProjectSPK");
        db.exec("DELETE FROM mstProjectPCDetail");
        db.exec("DELETE FROM mstProjectPC");
        if (c.spkStatus)
            workOrder(QStringLiteral("SPK-OTHER-%1").arg(n), {{itemVolume, "71"}}, c.spkStatus);
        if (c.voucherStatus >= 0)
            pettyCash(QStringLiteral("BKK-%1").arg(n), itemVolume, "71", c.voucherStatus);
        workOrder("SPK-DRAFT", {{itemVolume, "30"}});
        const db::Hasil h = submit("SPK-DRAFT");
        EXPECT_EQ(!h.ok(), c.refused) << h.text().toStdString();
        // A refused draft keeps status 1, and an accepted one moves to 11.
        EXPECT_EQ(status("SPK-DRAFT"), c.refused ? 1 : 11);
    }
}

TEST_F(WorkOrderSubmitTest, ExactlyTheRemainingVolumePasses) {
    workOrder("SPK-APPROVED", {{itemVolume, "70"}}, 2);
    workOrder("SPK-1", {{itemVolume, "30"}});
    // 70 + 30 = 100 passes, so the check allows the total to equal the volume.
    EXPECT_TRUE(submit("SPK-1").ok());
}

TEST_F(WorkOrderSubmitTest, OwnLinesOfOneItemAreAddedUp) {
    // Each line fits alone; together they exceed the budget.
    workOrder("SPK-1", {{itemVolume, "60"}, {itemVolume, "50"}});
    const db::Hasil h = submit("SPK-1");
    EXPECT_EQ(h.code(), "18") << h.text().toStdString();
    EXPECT_EQ(status("SPK-1"), 1);
}

TEST_F(WorkOrderSubmitTest, LumpSumAndUnflaggedItemsAreNotVolumeChecked) {
    struct Case {
        const char* name;
        int item;
    } const cases[] = {
        {"unit 1", itemLumpSum},
        {"no flags", itemNoFlag},
        {"price flag only", itemPriceOnly},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("SPK-%1").arg(++n);
        // 50 already approved plus 500 asked, and still accepted, because these items are not
        // volume-checked.
        workOrder(QStringLiteral("SPK-APPROVED-%1").arg(n), {{c.item, "50"}}, 2);
        workOrder(code, {{c.item, "500"}});
        const db::Hasil h = submit(code);
        EXPECT_TRUE(h.ok()) << h.text().toStdString();
    }
    // The flagged item next to them is still checked.
    workOrder("SPK-BIG", {{itemNoFlag, "1000"}, {itemVolume, "101"}});
    EXPECT_EQ(submit("SPK-BIG").code(), "18");
}

TEST_F(WorkOrderSubmitTest, PriceAboveTheBudgetPriceIsRefusedWhenTheItemHasThePriceFlag) {
    const int itemVolumeOnly = addItem(project, 6, labour, 2, "10", "20000", "10");
    const int itemOneChar = addItem(project, 7, labour, 2, "10", "20000", "1");
    struct Case {
        const char* name;
        int item;
        const char* price; // the item's budget price is 50000 (itemVolume), else 20000
        bool refused;
    } const cases[] = {
        {"both flags, above", itemVolume, "50000.01", true},
        {"both flags, equal", itemVolume, "50000", false},
        {"both flags, below", itemVolume, "49999.99", false},
        {"price flag only, above", itemPriceOnly, "20001", true},
        {"volume flag only, above", itemVolumeOnly, "99999", false},
        {"no flags, above", itemNoFlag, "99999", false},
        {"one-character flags, above", itemOneChar, "99999", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("SPK-P%1").arg(++n);
        ASSERT_TRUE(insert(code).ok());
        // A line within budget first, so the refusal names the second line.
        ASSERT_TRUE(line(code, itemNoFlag, dec("1"), dec("100")).ok());
        ASSERT_TRUE(line(code, c.item, dec("1"), dec(c.price)).ok());
        const QString before = snapshot();
        const db::Hasil h = submit(code);
        if (c.refused) {
            EXPECT_EQ(h.code(), "22") << h.text().toStdString();
            // The message must name the second line, the one priced above the budget.
            EXPECT_TRUE(h.message().startsWith("Harga SPK melebihi RAP")) << h.text().toStdString();
            EXPECT_TRUE(h.message().contains("item pekerjaan 2")) << h.text().toStdString();
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(status(code), 1);
        } else {
            EXPECT_TRUE(h.ok()) << h.text().toStdString();
            EXPECT_EQ(status(code), 11);
        }
    }
}

TEST_F(WorkOrderSubmitTest, ConcurrentSubmissionsSerializeOnTheBudgetItem) {
    workOrder("SPK-A", {{itemVolume, "60"}});
    workOrder("SPK-B", {{itemVolume, "60"}});

    db::Connection first;
    first.open(db.saSettings());
    first.begin();
    // The first transaction stays open, so its submission of SPK-A is not yet committed.
    ASSERT_TRUE(submitOn(first, project, "SPK-A").ok());

    // The second submission runs in its own session and must wait for the first.
    const db::ConnectionSettings settings = db.saSettings();
    QString secondHasil;
    // The second submission runs on its own connection in another thread, so it can block while
    // this thread keeps polling.
    std::thread second([&] {
        db::Connection c;
        c.open(settings);
        c.begin();
        secondHasil = submitOn(c, project, "SPK-B").text();
        c.commit();
        c.close();
    });

    QElapsedTimer waited;
    waited.start();
    bool blocked = false;
    // Polls every 20 ms for up to 20 seconds for any lock that has not been granted, which shows
    // the second submission waiting.
    while (waited.elapsed() < 20000) {
        // Runs on the fixture's own connection and counts ungranted locks from every session.
        if (id("SELECT count(*) FROM pg_locks WHERE NOT granted") > 0) {
            blocked = true;
            break;
        }
        QThread::msleep(20);
    }
    EXPECT_TRUE(blocked);
    // Committing releases the second session, which then sees SPK-A at status 11: 60 + 60 = 120 >
    // 100.
    first.commit();
    second.join();

    // The result text starts with the refusal code 18.
    EXPECT_TRUE(secondHasil.startsWith("18")) << secondHasil.toStdString();
    EXPECT_EQ(status("SPK-A"), 11);
    EXPECT_EQ(status("SPK-B"), 1);
}

} // namespace
} // namespace wotest
