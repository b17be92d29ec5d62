/*
 * Drives a shown ReportPreview through its named child controls and checks the page it lands on
 * against the prepared report: paging, zoom, search, the outline, page setup and PDF export. It
 * also tests ReportPrinter, which loads a template by name from a reports folder and returns the
 * preview widget it shows. The fixture builds a dataset, an example report over it and the
 * report's prepared result, then shows the preview at 900x700 and processes events so that
 * geometry is settled before any test reads it. The ReportPrinter tests point the static reports
 * folder at a temporary directory and set it back to empty at the end.
 */
#include "ReportTestSupport.h"

#include "platform/report/PreviewCanvas.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Finds a descendant by object name; a missing one records a non-fatal failure tagged with the
// name, and whatever findChild gave is still returned.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The report reads the dataset through a raw pointer, so the fixture owns the dataset and
        // keeps it alive for as long as the report.
        lines = reporttest::makeLines(3, 3, 20);
        report = reporttest::exampleReport(lines.get());
        preview = std::make_unique<ReportPreview>(report, report.prepare());
        preview->resize(900, 700);
        // Showing the widget and running the event loop once lays out the canvas and scroll area,
        // which the zoom and fit-page checks measure.
        preview->show();
        QApplication::processEvents();
    }
    // Members are destroyed in reverse order, so the preview and the report go before the dataset
    // they read.
    std::unique_ptr<db::Dataset> lines;
    Report report;
    std::unique_ptr<ReportPreview> preview;
};

TEST_F(PreviewTest, pages_through_with_its_buttons_and_page_box) {
    // More than three pages are needed so that first, prior, next and last each land on a
    // different page.
    const int pages = preview->prepared().pageCount();
    ASSERT_GT(pages, 3);
    auto* spn = child<QSpinBox>(preview.get(), "spnPage");
    EXPECT_EQ(preview->currentPage(), 0);
    child<QPushButton>(preview.get(), "btnNext")->click();
    EXPECT_EQ(preview->currentPage(), 1);
    // The spin box counts from 1 while currentPage counts from 0: page index 1 shows as 2, and
    // setValue(2) later goes back to index 1.
    EXPECT_EQ(spn->value(), 2);
    child<QPushButton>(preview.get(), "btnLast")->click();
    EXPECT_EQ(preview->currentPage(), pages - 1);
    // Next on the last page stays there rather than wrapping round to the first.
    child<QPushButton>(preview.get(), "btnNext")->click();
    EXPECT_EQ(preview->currentPage(), pages - 1);
    child<QPushButton>(preview.get(), "btnPrior")->click();
    EXPECT_EQ(preview->currentPage(), pages - 2);
    spn->setValue(2);
    EXPECT_EQ(preview->currentPage(), 1);
    child<QPushButton>(preview.get(), "btnFirst")->click();
    EXPECT_EQ(preview->currentPage(), 0);
    EXPECT_EQ(spn->maximum(), pages);
}

TEST_F(PreviewTest, zooms_and_paints_only_visible_pages) {
    auto* zoom = child<QComboBox>(preview.get(), "cboZoom");
    // Zoom entries are found by their shown text, so a renamed entry makes findText return -1 and
    // the assertion stops the test.
    const int i200 = zoom->findText("200%");
    ASSERT_GE(i200, 0);
    zoom->setCurrentIndex(i200);
    EXPECT_DOUBLE_EQ(preview->zoomFactor(), 2.0);
    const int width200 = preview->canvas()->width();
    zoom->setCurrentIndex(zoom->findText("50%"));
    EXPECT_DOUBLE_EQ(preview->zoomFactor(), 0.5);
    // Going from 200% to 50% divides the zoom by four, so the canvas must end up narrower than a
    // third of its 200% width, whatever fixed margins it has.
    EXPECT_LT(preview->canvas()->width() * 3, width200);
    zoom->setCurrentIndex(zoom->findText("Fit page"));
    // Fit page scales a whole page to the height of the scrPages widget.
    EXPECT_LE(preview->canvas()->pageRect(0).height(),
              preview->findChild<QWidget*>("scrPages")->height());
    // repaint paints at once; paintedPages then counts the pages drawn in that pass, which must be
    // fewer than the report has.
    preview->canvas()->repaint();
    EXPECT_GE(preview->canvas()->paintedPages(), 1);
    EXPECT_LE(preview->canvas()->paintedPages(), 3);
    EXPECT_LT(preview->canvas()->paintedPages(), preview->prepared().pageCount());
}

TEST_F(PreviewTest, search_highlights_hits_one_after_another) {
    auto* text = child<QLineEdit>(preview.get(), "txtSearch");
    auto* find = child<QPushButton>(preview.get(), "btnSearch");
    // The first search jumps to the page of its hit, and the hit's item on that page carries
    // exactly the searched text.
    text->setText("Pekerjaan 100");
    find->click();
    const SearchHit hit = preview->currentHit();
    ASSERT_TRUE(hit.isValid());
    EXPECT_EQ(preview->prepared().page(hit.page).items[size_t(hit.item)].text, "Pekerjaan 100");
    EXPECT_EQ(preview->currentPage(), hit.page);
    text->setText("Jumlah SPK");
    find->click();
    const SearchHit first = preview->currentHit();
    // Searching again for the same text moves on to a later hit, either on a later page or further
    // down the same page.
    find->click();
    const SearchHit second = preview->currentHit();
    ASSERT_TRUE(first.isValid() && second.isValid());
    EXPECT_TRUE(second.page > first.page || second.item > first.item);
    // A text with no match leaves no valid current hit.
    text->setText("no such text anywhere");
    find->click();
    EXPECT_FALSE(preview->currentHit().isValid());
}

TEST_F(PreviewTest, outline_goes_to_the_group_page) {
    auto* tree = child<QTreeWidget>(preview.get(), "treeOutline");
    // Each top-level outline entry is a group, and each child is an entry inside that group.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* last = tree->topLevelItem(2);
    EXPECT_EQ(last->text(0), "Mandor C");
    EXPECT_EQ(last->childCount(), 3);
    emit tree->itemClicked(last, 0);
    // The page index of an outline entry is stored under Qt::UserRole of column 0, and clicking
    // the entry goes to that page.
    EXPECT_EQ(preview->currentPage(), last->data(0, Qt::UserRole).toInt());
    EXPECT_TRUE(preview->prepared().pageTexts(preview->currentPage()).contains("Mandor: Mandor C"));
}

TEST_F(PreviewTest, page_setup_prepares_again_in_the_new_layout) {
    const int portraitPages = preview->prepared().pageCount();
    // applyPageLayout prepares the report again; landscape A4 is 297 mm wide and shorter, so the
    // same rows need more pages.
    preview->applyPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    EXPECT_NEAR(preview->prepared().pageSizeMm().width(), 297, 0.1);
    EXPECT_GT(preview->prepared().pageCount(), portraitPages);
    // The page spin box takes its maximum from the newly prepared page count.
    EXPECT_EQ(child<QSpinBox>(preview.get(), "spnPage")->maximum(),
              preview->prepared().pageCount());
}

TEST_F(PreviewTest, exports_pdf_to_a_given_file) {
    QTemporaryDir dir;
    const QString file = dir.filePath("out.pdf");
    // Every PDF file starts with "%PDF"; the temporary directory deletes the file when the test
    // ends.
    preview->exportPdfTo(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    for (const char* name : {"btnPageSetup", "btnPrint", "btnExportPdf", "btnClose"})
        EXPECT_TRUE(preview->findChild<QPushButton*>(name)) << name;
}

TEST(ReportPrinter, loads_by_name_from_the_reports_folder_and_shows_the_preview) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(reporttest::exampleTemplatePath(),
                            dir.filePath("rptProjectSPKMandorPrintDraft.rpt.xml")));
    ReportPrinter::setReportsFolder(dir.path());
    auto lines = reporttest::makeLines(1, 2, 3);
    // The name has no ".rpt.xml" suffix; datasets are passed by name and parameters as name/value
    // pairs, and both parameters show up as text on page 0.
    QWidget* shown = ReportPrinter::printDocument(nullptr, "rptProjectSPKMandorPrintDraft",
                                                  {{"lines", lines.get()}},
                                                  {{"Petugas", "sari"}, {"Draft", true}}, false);
    ASSERT_TRUE(shown);
    auto* preview = qobject_cast<ReportPreview*>(shown);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->prepared().pageTexts(0).contains("Petugas: sari"));
    EXPECT_TRUE(preview->prepared().pageTexts(0).contains("DRAFT"));
    preview->close(); // deletes itself
    // Resetting the static folder keeps other tests from seeing the temporary directory.
    ReportPrinter::setReportsFolder({});
}

TEST(ReportPrinter, missing_template_is_reported_not_an_empty_report) {
    QTemporaryDir dir;
    ReportPrinter::setReportsFolder(dir.path());
    db::Dataset ds;
    // A missing template must throw ReportError; reaching ADD_FAILURE means nothing was thrown.
    try {
        ReportPrinter::printDocument(nullptr, "rptProjectSPKMandorPrint", {{"frxSPKPrint", &ds}},
                                     {{"Petugas", "x"}}, false);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        // The message gives the full path the printer tried, which is the folder, then the name,
        // then ".rpt.xml".
        EXPECT_EQ(e.message(),
                  "Template file not found: " + dir.filePath("rptProjectSPKMandorPrint.rpt.xml"));
    }
    ReportPrinter::setReportsFolder({});
    // With an empty folder, templatePath falls back to a "reports" folder beside the executable.
    EXPECT_EQ(ReportPrinter::templatePath("rptA"),
              QCoreApplication::applicationDirPath() + "/reports/rptA.rpt.xml");
}

// PDF export proposes the document's own number, made a valid file name, in the
// user's documents folder (not the template's name in the program folder).
TEST(ReportPrinter, pdf_export_proposes_the_documents_number_in_the_documents_folder) {
    // The static form trims spaces, turns '/', ':' and '*' into '-' and adds ".pdf": " a:b*c "
    // becomes "a-b-c.pdf".
    const QDir docs(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(ReportPreview::proposedPdfPath("SPK/GSP/009"), docs.filePath("SPK-GSP-009.pdf"));
    EXPECT_EQ(ReportPreview::proposedPdfPath(" a:b*c "), docs.filePath("a-b-c.pdf"));

    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(reporttest::exampleTemplatePath(),
                            dir.filePath("rptProjectSPKMandorPrintDraft.rpt.xml")));
    ReportPrinter::setReportsFolder(dir.path());
    auto lines = reporttest::makeLines(1, 2, 3);
    // The last argument is the document number; the preview keeps it and proposes it as the PDF
    // name.
    auto* preview = qobject_cast<ReportPreview*>(ReportPrinter::printDocument(
        nullptr, "rptProjectSPKMandorPrintDraft", {{"lines", lines.get()}},
        {{"Petugas", "x"}, {"Draft", true}}, false, "SPK/GSP/009"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->proposedPdfPath(), docs.filePath("SPK-GSP-009.pdf"));
    preview->close();
    ReportPrinter::setReportsFolder({});
}

} // namespace
