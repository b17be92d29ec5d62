/*
 * Provides the main window that hosts child widgets as MDI subwindows, in an area stacked above a
 * WindowBar, with a status bar of panels sized by design widths. addChild, activate and
 * closeAllChildren each finish with WindowBar::sync, so the bar follows every change they make.
 * setStatusPanels rebuilds the panels as a whole set. Plain panels keep their full text and show
 * an elided copy that is recomputed on every resize. One optional panel is a KeyboardStatePanel,
 * which is read as a plain label and is not written through setPanelText.
 */
#include "platform/ui/MdiFrame.h"

#include "platform/ui/KeyboardStatePanel.h"
#include "platform/ui/WindowBar.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace ui {

namespace {

// A status panel that asks for its design width and shrinks below it when the
// window is narrow, eliding its text instead of overlapping its neighbours.
class StatusPanel : public QLabel {
public:
    explicit StatusPanel(int width) : m_width(width) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void setFullText(const QString& text) {
        m_full = text;
        setToolTip(text);
        elide();
    }
    const QString& fullText() const { return m_full; }
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }
    // A 16-pixel minimum lets the status bar squeeze panels well below their design width.
    QSize minimumSizeHint() const override { return {16, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() {
        // The room is the contents width less both margins and 2 more pixels, clamped at zero.
        const int room = qMax(0, contentsRect().width() - 2 * margin() - 2);
        // QLabel::setText shows only the elided copy; m_full and the tooltip keep the whole text.
        QLabel::setText(fontMetrics().elidedText(m_full, Qt::ElideRight, room));
    }
    int m_width;
    QString m_full;
};

} // namespace

MdiFrame::MdiFrame(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea) {
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the MDI area all the height not used by the window bar below it.
    layout->addWidget(m_area, 1);
    m_windowBar = new WindowBar(m_area, centre);
    layout->addWidget(m_windowBar);
    setCentralWidget(centre);
    menuBar()->setObjectName(QStringLiteral("mainMenu"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(false);
}

void MdiFrame::setStatusPanels(const QList<int>& widths, int keyboardPanel) {
    // Old panels, the keyboard panel among them, are removed and deleted before the new set is
    // built, so pointers obtained earlier from panel() are no longer valid.
    for (QLabel* p : m_panels) {
        statusBar()->removeWidget(p);
        delete p;
    }
    m_panels.clear();
    m_keyboard = nullptr;
    for (int i = 0; i < widths.size(); ++i) {
        QLabel* label = nullptr;
        if (i == keyboardPanel) {
            m_keyboard = new KeyboardStatePanel;
            label = m_keyboard;
            // The keyboard panel may shrink to half its width: a width of 80 allows 40 to 80
            // pixels.
            label->setMinimumWidth(widths.at(i) / 2);
            label->setMaximumWidth(widths.at(i));
        } else {
            label = new StatusPanel(widths.at(i));
            label->setObjectName(QStringLiteral("panel%1").arg(i));
            // The first plain panel gets no maximum, so its stretch can take the spare width.
            if (i > 0)
                label->setMaximumWidth(widths.at(i));
        }
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The first panel takes what is left over; all shrink when the window is
        // narrower than their design widths.
        statusBar()->addWidget(label, i == 0 ? 1 : 0);
        m_panels.append(label);
    }
}

QLabel* MdiFrame::panel(int index) const {
    // An out-of-range index yields nullptr.
    return m_panels.value(index, nullptr);
}

void MdiFrame::setPanelText(int index, const QString& text) {
    // Only plain panels take text here; the keyboard panel and unknown indexes are left alone.
    if (auto* p = dynamic_cast<StatusPanel*>(panel(index)))
        p->setFullText(text);
}

QString MdiFrame::panelText(int index) const {
    // Plain panels return their full, unelided text; any other panel returns the label's own text,
    // and an unknown index returns an empty string.
    if (const auto* p = dynamic_cast<const StatusPanel*>(panel(index)))
        return p->fullText();
    QLabel* p = panel(index);
    return p ? p->text() : QString();
}

QMdiSubWindow* MdiFrame::addChild(QWidget* widget) {
    // A widget already hosted is brought forward instead of being wrapped a second time.
    if (QMdiSubWindow* existing = subWindowOf(widget)) {
        activate(widget);
        return existing;
    }
    QMdiSubWindow* sub = m_area->addSubWindow(widget);
    // Closing the subwindow deletes it, and with it the widget it hosts as a child.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    widget->show();
    sub->show();
    m_area->setActiveSubWindow(sub);
    m_windowBar->sync();
    return sub;
}

QList<QWidget*> MdiFrame::childWindows() const {
    QList<QWidget*> list;
    // Lists in creation order and skips subwindows that hold no widget.
    for (QMdiSubWindow* sub : m_area->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget())
            list << sub->widget();
    return list;
}

QWidget* MdiFrame::activeChild() const {
    QMdiSubWindow* sub = m_area->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

QMdiSubWindow* MdiFrame::subWindowOf(QWidget* widget) const {
    if (!widget)
        return nullptr;
    // Scans linearly, comparing each subwindow's hosted widget.
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (sub->widget() == widget)
            return sub;
    return nullptr;
}

bool MdiFrame::activate(QWidget* widget) {
    QMdiSubWindow* sub = subWindowOf(widget);
    if (!sub)
        return false;
    // A minimized child is restored first, so activating it makes it visible.
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    m_area->setActiveSubWindow(sub);
    sub->raise();
    m_windowBar->sync();
    return true;
}

bool MdiFrame::closeAllChildren() {
    bool all = true;
    const QList<QMdiSubWindow*> subs = m_area->subWindowList(QMdiArea::CreationOrder);
    // Closing runs newest first; a child that refuses to close stays open and makes the result
    // false, but the rest are still asked.
    for (int i = int(subs.size()) - 1; i >= 0; --i)
        if (!subs[i]->close())
            all = false;
    // Closed subwindows delete themselves later; flushing deferred deletes removes them now, so
    // the window bar syncs against the real list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_windowBar->sync();
    return all;
}

} // namespace ui
