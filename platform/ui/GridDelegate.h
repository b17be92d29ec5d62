#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Paints grid cells: own grid lines, merged equal values (text and the line between them
// left out), group rows with their sums, check boxes.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The bold font a group sum is drawn in: smaller, down to 60 %, when the sum is wider
    // than width; what still does not fit is cut on the left, so no shorter number shows.
    static QFont sumFont(const QFont& base, const QString& sum, int width);
};

} // namespace ui
