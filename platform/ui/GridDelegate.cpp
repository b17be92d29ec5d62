/*
 * Paints every grid cell itself rather than through the style. Group rows get a button-coloured
 * fill, a bold right-aligned sum and only a bottom line. Ordinary cells get a base or highlight
 * fill, their text unless the model marks them merged with the cell above, a right edge, and a
 * bottom edge unless merged with the cell below. Check box cells are passed to the base
 * QStyledItemDelegate with the focus state cleared.
 */
#include "GridDelegate.h"

#include "GridModel.h"

#include <QPainter>
#include <algorithm>

namespace ui {

QFont GridDelegate::sumFont(const QFont& base, const QString& sum, int width) {
    QFont f = base;
    f.setBold(true);
    const int wide = QFontMetrics(f).horizontalAdvance(sum);
    // A zero advance (an empty sum) also returns here, which keeps the division below from seeing
    // zero.
    if (wide <= width || wide <= 0)
        return f;
    // a group sum wider than its column is set smaller, down to 60 %, rather than cut
    const qreal size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
    // Example: size 10, width 80 and a sum 100 wide give max(6, 8) = 8; a sum 200 wide gives
    // max(6, 4) = 6, the 60 % floor.
    const qreal scaled = std::max(size * 0.6, size * width / wide);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(scaled);
    else
        f.setPixelSize(std::max(1, static_cast<int>(scaled)));
    return f;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const QRect r = option.rect;
    const QPalette& pal = option.palette;
    const bool group = index.data(GridModel::IsGroupRole).toBool();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor lineColor = pal.color(QPalette::Mid);

    if (group) {
        painter->fillRect(r, selected ? pal.highlight() : pal.button());
        const QString sum = index.data(Qt::DisplayRole).toString();
        if (!sum.isEmpty()) {
            const QRect tr = r.adjusted(3, 0, -3, 0);
            const QFont f = sumFont(option.font, sum, tr.width());
            painter->save();
            painter->setFont(f);
            painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
            // still too wide: the cut shows on the left, never a shorter number
            painter->drawText(tr, Qt::AlignRight | Qt::AlignVCenter,
                              QFontMetrics(f).elidedText(sum, Qt::ElideLeft, tr.width()));
            painter->restore();
        }
        painter->setPen(lineColor);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        return;
    }

    // Merged above hides this cell's text, so only the first cell of a run of equal values shows
    // it; merged below leaves out the bottom line, so the run reads as one cell.
    const bool mergedAbove = index.data(GridModel::MergedAboveRole).toBool();
    const bool mergedBelow = index.data(GridModel::MergedBelowRole).toBool();
    if (index.data(GridModel::CheckBoxRole).toBool()) {
        QStyleOptionViewItem opt = option;
        // With the focus state cleared, the base paint draws no focus frame around the check box.
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    } else {
        painter->fillRect(r, selected ? pal.highlight() : pal.base());
        if (!mergedAbove) {
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty()) {
                const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
                const QRect tr = r.adjusted(3, 0, -3, 0);
                painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
                painter->drawText(tr, static_cast<int>(align),
                                  option.fontMetrics.elidedText(text, Qt::ElideRight, tr.width()));
            }
        }
    }
    // Every ordinary cell draws its own right edge, and its bottom edge only where no merge
    // continues below.
    painter->setPen(lineColor);
    painter->drawLine(r.topRight(), r.bottomRight());
    if (!mergedBelow)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace ui
