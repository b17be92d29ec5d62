/*
 * Tests the two screen templates: TFmTemplateDialog and TFmTemplateModule. The dialog's OK button
 * runs a confirm, validate and save sequence through overridable hooks. It then reads
 * SessionContext flags to decide whether to show a success box and whether to close. The module is
 * a frame in which Return moves focus and Escape closes and frees it. RecordingDialog logs each
 * hook so the order can be checked. Because SessionContext is global, the fixture resets it around
 * each test; MessageScript lists the expected message boxes in order.
 */
#include "app/SessionContext.h"
#include "app/TFmTemplateDialog.h"
#include "app/TFmTemplateModule.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HeaderBand.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

// Texts of the confirmation, success and failure boxes, matched exactly by MessageScript.
const QString kConfirm = QStringLiteral("Apakah data yang ditulis sudah benar, dan akan diproses?");
const QString kSaved = QStringLiteral("Data telah berhasil diproses");
const QString kFailed = QStringLiteral("Data gagal diproses, hubungi sistem administrator.");

// A dialog that records which hooks ran and answers as told.
class RecordingDialog : public TFmTemplateDialog {
public:
    // valid and saved are what the validate and save hooks return; setFlags makes a successful
    // save turn on both session flags.
    explicit RecordingDialog(bool valid = true, bool saved = true, bool setFlags = false)
        : TFmTemplateDialog(QStringLiteral("Karyawan - Entry")), m_valid(valid), m_saved(saved),
          m_setFlags(setFlags) {}
    // Hook names in the order they ran: open, validate, save.
    QStringList calls;

protected:
    void DoOpenDataset() override { calls << QStringLiteral("open"); }
    bool DoValidateOK() override {
        calls << QStringLiteral("validate");
        return m_valid;
    }
    bool DoSaveOK() override {
        calls << QStringLiteral("save");
        // The flags are set only when the save succeeds and setFlags was asked for.
        if (m_saved && m_setFlags) {
            SessionContext.ShowSaveMessage = 1;
            SessionContext.CloseAfterSave = 1;
        }
        return m_saved;
    }

private:
    bool m_valid, m_saved, m_setFlags;
};

class TemplateTest : public ::testing::Test {
protected:
    // Resets the shared session before and after each test, so flags set by one test cannot change
    // another.
    void SetUp() override { SessionContext.reset(); }
    void TearDown() override { SessionContext.reset(); }
};

} // namespace

TEST_F(TemplateTest, DialogFrame) {
    RecordingDialog dialog;
    ScreenDriver d(&dialog);
    EXPECT_EQ(d.find<ui::HeaderBand>(QStringLiteral("pHeader"))->text(),
              QStringLiteral(" [ Karyawan - Entry ] "));
    EXPECT_EQ(d.find<QPushButton>(QStringLiteral("btnOK"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.find<QPushButton>(QStringLiteral("btnClose"))->text(), QStringLiteral("Tutup"));
    EXPECT_EQ(d.widget(QStringLiteral("pMenu"))->height(), 33);
    const QString title = TFmTemplateDialog::applicationTitle();
    EXPECT_EQ(dialog.windowTitle(), title);
    ASSERT_FALSE(title.isEmpty());
    // Only the first character of the title may be upper case; the rest must already be lower
    // case.
    EXPECT_EQ(title.mid(1), title.mid(1).toLower());
    EXPECT_EQ(dialog.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(dialog.font().pointSize(), 8);
    // Construction does not run the open hook; it runs when the dialog is first shown.
    EXPECT_TRUE(dialog.calls.isEmpty());
    dialog.show();
    EXPECT_EQ(dialog.calls, QStringList{QStringLiteral("open")});
    // Calling FormCreate again after show does not rerun the open hook.
    dialog.FormCreate(); // once only
    EXPECT_EQ(dialog.calls, QStringList{QStringLiteral("open")});
}

TEST_F(TemplateTest, SaveProtocol) {
    // One row per path through OK: the confirmation answer, the hook results, the two session
    // flags, the expected hook calls, the boxes after the confirmation, and whether the dialog
    // closes.
    struct Case {
        const char* name;
        MsgAnswer answer;
        bool valid, saved;
        std::uint8_t showFlag, closeFlag;
        QStringList calls;
        QStringList boxes; // after the confirmation
        bool closes;
    };
    const QString v = QStringLiteral("validate"), s = QStringLiteral("save");
    // Answering No runs no hook at all. In SavedMessageOnly the save succeeds with ShowSaveMessage
    // 1 and CloseAfterSave 0, so the success box appears but the dialog stays open with result
    // Rejected.
    const Case cases[] = {
        {"No", MsgAnswer::No, true, true, 1, 1, {}, {}, false},
        {"Invalid", MsgAnswer::Yes, false, true, 1, 1, {v}, {}, false},
        {"SaveFails", MsgAnswer::Yes, true, false, 1, 1, {v, s}, {kFailed}, false},
        {"SavedNoFlags", MsgAnswer::Yes, true, true, 0, 0, {v, s}, {}, false},
        {"SavedMessageOnly", MsgAnswer::Yes, true, true, 1, 0, {v, s}, {kSaved}, false},
        {"SavedCloseOnly", MsgAnswer::Yes, true, true, 0, 1, {v, s}, {}, true},
        {"SavedBoth", MsgAnswer::Yes, true, true, 1, 1, {v, s}, {kSaved}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionContext.ShowSaveMessage = c.showFlag;
        SessionContext.CloseAfterSave = c.closeFlag;
        RecordingDialog dialog(c.valid, c.saved);
        // The dialog is shown first so the open hook runs, then calls is cleared so only the hooks
        // run by OK are compared.
        dialog.show();
        dialog.calls.clear();
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, c.answer);
        for (const QString& box : c.boxes)
            ms.expect(box == kFailed ? MsgKind::Warning : MsgKind::Information, box);
        ScreenDriver(&dialog).click(QStringLiteral("btnOK"));
        EXPECT_EQ(dialog.calls, c.calls);
        EXPECT_EQ(dialog.isVisible(), !c.closes);
        // Closing gives Accepted; otherwise the result stays Rejected.
        EXPECT_EQ(dialog.result(), c.closes ? QDialog::Accepted : QDialog::Rejected);
    }
}

// SessionContext is not reset after a save. A later dialog that sets no flags itself therefore
// still shows the success box and closes.
TEST_F(TemplateTest, FlagsSetByOneDialogStayForTheNext) {
    {
        RecordingDialog first(true, true, true);
        first.show();
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
            .expect(MsgKind::Information, kSaved);
        ScreenDriver(&first).click(QStringLiteral("btnOK"));
        EXPECT_FALSE(first.isVisible());
    }
    // This one does not set the flags itself.
    RecordingDialog second(true, true, false);
    second.show();
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes).expect(MsgKind::Information, kSaved);
    ScreenDriver(&second).click(QStringLiteral("btnOK"));
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(SessionContext.ShowSaveMessage, 1);
    EXPECT_EQ(SessionContext.CloseAfterSave, 1);
}

// Escape or Return in an edit neither closes the dialog nor starts a save; only btnClose closes
// it, with result Rejected.
TEST_F(TemplateTest, DialogIgnoresEnterAndEscapeAndTutupCloses) {
    RecordingDialog dialog;
    auto* edit = new QLineEdit(dialog.pClient);
    edit->setObjectName(QStringLiteral("txtName"));
    (new QVBoxLayout(dialog.pClient))->addWidget(edit);
    ScreenDriver d(&dialog);
    d.show();
    d.key(QStringLiteral("txtName"), Qt::Key_Escape);
    d.key(QStringLiteral("txtName"), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.calls, QStringList{QStringLiteral("open")}); // no save started
    d.click(QStringLiteral("btnClose"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(TemplateTest, ModuleFrameAndKeys) {
    QPointer<TFmTemplateModule> screen = new TFmTemplateModule(QStringLiteral("Data Karyawan"));
    // Constructing a module stores its caption in SessionContext.ModuleCaption.
    EXPECT_EQ(SessionContext.ModuleCaption, QStringLiteral("Data Karyawan"));
    ScreenDriver d(screen);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Data Karyawan"));
    EXPECT_EQ(d.find<ui::HeaderBand>(QStringLiteral("pHeader"))->text(),
              QStringLiteral(" [ Data Karyawan ] "));
    EXPECT_EQ(d.widget(QStringLiteral("pHeader"))->height(), 33);
    EXPECT_EQ(d.widget(QStringLiteral("pFooter"))->height(), 34);
    EXPECT_EQ(screen->font().family(), QStringLiteral("Tahoma"));

    auto* first = new QLineEdit(screen->pClient);
    first->setObjectName(QStringLiteral("txtFirst"));
    auto* second = new QLineEdit(screen->pClient);
    second->setObjectName(QStringLiteral("txtSecond"));
    auto* layout = new QVBoxLayout(screen->pClient);
    layout->addWidget(first);
    layout->addWidget(second);
    d.show();
    // Return in one edit moves focus to the next edit in the layout.
    d.key(QStringLiteral("txtFirst"), Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    d.key(QStringLiteral("txtSecond"), Qt::Key_Escape);
    // settle processes pending events before the check, after which the screen must be gone.
    ScreenDriver::settle();
    EXPECT_TRUE(screen.isNull()); // closed and freed
}

// Escape in a register's grid or filter row stays with the grid; elsewhere it closes.
TEST_F(TemplateTest, EscapeInAGridDoesNotCloseTheRegister) {
    QPointer<TFmTemplateModule> screen = new TFmTemplateModule(QStringLiteral("Register"));
    auto* grid = new ui::DataGrid(screen->pClient);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->addColumns(std::vector<ui::GridColumnSpec>{{"Name", "Nama"}});
    grid->setFilterRowVisible(true);
    auto* edit = new QLineEdit(screen->pClient);
    edit->setObjectName(QStringLiteral("txtOther"));
    auto* layout = new QVBoxLayout(screen->pClient);
    layout->addWidget(grid);
    layout->addWidget(edit);
    ScreenDriver d(screen);
    d.show();
    // gridView and filter_Name are widgets inside the grid, the second being the filter-row cell
    // of column Name. Escape in either must leave the screen open.
    for (const char* inner : {"gridView", "filter_Name"}) {
        QWidget* w = d.widget(QString::fromLatin1(inner));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        ScreenDriver::settle();
        ASSERT_FALSE(screen.isNull()) << inner;
        EXPECT_TRUE(screen->isVisible()) << inner;
    }
    // Escape in an edit outside the grid still closes and frees the screen.
    d.key(QStringLiteral("txtOther"), Qt::Key_Escape);
    ScreenDriver::settle();
    EXPECT_TRUE(screen.isNull());
}
