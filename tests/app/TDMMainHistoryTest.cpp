// "Riwayat": the read-only audit history window over the main connection.

#include "ShellFixture.h"

#include "app/TFmAuditHistory.h"
#include "platform/ui/DataGrid.h"
#include "support/ScreenDriver.h"

#include <QPushButton>

using shelltest::ShellFixture;
using skmtest::MessageScript;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

// Adds no members; it only gives these tests their own suite name over ShellFixture.
class AuditHistoryTest : public ShellFixture {};

TEST_F(AuditHistoryTest, ShowsTheChangesOfOneDocumentOldestFirst) {
    // Inserts one company and updates its name, then inserts an unrelated company. The history of
    // the first must show exactly two rows and ignore the other.
    const int company = database
                            .scalar(QStringLiteral("INSERT INTO mstCompany (CompanyName, EntryBy, "
                                                   "EntryFrom) VALUES ('CV. LAMA', 'Budi', "
                                                   "'SITE-1') RETURNING CompanyID"))
                            .toInt();
    database.exec(QStringLiteral("UPDATE mstCompany SET CompanyName = 'CV. BARU', ModifyBy = "
                                 "'Siti', ModifyFrom = 'SITE-2' WHERE CompanyID = :c"),
                  {{QStringLiteral("c"), company}});
    database.exec(QStringLiteral("INSERT INTO mstCompany (CompanyName) VALUES ('CV. LAIN')"));

    // onNextModal registers a check that runs when the next TFmAuditHistory goes modal. Results
    // are copied into locals because open() blocks until btnClose ends the dialog. verifyModals
    // then confirms that the handler ran.
    ScreenDriver driver;
    int rows = -1;
    QStringList by, actions;
    QString change;
    driver.onNextModal<TFmAuditHistory>([&](TFmAuditHistory* dialog) {
        ScreenDriver d(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Riwayat"));
        auto* grid = d.find<ui::DataGrid>(QStringLiteral("grdHistory"));
        rows = grid->rowCountVisible();
        for (int r = 0; r < rows; ++r) {
            by << grid->displayText(r, QStringLiteral("EntryBy"));
            actions << grid->displayText(r, QStringLiteral("Action"));
        }
        // With oldest-first order, row 1 is the update.
        if (rows > 1)
            change = grid->displayText(1, QStringLiteral("Changes"));
        d.click(QStringLiteral("btnClose"));
    });
    TFmAuditHistory::open(nullptr, QStringLiteral("mstCompany"), QString::number(company));
    driver.verifyModals();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(by, (QStringList{QStringLiteral("Budi"), QStringLiteral("Siti")}));
    EXPECT_EQ(actions, (QStringList{QStringLiteral("INSERT"), QStringLiteral("UPDATE")}));
    // The change text names the changed column with its old and new values, and leaves out audit
    // columns such as entryby.
    EXPECT_TRUE(change.contains(QLatin1String("companyname: CV. LAMA -> CV. BARU")))
        << change.toStdString();
    EXPECT_FALSE(change.contains(QLatin1String("entryby")));
}

TEST_F(AuditHistoryTest, ADatabaseErrorShowsTheErrorBoxAndNoWindow) {
    // Revoking execute on the history function from sa makes open() hit a permission error. That
    // error must appear as an error box matched by the MessageScript, and no window may open.
    database.exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION procAuditHistory(varchar, varchar) "
                                 "FROM sa"));
    MessageScript ms;
    ms.expectMatching(MsgKind::Error, QRegularExpression(QStringLiteral("permission denied")));
    TFmAuditHistory::open(nullptr, QStringLiteral("mstCompany"), QStringLiteral("1"));
}

} // namespace
