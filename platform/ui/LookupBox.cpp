/*
 * Builds a lookup widget whose value is a dataset key: one LookupModel feeds both the editable
 * combo and its completer, and a QTableView serves as the drop-down. A pick from the list, a
 * chosen completion and finished typing all lead to commitRow. commitRow stores the row's key in
 * m_value, redraws through showValue and emits valueChanged only when the key really changed.
 * showValue raises m_updating so that signals from rewriting the combo cannot commit again. A
 * model reset keeps the value only while its key still has a row, and fitPopup grows the table
 * drop-down each time it opens.
 */
#include "platform/ui/LookupBox.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

namespace ui {

// m_view is created without a parent; it gets one when handed to the combo below.
LookupBox::LookupBox(QWidget* parent)
    : QWidget(parent), m_model(new LookupModel(this)), m_combo(new QComboBox(this)),
      m_view(new QTableView) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_combo);
    m_combo->setObjectName(QStringLiteral("combo"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->setShowGrid(false);
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_combo->setView(m_view); // the combo takes ownership
    // The combo sizes its drop-down for a plain list and leaves no room for the
    // table's header and rows; the drop-down is resized when it shows.
    if (QWidget* container = m_view->parentWidget())
        container->installEventFilter(this);
    // The completer shares the combo's model and matches any part of the display text regardless
    // of case, so typing 'ana' offers every row whose display text contains it.
    auto* completer = new QCompleter(m_model, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    m_combo->setCompleter(completer);
    // Focus passes straight to the combo, so tab order and setFocus on the box land in its editor.
    setFocusProxy(m_combo);
    setFocusPolicy(m_combo->focusPolicy());

    // A pick from the list commits that row unless the box is read-only.
    connect(m_combo, &QComboBox::activated, this, [this](int row) {
        if (!m_readOnly)
            commitRow(row);
    });
    // The chosen completion has already filled the editor, so the typed text is matched again by
    // rowOfText rather than using the index passed in.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex&) { commitTypedText(); });
    // editingFinished also fires when the editor loses focus, so leaving the box commits or
    // reverts whatever was typed.
    connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this, &LookupBox::commitTypedText);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LookupBox::afterReset);
    // Starts with no key or display field: no list column is added, the header stays hidden and
    // the view's minimum width is 24.
    setFields(QString(), QString());
}

bool LookupBox::eventFilter(QObject* watched, QEvent* event) {
    // Only the drop-down container's show event triggers a resize; every event is then passed on
    // unchanged to the base filter.
    if (event->type() == QEvent::Show && watched == m_view->parentWidget())
        fitPopup();
    return QWidget::eventFilter(watched, event);
}

// Header plus up to maxVisibleItems rows, kept on the combo's screen.
void LookupBox::fitPopup() {
    QWidget* container = m_view->parentWidget();
    const int rows = qMin(m_model->rowCount(), m_combo->maxVisibleItems());
    const int rowHeight = m_model->rowCount() > 0 ? m_view->rowHeight(0) : 0;
    const int header = m_view->horizontalHeader()->isVisible()
                           ? m_view->horizontalHeader()->sizeHint().height()
                           : 0;
    // frame is whatever the container adds around the viewport besides the header, measured from
    // the current sizes.
    const int frame =
        container->height() - m_view->viewport()->height() -
        (m_view->horizontalHeader()->isVisible() ? m_view->horizontalHeader()->height() : 0);
    // Example: a header of 20, five rows of 22 and a frame of 4 give 20 + 110 + 4 + 2 = 136; an
    // empty model still reserves one row of at least 1 pixel.
    const int wanted = header + qMax(rows, 1) * qMax(rowHeight, 1) + qMax(frame, 2) + 2;
    // The popup is only ever enlarged, never shrunk.
    if (container->height() >= wanted)
        return;
    QRect g = container->geometry();
    g.setHeight(wanted);
    if (const QScreen* screen = m_combo->screen()) {
        const QRect avail = screen->availableGeometry();
        // When the grown popup would pass the screen's bottom, it is moved up to end just above
        // the combo, but never so far that its top leaves the available area.
        if (g.bottom() > avail.bottom())
            g.moveBottom(
                qMax(avail.top() + g.height() - 1, m_combo->mapToGlobal(QPoint(0, 0)).y() - 1));
    }
    container->setGeometry(g);
}

void LookupBox::setDataset(db::Dataset* dataset) {
    m_model->setDataset(dataset);
}

void LookupBox::setFields(const QString& keyField, const QString& displayField,
                          const QList<Column>& listColumns) {
    QList<Column> columns = listColumns;
    // With no list columns given, the display field becomes the only column, without caption and
    // with the default width.
    if (columns.isEmpty() && !displayField.isEmpty())
        columns.append(Column{displayField, QString(), 0});
    m_model->setFields(keyField, displayField, columns);
    // The closed combo and the completer both show and match on the display column.
    m_combo->setModelColumn(m_model->displayColumn());
    if (m_combo->completer())
        m_combo->completer()->setCompletionColumn(m_model->displayColumn());
    int width = 0;
    // Columns past listColumnCount stay in the model but are hidden in the drop-down; the widths
    // of the listed ones add up to the view's minimum width.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const bool listed = c < m_model->listColumnCount();
        m_view->setColumnHidden(c, !listed);
        if (listed) {
            // A width of 0 or less means 120 pixels.
            const int w = columns.at(c).width > 0 ? columns.at(c).width : 120;
            m_view->setColumnWidth(c, w);
            width += w;
        }
    }
    // A lone column without a caption needs no header, as with the default display-field column.
    m_view->horizontalHeader()->setVisible(columns.size() > 1 ||
                                           !columns.value(0).caption.isEmpty());
    // Adds 24 pixels beyond the columns: two columns of 120 and 80 give 224.
    m_view->setMinimumWidth(width + 24);
}

bool LookupBox::setValue(const QVariant& key) {
    // An unknown key commits row -1, emptying the box; the call still succeeds when the key itself
    // was null, which is how clear() reaches here.
    const int row = m_model->rowOfKey(key);
    if (row < 0) {
        commitRow(-1);
        return key.isNull();
    }
    commitRow(row);
    return true;
}

bool LookupBox::selectText(const QString& text) {
    const int row = m_model->rowOfText(text);
    if (row < 0)
        return false;
    commitRow(row);
    return true;
}

QString LookupBox::displayText() const {
    return m_model->displayAt(currentRow());
}

void LookupBox::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // Read-only: the value changes only through code.
    m_combo->setEnabled(!readOnly);
}

void LookupBox::commitRow(int row) {
    // showValue sets m_updating while it rewrites the combo, and any commit triggered by that
    // rewrite is dropped here.
    if (m_updating)
        return;
    const QVariant key = m_model->keyAt(row);
    // Keys compare by nullness first and then by their Dataset::toString text, so two variants
    // with the same text count as the same value and raise no signal.
    const bool changed = key.isNull() != m_value.isNull() ||
                         db::Dataset::toString(key) != db::Dataset::toString(m_value);
    m_value = key;
    // The combo is redrawn on every commit, so the editor ends up showing the stored value's
    // display text.
    showValue();
    if (changed)
        emit valueChanged(m_value);
}

void LookupBox::commitTypedText() {
    if (m_updating)
        return;
    const QString typed = m_combo->lineEdit()->text();
    // Blank or whitespace-only text empties the value.
    if (typed.trimmed().isEmpty()) {
        commitRow(-1);
        return;
    }
    // The text must equal a row's display text; a partial match offered by the completer does not
    // count.
    const int row = m_model->rowOfText(typed);
    if (row >= 0)
        commitRow(row);
    else
        showValue(); // not a listed entry: keep the value
}

void LookupBox::showValue() {
    // m_updating stays set across both combo calls, so signals they raise do not re-enter
    // commitRow or commitTypedText.
    m_updating = true;
    const int row = m_model->rowOfKey(m_value);
    // Row -1 clears the combo's selection, and the line below blanks the editor.
    m_combo->setCurrentIndex(row);
    m_combo->setEditText(row >= 0 ? m_model->displayAt(row) : QString());
    m_updating = false;
}

void LookupBox::afterReset() {
    // The dataset reopened: keep the value if its row is still there.
    if (!m_value.isNull() && m_model->rowOfKey(m_value) < 0) {
        m_value = QVariant();
        showValue();
        // The value was lost with its row, so listeners learn that it is now null.
        emit valueChanged(m_value);
        return;
    }
    showValue();
}

} // namespace ui
