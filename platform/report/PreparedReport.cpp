/*
 * Operations on a laid-out report: listing a page's texts, searching them, and painting pages to
 * any painter, a PDF file or a printer through PageRenderer. The PDF and print paths set the page
 * margins to zero, because layout has already shifted every primitive by the template margins.
 * Both then render page by page, calling newPage between pages.
 */
#include "PreparedReport.h"

#include "PageRenderer.h"
#include "ReportError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

QStringList PreparedReport::pageTexts(int index) const {
    QStringList out;
    for (const PagePrimitive& p : page(index).items)
        if (p.kind == PagePrimitive::Kind::Text)
            out << p.text;
    return out;
}

// The search starts just after the given hit and runs to the last page, then makes one more pass
// from page 0. Only unrotated texts match, so the rotated watermark is never found. If nothing
// matches, an empty Hit comes back.
PreparedReport::Hit PreparedReport::find(const QString& text, Hit after) const {
    if (text.isEmpty())
        return {};
    int startPage = after.isValid() ? after.page : 0;
    int startItem = after.isValid() ? after.item + 1 : 0;
    for (int pass = 0; pass < 2; ++pass) { // wrap around once
        for (int pg = startPage; pg < pageCount(); ++pg) {
            const auto& items = page(pg).items;
            for (int i = (pg == startPage ? startItem : 0); i < int(items.size()); ++i) {
                const PagePrimitive& p = items[size_t(i)];
                if (p.kind == PagePrimitive::Kind::Text && p.rotation == 0 &&
                    p.text.contains(text, Qt::CaseInsensitive))
                    return {pg, i};
            }
        }
        startPage = 0;
        startItem = 0;
    }
    return {};
}

void PreparedReport::paintPage(QPainter& painter, int index, double dpi, double fontScale,
                               int highlight) const {
    PageRenderer::paint(painter, page(index), dpi, fontScale, highlight);
}

void PreparedReport::exportPdf(const QString& fileName) const {
    QPdfWriter writer(fileName);
    // This resolution is handed to paint as dpi, so a millimetre becomes about 23.6 PDF device
    // units.
    writer.setResolution(600);
    writer.setTitle(m_d->name);
    writer.setCreator(QCoreApplication::applicationName());
    QPageLayout layout = m_d->layout;
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Cannot write the PDF file %1").arg(fileName));
    // One cache serves the whole export, so a text repeated with the same font on many pages is
    // shaped once.
    TextLayoutCache texts;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        PageRenderer::paint(painter, page(i), writer.resolution(), 1.0, -1, &texts);
    }
    // Writing counts as failed unless end succeeds and the file then exists.
    if (!painter.end() || !QFileInfo(fileName).isFile())
        throw ReportError(QStringLiteral("Cannot write the PDF file %1").arg(fileName));
}

void PreparedReport::print(QPrinter* printer, int fromPage, int toPage) const {
    if (!printer || pageCount() == 0)
        return;
    QPageLayout layout = m_d->layout;
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    printer->setFullPage(true);
    printer->setPageLayout(layout);
    // Page numbers are 1-based and inclusive, and toPage <= 0 means up to the last page. With 10
    // pages, (0, 0) prints 1 to 10, and (4, 2) clamps last to 4 and prints page 4 alone.
    const int first = qBound(1, fromPage, pageCount());
    const int last = toPage <= 0 ? pageCount() : qBound(first, toPage, pageCount());
    QPainter painter;
    if (!painter.begin(printer))
        throw ReportError(
            QStringLiteral("The printer %1 cannot be opened").arg(printer->printerName()));
    for (int i = first - 1; i < last; ++i) {
        if (i > first - 1)
            printer->newPage();
        // No text cache and no font scale are used when printing.
        PageRenderer::paint(painter, page(i), printer->resolution());
    }
    painter.end();
}

} // namespace report
