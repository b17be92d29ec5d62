/*
 * A horizontal header that stacks up to three rows: a band row naming runs of columns, the usual
 * caption row, and a row of QLineEdit filter boxes, one per grid column, created in the viewport.
 * hasVisibleBands decides whether the band row takes height, and the height helpers feed sizeHint,
 * paintSection and layoutEditors, so the rows stay aligned. The boxes are placed again after every
 * resize, move, geometry change and sideways scroll, and report typed text through filterEdited.
 */
#include "GridHeader.h"

#include "GridModel.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace ui {

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(true);
    // A section of -1 shows no sort indicator until a column is sorted.
    setSortIndicator(-1, Qt::AscendingOrder);
    setDefaultAlignment(Qt::AlignCenter);
    // The filter boxes follow their columns when a column is resized, moved or
    // hidden, and when the view scrolls sideways (the boxes live in the viewport,
    // which the header scrolls with the table).
    connect(this, &QHeaderView::sectionResized, this, [this] { layoutEditors(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { layoutEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { layoutEditors(); });
}

bool GridHeader::hasVisibleBands() const {
    if (!m_bands || !m_model)
        return false;
    for (int c = 0; c < m_model->gridColumnCount(); ++c) {
        const int b = m_model->gridColumn(c).band;
        // A band index outside the list counts as no band; the band row exists only when some
        // shown column has a valid band.
        if (b >= 0 && b < m_bands->size() && !isSectionHidden(c))
            return true;
    }
    return false;
}

int GridHeader::captionHeight() const {
    // The band row uses this same height.
    return fontMetrics().height() + 8;
}

int GridHeader::bandHeight() const {
    return hasVisibleBands() ? captionHeight() : 0;
}

int GridHeader::filterHeight() const {
    if (!m_filterVisible)
        return 0;
    // Before any box exists, a throwaway QLineEdit supplies the height, so sizeHint is right
    // before rebuildEditors runs.
    return m_editors.isEmpty() ? QLineEdit().sizeHint().height()
                               : m_editors.first()->sizeHint().height();
}

QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(bandHeight() + captionHeight() + filterHeight());
    return s;
}

void GridHeader::setFilterRowVisible(bool visible) {
    m_filterVisible = visible;
    rebuildEditors();
    updateGeometry();
    if (parentWidget())
        parentWidget()->updateGeometry();
}

void GridHeader::rebuildEditors() {
    const int columns = m_model ? m_model->gridColumnCount() : 0;
    if (!m_filterVisible) {
        qDeleteAll(m_editors);
        m_editors.clear();
        return;
    }
    // Boxes are only removed from or added at the end, so the kept boxes keep their text, and box
    // i always belongs to logical column i.
    while (m_editors.size() > columns)
        delete m_editors.takeLast();
    while (m_editors.size() < columns) {
        const int column = m_editors.size();
        auto* edit = new QLineEdit(viewport());
        // m_model cannot be null here, because columns is above 0 only when there is a model.
        edit->setObjectName(QStringLiteral("filter_") + m_model->gridColumn(column).fieldName);
        edit->setClearButtonEnabled(false);
        edit->setFrame(true);
        // The column is captured by value; textEdited fires only for user edits, not for setText.
        connect(edit, &QLineEdit::textEdited, this,
                [this, column](const QString& text) { emit filterEdited(column, text); });
        m_editors.append(edit);
    }
    layoutEditors();
}

void GridHeader::layoutEditors() {
    const int y = bandHeight() + captionHeight();
    const int h = filterHeight();
    for (int c = 0; c < m_editors.size(); ++c) {
        QLineEdit* e = m_editors[c];
        // Hidden columns hide their box; the others are placed in viewport coordinates, which
        // follow moved columns and scrolling.
        if (isSectionHidden(c)) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(c), y, sectionSize(c), h);
        e->show();
    }
}

void GridHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    layoutEditors();
}

void GridHeader::scrollContentsBy(int dx, int dy) {
    QHeaderView::scrollContentsBy(dx, dy);
    layoutEditors();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Only the caption row goes to the base painter; paintEvent draws the band row and the boxes
    // cover the filter row.
    const QRect caption(rect.left(), bandHeight(), rect.width(), captionHeight());
    QHeaderView::paintSection(painter, caption, logicalIndex);
}

void GridHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (!hasVisibleBands())
        return;
    QPainter p(viewport());
    const int h = bandHeight();
    int c = 0;
    const int n = m_model->gridColumnCount();
    // Walks runs of consecutive logical columns that share a band, and draws one header cell per
    // run from its first shown column to its last shown one.
    while (c < n) {
        const int band = m_model->gridColumn(c).band;
        if (band < 0 || band >= m_bands->size() || isSectionHidden(c)) {
            ++c;
            continue;
        }
        int left = sectionViewportPosition(c);
        int right = left + sectionSize(c);
        int next = c + 1;
        // Hidden columns inside a run do not end it, but they do not widen the cell either.
        for (; next < n && m_model->gridColumn(next).band == band; ++next)
            if (!isSectionHidden(next))
                right = sectionViewportPosition(next) + sectionSize(next);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(left, 0, right - left, h);
        opt.text = m_bands->at(band).caption;
        opt.textAlignment = Qt::AlignCenter;
        opt.section = c;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        c = next;
    }
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    // the band row is not a column: no sorting or resizing from there
    m_pressInBand = event->position().y() < bandHeight();
    // m_pressInBand remembers where the press landed, so the matching release is withheld as well.
    if (!m_pressInBand)
        QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressInBand)
        QHeaderView::mouseReleaseEvent(event);
    // Cleared after every release, so the next press decides afresh.
    m_pressInBand = false;
}

} // namespace ui
