/*
 * Builds the preview dialog from a PreviewCanvas in a scroll area, an outline tree beside it, a
 * toolbar above and a status label below. Page buttons, the spin box, zoom, search and outline
 * clicks all go through setCurrentPage, which clamps the index, scrolls to that page's rectangle
 * and refreshes the page controls. Scrolling by hand works the other way and derives m_current
 * from the scroll position. A new page layout prepares the report again, and the report and pages
 * are replaced only when that succeeds. Errors of type ReportError from preparing, printing or
 * exporting are shown in the status label and in a warning box.
 */
#include "ReportPreview.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include "PreviewCanvas.h"
#include "ReportError.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {
// Fixed zooms listed after the two fit entries, so combo index i >= 2 carries kZoomSteps[i - 2] as
// item data; the range 0.5 to 4.0 matches the clamp in setZoomFactor.
const double kZoomSteps[] = {0.5, 0.75, 1.0, 1.5, 2.0, 4.0};
}

ReportPreview::ReportPreview(const Report& report, const PreparedReport& prepared, QWidget* parent)
    : QDialog(parent), m_report(report), m_prepared(prepared) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr("Preview - %1").arg(prepared.name()));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1000, 760);

    m_canvas = new PreviewCanvas;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("treeOutline"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);

    auto* splitter = new QSplitter;
    splitter->addWidget(m_tree);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});

    m_lblStatus = new QLabel;
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(makeToolbar());
    layout->addWidget(splitter, 1);
    layout->addWidget(m_lblStatus);

    // setCurrentPage blocks this scroll bar's signals while it moves it, so only scrolling by the
    // user or the search's ensureVisible reaches scrolled.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreview::scrolled);
    // Activation and a single click both jump; if one gesture sends both signals, the second call
    // lands on the same page.
    connect(m_tree, &QTreeWidget::itemActivated, this, &ReportPreview::outlineActivated);
    connect(m_tree, &QTreeWidget::itemClicked, this, &ReportPreview::outlineActivated);

    // The canvas needs the pages before zoomChosen can measure the unit page size from it; an
    // empty outline hides the tree.
    m_canvas->setReport(m_prepared);
    fillOutline();
    m_tree->setVisible(m_tree->topLevelItemCount() > 0);
    m_cboZoom->setCurrentIndex(0); // fit width
    // setCurrentIndex(0) emits nothing when index 0 is already current, so fit-width is applied by
    // a direct call.
    zoomChosen(0);
    updatePageControls();
}

QWidget* ReportPreview::makeToolbar() {
    auto* bar = new QWidget;
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    // Creates a named button and connects it to slot, which may be a member function or a lambda;
    // autoDefault is off so no button becomes the dialog's default for Enter, leaving Enter to the
    // search field.
    const auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        h->addWidget(b);
        return b;
    };
    button("btnFirst", QStringLiteral("|<"), [this] { setCurrentPage(0); });
    // m_current - 1 may be -1 and m_current + 1 may pass the last page; setCurrentPage clamps
    // both.
    button("btnPrior", QStringLiteral("<"), [this] { setCurrentPage(m_current - 1); });
    m_spnPage = new QSpinBox;
    m_spnPage->setObjectName(QStringLiteral("spnPage"));
    // valueChanged fires on Enter, arrows or focus loss rather than on every typed digit, so
    // typing "12" does not jump to page 1 first.
    m_spnPage->setKeyboardTracking(false);
    h->addWidget(m_spnPage);
    m_lblPages = new QLabel;
    m_lblPages->setObjectName(QStringLiteral("lblPages"));
    h->addWidget(m_lblPages);
    // The spin box counts from 1, pages from 0.
    connect(m_spnPage, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    button("btnNext", QStringLiteral(">"), [this] { setCurrentPage(m_current + 1); });
    button("btnLast", QStringLiteral(">|"), [this] { setCurrentPage(m_prepared.pageCount() - 1); });

    m_cboZoom = new QComboBox;
    m_cboZoom->setObjectName(QStringLiteral("cboZoom"));
    m_cboZoom->addItem(tr("Fit width"));
    m_cboZoom->addItem(tr("Fit page"));
    for (double z : kZoomSteps)
        m_cboZoom->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    connect(m_cboZoom, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    // activated also fires when the same entry is picked again, so a fit entry can be reapplied
    // after resizing; currentIndexChanged covers changes made in code. A new choice fires both,
    // and zoomChosen runs twice with the same result.
    connect(m_cboZoom, &QComboBox::currentIndexChanged, this, &ReportPreview::zoomChosen);
    h->addWidget(m_cboZoom);

    m_txtSearch = new QLineEdit;
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setPlaceholderText(tr("Find text"));
    connect(m_txtSearch, &QLineEdit::returnPressed, this, &ReportPreview::searchClicked);
    // Editing the text drops the previous hit, so the next search does not continue after a match
    // of the old text.
    connect(m_txtSearch, &QLineEdit::textChanged, this, [this] { m_hit = {}; });
    h->addWidget(m_txtSearch);
    button("btnSearch", tr("Find next"), &ReportPreview::searchClicked);
    h->addStretch();
    button("btnPageSetup", tr("Page setup"), &ReportPreview::pageSetupClicked);
    button("btnPrint", tr("Print"), &ReportPreview::printClicked);
    button("btnExportPdf", tr("Export PDF"), &ReportPreview::exportClicked);
    button("btnClose", tr("Close"), &ReportPreview::close);
    return bar;
}

void ReportPreview::fillOutline() {
    m_tree->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const OutlineEntry& e : m_prepared.outline()) {
        // parents holds the last item seen at each level, and cutting it to e.level leaves the
        // parent at the back. Levels 0,1,1,0: the first item is top-level, the next two become its
        // children, and the fourth is top-level again. A jump deeper pads with nulls, and a null
        // at the back makes the item top-level.
        parents.resize(size_t(qMax(0, e.level)));
        auto* item = new QTreeWidgetItem(QStringList(e.text));
        // outlineActivated reads this 0-based page back.
        item->setData(0, Qt::UserRole, e.page);
        if (parents.empty() || !parents.back())
            m_tree->addTopLevelItem(item);
        else
            parents.back()->addChild(item);
        parents.push_back(item);
    }
}

void ReportPreview::updatePageControls() {
    const int count = m_prepared.pageCount();
    // Without the blocker, setValue would emit valueChanged and call setCurrentPage again.
    const QSignalBlocker block(m_spnPage);
    m_spnPage->setRange(count > 0 ? 1 : 0, count);
    m_spnPage->setValue(m_current + 1);
    m_lblPages->setText(tr("of %1").arg(count));
}

void ReportPreview::setCurrentPage(int index) {
    // With no pages there is no valid index, so m_current and the scroll position stay as they
    // are.
    if (m_prepared.pageCount() == 0)
        return;
    m_current = qBound(0, index, m_prepared.pageCount() - 1);
    const QSignalBlocker block(m_scroll->verticalScrollBar());
    // The page's top edge ends up 6 px below the viewport's top.
    m_scroll->verticalScrollBar()->setValue(m_canvas->pageRect(m_current).top() - 6);
    updatePageControls();
}

void ReportPreview::scrolled() {
    // The page under a point one third of the way down the viewport counts as current; qMax turns
    // a negative result from pageAt into page 0.
    const int y = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 3;
    m_current = qMax(0, m_canvas->pageAt(y));
    updatePageControls();
}

double ReportPreview::zoomFactor() const {
    return m_canvas->zoom();
}

void ReportPreview::setZoomFactor(double zoom) {
    // Zooming moves every page rectangle, so the page is remembered and scrolled to again
    // afterwards.
    const int page = m_current;
    m_canvas->setZoom(qBound(0.5, zoom, 4.0));
    setCurrentPage(page);
}

void ReportPreview::zoomChosen(int index) {
    if (index < 0)
        return;
    const QSize unit = m_canvas->pageSizePx(1.0);
    // unit is the page in pixels at zoom 1. With a viewport of 830x630 and a unit of 800x1100,
    // view is 800x600: fit width gives 1.0, and fit page gives min(1.0, 600/1100) ≈ 0.545.
    const QSize view = m_scroll->viewport()->size() - QSize(30, 30);
    if (index == 0 && unit.width() > 0)
        setZoomFactor(double(view.width()) / unit.width());
    else if (index == 1 && unit.height() > 0)
        setZoomFactor(
            qMin(double(view.width()) / unit.width(), double(view.height()) / unit.height()));
    else
        setZoomFactor(m_cboZoom->itemData(index).toDouble());
}

bool ReportPreview::search(const QString& text) {
    // Passing the previous hit makes find continue after it.
    m_hit = m_prepared.find(text, m_hit);
    m_canvas->setHighlight(m_hit);
    if (!m_hit.isValid()) {
        m_lblStatus->setText(tr("\"%1\" not found").arg(text));
        return false;
    }
    m_lblStatus->setText(tr("Found on page %1").arg(m_hit.page + 1));
    setCurrentPage(m_hit.page);
    const QRectF r = m_prepared.page(m_hit.page).items[size_t(m_hit.item)].rect;
    // Item rectangles are in millimetres, and k turns them into canvas pixels: at 96 dpi and zoom
    // 1, k ≈ 3.78, so an item centred 100 mm down lies about 378 px below the page top.
    const double k = m_canvas->logicalDpiY() * m_canvas->zoom() / 25.4;
    const QRect page = m_canvas->pageRect(m_hit.page);
    m_scroll->ensureVisible(page.left() + int(r.center().x() * k),
                            page.top() + int(r.center().y() * k), 50, 80);
    return true;
}

void ReportPreview::searchClicked() {
    search(m_txtSearch->text());
}

void ReportPreview::outlineActivated(QTreeWidgetItem* item) {
    if (item)
        setCurrentPage(item->data(0, Qt::UserRole).toInt());
}

void ReportPreview::applyPageLayout(const QPageLayout& layout) {
    // Starts from the template's current settings so only size, orientation and margins change.
    PageSettings page = m_report.reportTemplate().page();
    page.pageSize = layout.pageSize();
    page.orientation = layout.orientation();
    page.margins = layout.margins(QPageLayout::Millimeter);
    Report changed = m_report;
    changed.setPageSettings(page);
    try {
        // m_report is assigned only after prepare succeeds, so a failure leaves the old report and
        // pages on screen.
        m_prepared = changed.prepare();
        m_report = changed;
    } catch (const ReportError& e) {
        showError(e.message());
        return;
    }
    m_hit = {};
    m_canvas->setReport(m_prepared);
    fillOutline();
    // The page size may have changed, so the current zoom entry is worked out again before jumping
    // to the first page.
    zoomChosen(m_cboZoom->currentIndex());
    setCurrentPage(0);
}

void ReportPreview::pageSetupClicked() {
    // The printer only carries the page layout into and out of the dialog.
    QPrinter printer;
    printer.setPageLayout(m_prepared.pageLayout());
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageLayout(printer.pageLayout());
}

void ReportPreview::printClicked() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_prepared.pageLayout());
    printer.setDocName(m_prepared.name());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_prepared.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's page numbers are 1-based, and any range other than a page range or the current
    // page prints every page.
    int from = 1, to = m_prepared.pageCount();
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_current + 1;
    }
    try {
        m_prepared.print(&printer, from, to);
    } catch (const ReportError& e) {
        showError(e.message());
    }
}

void ReportPreview::exportPdfTo(const QString& fileName) const {
    m_prepared.exportPdf(fileName);
}

QString ReportPreview::proposedPdfPath(const QString& documentName) {
    QString name = documentName.trimmed();
    // Each run of characters not allowed in file names, including control characters, becomes a
    // single "-": "A/B:C" gives "A-B-C", and "a//b" gives "a-b".
    static const QRegularExpression bad(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f]+)"));
    name.replace(bad, QStringLiteral("-"));
    // A name that is blank or only whitespace becomes "document".
    if (name.isEmpty())
        name = QStringLiteral("document");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

QString ReportPreview::proposedPdfPath() const {
    // A name set by setDocumentName wins over the prepared report's name.
    return proposedPdfPath(m_documentName.isEmpty() ? m_prepared.name() : m_documentName);
}

void ReportPreview::exportClicked() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Export PDF"), proposedPdfPath(),
                                                      tr("PDF files (*.pdf)"));
    // An empty result means the user cancelled the dialog.
    if (file.isEmpty())
        return;
    try {
        exportPdfTo(file);
        m_lblStatus->setText(tr("Saved %1").arg(file));
    } catch (const ReportError& e) {
        showError(e.message());
    }
}

void ReportPreview::showError(const QString& text) {
    m_lblStatus->setText(text);
    QMessageBox::warning(this, windowTitle(), text);
}

} // namespace report
