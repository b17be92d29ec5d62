/*
 * Google Test cases that drive the platform's form editors as a user would, through ScreenDriver
 * on a shown widget, and check parsing, formatted display, emitted signals and null handling.
 * Tests that depend on separators or date order fix the process-wide default QLocale with
 * LocaleScope, mostly to Indonesian. Each screen test builds a QWidget with a vertical layout and
 * the editor under test, named so ScreenDriver can find it. Most also add a spare QLineEdit after
 * it, which gives focus somewhere to move.
 */
#include "db/Dataset.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/HeaderBand.h"
#include "platform/ui/IntSpinEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/LowerCaseEdit.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/UpperCaseEdit.h"
#include "support/ScreenDriver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace skmtest;
using db::Decimal;

namespace {

// Expected values in the case tables are written with a point as the decimal separator and turned
// into Decimal here, so a comparison does not depend on the editor's parsing.
Decimal dec(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// Editors read the workstation's locale; tests fix it.
class LocaleScope {
public:
    // QLocale::setDefault is process-wide, so every editor created while this object lives reads
    // this locale.
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    // Restores the C locale rather than the default that was in force before, so each test leaves
    // the C locale behind.
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// Qt's Indonesian locale uses a comma for decimals and a point for grouping, so 1234.5 shows as
// "1.234,50".
const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);

} // namespace

TEST(NumberEdit, ShowsFormattedWithoutFocusAndPlainWhileEditing) {
    LocaleScope ls(indonesian);
    struct Case {
        QString mask;
        const char* typed;
        const char* value;
        QString shown;
    };
    // Worked case: "-1234,567" under a two-decimal mask rounds to -1234.57, and because it is
    // negative the mask's second section wraps it in parentheses. "(12)" is read back as -12.
    const std::vector<Case> cases = {
        {"#,##0.00;(#,##0.00)", "1234567,5", "1234567.5", "1.234.567,50"},
        {"#,##0.00;(#,##0.00)", "-1234,567", "-1234.57", "(1.234,57)"},
        {"#,##0.00;(#,##0.00)", "(12)", "-12", "(12,00)"},
        {"#,##0;(#,##0)", "1.500.000", "1500000", "1.500.000"},
        {"#,##0;(#,##0)", "2,5", "3", "3"}, // rounded half away from zero
        {"#,##0.0000;(#,##0.0000)", "0,12345", "0.1235", "0,1235"},
        // A point that groups nothing is the decimal point typed the other way, never x10.
        {"#,##0.00;(#,##0.00)", "2.5", "2.5", "2,50"},
        {"#,##0.00;(#,##0.00)", "1.500", "1500", "1.500,00"},
    };
    // Each case gets a fresh widget and editor, so no value or focus state carries over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* edit = new ui::NumberEdit(&w);
        edit->setObjectName("txtAmount");
        edit->setDisplayFormat(c.mask);
        layout->addWidget(edit);
        layout->addWidget(new QLineEdit(&w));
        ScreenDriver drv(&w);
        drv.show();
        // The spy is attached after show, so it counts only the commit made by enter, which must
        // emit exactly once.
        QSignalSpy spy(edit, &ui::NumberEdit::valueChanged);
        drv.enter("txtAmount", c.typed);
        EXPECT_EQ(edit->value(), dec(c.value));
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_DOUBLE_EQ(edit->toDouble(), dec(c.value).toDouble());
        // Once focused, the editor shows plain text with no grouping points. Parsing that text
        // must give back the same value, so leaving and re-entering does not change it.
        drv.focus("txtAmount");
        EXPECT_FALSE(edit->text().contains('.')) << "no grouping while editing";
        EXPECT_EQ(edit->parse(edit->text()).value_or(Decimal()), dec(c.value));
    }
}

// Under the C locale a comma groups and a point is decimal. A comma is taken as grouping only when
// a run of three digits follows it, so "2,5" is 2.5 while "1,500" is 1500.
TEST(NumberEdit, SeparatorsThatGroupNothingAreNeverDropped) {
    LocaleScope ls(QLocale::c());
    ui::NumberEdit edit;
    edit.setDecimals(4);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"2,5", "2.5"},    {"1,500", "1500"},  {"1,500.25", "1500.25"}, {"12,345,678", "12345678"},
        {"(2,5)", "-2.5"}, {"0.125", "0.125"},
    };
    for (const auto& [typed, value] : cases) {
        bool ok = false;
        // parse returns an optional and also reports success through the ok pointer; both are
        // checked.
        EXPECT_EQ(edit.parse(typed, &ok).value_or(Decimal()), dec(value)) << typed;
        EXPECT_TRUE(ok) << typed;
    }
    // Each string is rejected: two decimal points, groups of two or one digit, a comma after the
    // decimal point, or commas with nothing to group.
    for (const char* bad : {"1.2.3", "12,34,567", "1,5,0", "1,500.2,5", ",5,"}) {
        bool ok = true;
        EXPECT_FALSE(edit.parse(bad, &ok).has_value()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(NumberEdit, EmptyBadInputAndReadOnly) {
    LocaleScope ls(indonesian);
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* edit = new ui::NumberEdit(&w);
    edit->setObjectName("txtVolume");
    edit->setDecimals(2);
    layout->addWidget(edit);
    layout->addWidget(new QLineEdit(&w));
    ScreenDriver drv(&w);
    drv.show();
    EXPECT_TRUE(edit->isNull());
    edit->setValue(dec("12.5"));
    EXPECT_EQ(edit->text(), "12,50");
    // Committing empty text makes the editor null, yet value() still reads as zero.
    drv.enter("txtVolume", "");
    EXPECT_TRUE(edit->isNull());
    EXPECT_TRUE(edit->value().isZero());
    // Turning on never-empty changes the current null into a zero at once, and a later null
    // QVariant is also shown as zero.
    edit->setNeverEmpty(true);
    EXPECT_FALSE(edit->isNull());
    EXPECT_EQ(edit->text(), "0,00");
    edit->setValue(QVariant());
    EXPECT_EQ(edit->text(), "0,00");
    // Not a number (the validator lets separators through): the previous value stays.
    edit->setValue(7);
    // "1,2,3" passes the keystroke validator but fails parse, so the commit is dropped and the
    // text reverts to the old value, formatted.
    drv.enter("txtVolume", "1,2,3");
    EXPECT_EQ(edit->value(), dec("7"));
    EXPECT_EQ(edit->text(), "7,00");
    // Letters are refused as they are typed.
    drv.enter("txtVolume", "8abc");
    EXPECT_EQ(edit->value(), dec("8"));
    edit->setDisplayFormat("#,##0.00;(#,##0.00)");
    // A read-only editor keeps its masked, parenthesised text even while focused.
    edit->setReadOnly(true);
    edit->setValue(dec("-5"));
    drv.focus("txtVolume");
    EXPECT_EQ(edit->text(), "(5,00)") << "read-only stays formatted";
    EXPECT_EQ(edit->variantValue().value<Decimal>(), dec("-5"));
}

// With the US locale month-first is tried first. "17/08" cannot be month 17, so it is read
// day-first, and ISO form is also accepted. "17/17" fits no order.
TEST(DateEdit, ReadsDayFirstAndIsoDatesWhereTheLocaleIsMonthFirst) {
    LocaleScope ls(QLocale(QLocale::English, QLocale::UnitedStates));
    ui::DateEdit date;
    EXPECT_EQ(date.parse("08/17/1991"), QDate(1991, 8, 17));
    EXPECT_EQ(date.parse("17/08/1991"), QDate(1991, 8, 17));
    EXPECT_EQ(date.parse("1991-08-17"), QDate(1991, 8, 17));
    EXPECT_FALSE(date.parse("17/17/1991").isValid());
}

// Under the Indonesian locale dates show as dd/MM/yyyy. "04/02/13" shows a two-digit year read as
// 2013.
TEST(DateEdit, EmptyTypedAndPickedDates) {
    LocaleScope ls(indonesian);
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* date = new ui::DateEdit(&w);
    date->setObjectName("datSPK");
    layout->addWidget(date);
    layout->addWidget(new QLineEdit(&w));
    ScreenDriver drv(&w);
    drv.show();
    EXPECT_TRUE(date->isNull());
    // The spy is created before setDate(start), so that call counts as one of the signals.
    QSignalSpy spy(date, &ui::DateEdit::dateChanged);
    struct Case {
        QString typed;
        QDate expected;
    };
    const QDate start(2013, 1, 25);
    date->setDate(start);
    EXPECT_EQ(date->text(), "25/01/2013");
    // Invalid or unreadable text leaves the previous date, 4 Feb 2013, in place. Empty text clears
    // it.
    const std::vector<Case> cases = {
        {"3/2/2013", QDate(2013, 2, 3)},    {"04/02/13", QDate(2013, 2, 4)},
        {"31/02/2013", QDate(2013, 2, 4)}, // not a date: unchanged
        {"abc", QDate(2013, 2, 4)},         {"", QDate()},
        {"01/12/2024", QDate(2024, 12, 1)}, {"1991-08-17", QDate(1991, 8, 17)},
    };
    for (const Case& c : cases) {
        drv.enter("datSPK", c.typed);
        EXPECT_EQ(date->date(), c.expected) << c.typed.toStdString();
        EXPECT_EQ(date->text(), c.expected.isValid() ? c.expected.toString("dd/MM/yyyy") : "");
    }
    // Six changes: setDate(start), then the 3 Feb, 4 Feb, empty, 2024 and 1991 entries. The two
    // rejected entries emit nothing.
    EXPECT_EQ(spy.count(), 6);
    // 30 Feb does not exist; an invalid QDate is treated as clearing the editor.
    date->setDate(QDate(2024, 2, 30)); // invalid = empty
    EXPECT_TRUE(date->isNull());
    QCalendarWidget* cal = date->showCalendar();
    ASSERT_NE(cal, nullptr);
    // Emitting clicked directly stands in for a user picking a day in the popup calendar.
    emit cal->clicked(QDate(2020, 5, 6));
    EXPECT_EQ(date->date(), QDate(2020, 5, 6));
}

namespace {

// Three rows keyed by CompanyID; ID 7 sits at row index 1 and ID 9 at row index 2.
std::unique_ptr<db::Dataset> companies() {
    auto ds = std::make_unique<db::Dataset>();
    ds->loadRows({{"CompanyID", db::FieldType::Integer},
                  {"CompanyCode", db::FieldType::Text},
                  {"CompanyName", db::FieldType::Text}},
                 {{1, "KAL", "PT Kalveo Group"},
                  {7, "BDS", "CV Budi Santoso"},
                  {9, "MDR", "Mandor Sejahtera"}});
    return ds;
}

} // namespace

TEST(LookupBox, PicksByKeyOrTextAndFollowsTheDataset) {
    auto ds = companies();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* box = new ui::LookupBox(&w);
    box->setObjectName("cboCompany");
    box->setDataset(ds.get());
    box->setFields("CompanyID", "CompanyName",
                   {{"CompanyCode", "Kode", 60}, {"CompanyName", "Nama", 200}});
    layout->addWidget(box);
    layout->addWidget(new QLineEdit(&w));
    ScreenDriver drv(&w);
    drv.show();
    // Expected signals: pick 7, pick 9, enter 1, and clear. The unmatched text "tidak ada" changes
    // nothing, so the total is four.
    QSignalSpy spy(box, &ui::LookupBox::valueChanged);
    EXPECT_TRUE(box->isNull());

    drv.pickKey("cboCompany", 7);
    EXPECT_EQ(box->value().toInt(), 7);
    EXPECT_EQ(box->displayText(), "CV Budi Santoso");
    EXPECT_EQ(box->comboBox()->currentText(), "CV Budi Santoso");
    EXPECT_EQ(box->currentRow(), 1);

    // Text matching ignores case: lower-case input still finds "Mandor Sejahtera".
    drv.pickText("cboCompany", "mandor sejahtera");
    EXPECT_EQ(box->value().toInt(), 9);
    // Typing the shown text and leaving picks it; unknown text keeps the value.
    drv.enter("cboCompany", "PT Kalveo Group");
    EXPECT_EQ(box->value().toInt(), 1);
    drv.enter("cboCompany", "tidak ada");
    EXPECT_EQ(box->value().toInt(), 1);
    EXPECT_EQ(box->comboBox()->currentText(), "PT Kalveo Group");
    drv.enter("cboCompany", "");
    EXPECT_TRUE(box->isNull());
    EXPECT_EQ(spy.count(), 4);

    // setValue reports false for a key that has no row, and the box stays null.
    EXPECT_FALSE(box->setValue(99));
    EXPECT_TRUE(box->isNull());
    // The drop-down lists the columns with captions.
    EXPECT_EQ(box->model()->headerData(0, Qt::Horizontal).toString(), "Kode");
    // Column 0 of the drop-down model is the first listed column, CompanyCode, not the key field.
    // Row 2 therefore reads "MDR".
    EXPECT_EQ(box->model()->data(box->model()->index(2, 0)).toString(), "MDR");

    // Reopened dataset: the value stays while its row is there, else it empties.
    box->setValue(9);
    // After the dataset reloads, the box looks for its key again. ID 9 is still present, so the
    // value stays and the shown name refreshes.
    ds->loadRows({{"CompanyID", db::FieldType::Integer},
                  {"CompanyCode", db::FieldType::Text},
                  {"CompanyName", db::FieldType::Text}},
                 {{9, "MDR", "Mandor Sejahtera Baru"}});
    EXPECT_EQ(box->value().toInt(), 9);
    EXPECT_EQ(box->comboBox()->currentText(), "Mandor Sejahtera Baru");
    // Here ID 9 is gone, so the box empties both its value and its text.
    ds->loadRows({{"CompanyID", db::FieldType::Integer},
                  {"CompanyCode", db::FieldType::Text},
                  {"CompanyName", db::FieldType::Text}},
                 {{1, "KAL", "PT Kalveo Group"}});
    EXPECT_TRUE(box->isNull());
    EXPECT_EQ(box->comboBox()->currentText(), "");
}

TEST(CaseEdits, ConvertTypedAndSetText) {
    struct Case {
        ui::UpperCaseEdit::Case mode;
        QString typed;
        QString expected;
    };
    // The same UpperCaseEdit class serves both cases through its mode argument.
    for (const Case& c : {Case{ui::UpperCaseEdit::Case::Upper, "spk-001a", "SPK-001A"},
                          Case{ui::UpperCaseEdit::Case::Lower, "Budi.Santoso", "budi.santoso"}}) {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* edit = new ui::UpperCaseEdit(c.mode, &w);
        edit->setObjectName("txtCode");
        layout->addWidget(edit);
        ScreenDriver drv(&w);
        drv.show();
        drv.type("txtCode", c.typed);
        EXPECT_EQ(edit->text(), c.expected);
        // Even after Home, the next typed character lands at the end. The cursor ends one past the
        // converted text.
        drv.key("txtCode", Qt::Key_Home);
        drv.type("txtCode", "x");
        EXPECT_EQ(edit->cursorPosition(), c.expected.size() + 1) << "typing appends at the end";
        // setText converts too, not just keystrokes.
        edit->setText(c.typed);
        EXPECT_EQ(edit->text(), c.expected);
    }
    ui::LowerCaseEdit lower;
    lower.setText("ADMIN");
    EXPECT_EQ(lower.text(), "admin");
}

TEST(SmallEditors, BrowseMemoSpinRadioHeader) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* browse = new ui::BrowseEdit(&w);
    browse->setObjectName("txtFile");
    auto* memo = new ui::MemoEdit(&w);
    memo->setObjectName("txtNote");
    memo->setMaxLength(10);
    auto* spin = new ui::IntSpinEdit(&w);
    spin->setObjectName("spnWeek");
    auto* radio = new ui::RadioGroup("Jenis", {"Volume", "Persentase"}, &w);
    radio->setObjectName("rgType");
    auto* header = new ui::HeaderBand(&w);
    header->setCaption("SPK Mandor - Entry");
    for (QWidget* c : std::initializer_list<QWidget*>{browse, memo, spin, radio, header})
        layout->addWidget(c);
    ScreenDriver drv(&w);
    drv.show();

    int browsed = 0;
    QObject::connect(browse, &ui::BrowseEdit::browseClicked, [&] {
        ++browsed;
        browse->setText("/data/spk.xls");
    });
    // Read-only blocks typing, but the browse button still fires. The connected handler then fills
    // the path with setText.
    browse->setReadOnly(true);
    drv.type("txtFile", "abc");
    EXPECT_EQ(browse->text(), "");
    drv.click("btnBrowse");
    EXPECT_EQ(browsed, 1);
    EXPECT_EQ(browse->text(), "/data/spk.xls");

    // Max length 10 cuts the typed text to "Pekerjaan " (nine letters and a space). setText is cut
    // the same way.
    drv.type("txtNote", "Pekerjaan pondasi");
    EXPECT_EQ(memo->text(), "Pekerjaan ");
    memo->setText("0123456789ABC");
    EXPECT_EQ(memo->text(), "0123456789");

    drv.enter("spnWeek", "-42");
    EXPECT_EQ(spin->value(), -42);

    // The radio buttons are found as "rgType_" plus their index. Three changes follow: click 1,
    // set 0, set -1. The last carries -1, meaning no selection.
    QSignalSpy spy(radio, &ui::RadioGroup::itemIndexChanged);
    EXPECT_EQ(radio->itemIndex(), -1);
    drv.click("rgType_1");
    EXPECT_EQ(radio->itemIndex(), 1);
    drv.setItemIndex("rgType", 0);
    EXPECT_EQ(radio->itemIndex(), 0);
    radio->setItemIndex(-1);
    EXPECT_EQ(radio->itemIndex(), -1);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(qvariant_cast<int>(spy.last().at(0)), -1);

    // HeaderBand wraps the caption as " [ caption ] " and defaults to bold white text on black.
    // setTextColor changes only the text colour.
    EXPECT_EQ(header->text(), " [ SPK Mandor - Entry ] ");
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(Qt::white));
    header->setTextColor(Qt::yellow);
    EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(Qt::yellow));
}
