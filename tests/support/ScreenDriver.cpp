/*
 * Drives screens offscreen by resolving controls by objectName and acting on them as a user would.
 * Lookups go through searchRoots and findObjectOrNull, and any helper acting on a control first
 * resolves it with find, which fails the test and throws DriverError when nothing matches. Text
 * helpers go through typingTarget, so key events reach the inner editor of a compound control.
 * Changes that can raise application errors run inside ui::ErrorGuard::run. A self-rescheduling
 * poll timer, started by the constructor, hands the active modal widget to the first matching
 * scheduled Pending entry and closes any dialog left unclaimed past m_modalTimeoutMs.
 */
#include "ScreenDriver.h"

#include "db/BackgroundQuery.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace skmtest {

namespace {

// Removes every '&', doubled ones included, then trims. Example: " &OK " becomes "OK".
QString plainCaption(QString text) {
    return text.remove(QLatin1Char('&')).trimmed();
}

// Wall-clock milliseconds, used for the modal deadlines.
qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ScreenDriver::ScreenDriver(QWidget* root) : m_root(root) {
    // Starts the poll loop. With this as context, a pending timer is dropped when the driver is
    // destroyed.
    QTimer::singleShot(10, this, &ScreenDriver::poll);
}

ScreenDriver::~ScreenDriver() {
    // Leftover callbacks are reported, not run. waitModals empties the list, so after verifyModals
    // nothing is reported twice.
    for (const Pending& p : m_pending)
        ADD_FAILURE() << "scheduled modal dialog " << p.typeName.toStdString() << " never shown";
}

void ScreenDriver::fail(const std::string& message) const {
    // The failure is recorded before throwing, so it counts even where the DriverError is caught,
    // as in poll.
    ADD_FAILURE() << message;
    throw DriverError(message);
}

void ScreenDriver::show() {
    if (!m_root)
        fail("ScreenDriver has no root window to show");
    // window() shows the whole top-level window, even when the root is a child widget.
    QWidget* window = m_root->window();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    settle();
}

void ScreenDriver::settle() {
    // DeferredDelete events are sent explicitly, because processEvents called outside a running
    // event loop does not carry out deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

namespace {

bool waitForLoader(ui::DataGrid* grid, int timeoutMs) {
    if (!grid->isLoading())
        return true;
    // Blocks on the loader for at most timeoutMs; a grid that is not loading passes at once.
    return grid->loader()->waitForFinished(timeoutMs);
}

} // namespace

bool ScreenDriver::waitForGrid(const QString& name, int timeoutMs) {
    // A missing grid fails through find, so false means a timeout only.
    auto* grid = find<ui::DataGrid>(name);
    if (waitForLoader(grid, timeoutMs))
        return true;
    ADD_FAILURE() << "grid " << name.toStdString() << " still loading after " << timeoutMs << " ms";
    return false;
}

// Each grid gets the full timeoutMs, so the total wait can reach grids times timeout. Every grid
// is checked even after one fails.
bool ScreenDriver::waitForGrids(int timeoutMs) {
    bool ok = true;
    for (QObject* root : searchRoots()) {
        QList<ui::DataGrid*> grids = root->findChildren<ui::DataGrid*>();
        // findChildren never returns the object itself, so a root that is a grid is added by hand.
        if (auto* self = qobject_cast<ui::DataGrid*>(root))
            grids.prepend(self);
        for (ui::DataGrid* g : grids) {
            if (!waitForLoader(g, timeoutMs)) {
                ADD_FAILURE() << "grid " << g->objectName().toStdString() << " still loading after "
                              << timeoutMs << " ms";
                ok = false;
            }
        }
    }
    return ok;
}

QList<QObject*> ScreenDriver::searchRoots() const {
    QList<QObject*> roots;
    // m_root is a QPointer. Once the root is destroyed it reads null and the search widens to
    // every top-level window.
    if (m_root) {
        roots << m_root;
        return roots;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        roots << w;
    return roots;
}

// The first object found is returned: roots in order, each root before its recursive children. A
// same-named object of the wrong type is skipped and the search goes on.
QObject* ScreenDriver::findObjectOrNull(const QString& name,
                                        const std::function<bool(QObject*)>& isType) const {
    for (QObject* r : searchRoots()) {
        if (r->objectName() == name && isType(r))
            return r;
        for (QObject* c : r->findChildren<QObject*>(name))
            if (isType(c))
                return c;
    }
    return nullptr;
}

QObject* ScreenDriver::findObject(const QString& name, const std::function<bool(QObject*)>& isType,
                                  const char* typeName) const {
    if (QObject* o = findObjectOrNull(name, isType))
        return o;
    // Collects only named widgets for the message; actions and other non-widget objects are left
    // out. If the name exists with another type, the class of the last such widget is reported
    // instead of the list.
    QStringList names;
    QString otherType;
    for (QObject* r : searchRoots())
        for (QObject* c : r->findChildren<QObject*>()) {
            if (c->objectName().isEmpty() || !c->isWidgetType())
                continue;
            if (c->objectName() == name)
                otherType = QString::fromLatin1(c->metaObject()->className());
            names << c->objectName();
        }
    names.removeDuplicates();
    names.sort();
    std::string message = "control '" + name.toStdString() + "' of type " + typeName;
    if (!otherType.isEmpty())
        message += " not found ('" + name.toStdString() + "' is a " + otherType.toStdString() + ")";
    else
        message += " not found; named widgets: " + names.join(QStringLiteral(", ")).toStdString();
    fail(message);
}

// Editors are used as they are. Otherwise the focus proxy is followed recursively, then the first
// QLineEdit descendant is taken, else the widget itself.
QWidget* ScreenDriver::typingTarget(QWidget* w) const {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return w;
    if (QWidget* proxy = w->focusProxy())
        return typingTarget(proxy);
    if (auto* edit = w->findChild<QLineEdit*>())
        return edit;
    return w;
}

void ScreenDriver::focus(const QString& name) {
    QWidget* w = typingTarget(widget(name));
    if (!w->isEnabled())
        fail("control '" + name.toStdString() + "' is disabled");
    // Focus only takes hold in the active window, so the control's window is activated first.
    if (QWidget* window = w->window(); QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    w->setFocus(Qt::OtherFocusReason);
    // Lets focus-in handlers run before any keys are sent.
    QCoreApplication::processEvents();
}

void ScreenDriver::leave(const QString& name) {
    QWidget* w = typingTarget(widget(name));
    if (w->hasFocus())
        w->clearFocus();
    // Focus-out alone does not finish a line edit's editing in every case.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        emit edit->editingFinished();
    QCoreApplication::processEvents();
}

void ScreenDriver::type(const QString& name, const QString& text) {
    focus(name);
    QWidget* w = typingTarget(widget(name));
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->end(false);
    // Sends one press and release per character, so the editor's validators and key handlers see
    // each key.
    QTest::keyClicks(w, text);
}

void ScreenDriver::clear(const QString& name) {
    focus(name);
    QWidget* w = typingTarget(widget(name));
    // Select-all plus Delete clears the field through key handling, as a user's edit would.
    // Widgets of other types are left unchanged without a failure.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        spin->selectAll();
        QTest::keyClick(w, Qt::Key_Delete);
    }
}

void ScreenDriver::enter(const QString& name, const QString& text) {
    // Example: enter("txtVolume", "12,5") clears the field, types the text into it, then takes the
    // focus away so the value is committed.
    clear(name);
    type(name, text);
    leave(name);
}

void ScreenDriver::key(const QString& name, Qt::Key k, Qt::KeyboardModifiers mods) {
    focus(name);
    QTest::keyClick(typingTarget(widget(name)), k, mods);
}

QString ScreenDriver::text(const QString& name) const {
    QWidget* w = typingTarget(widget(name));
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->toPlainText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    // Falls back to a "text" property; a widget without one gives an empty string.
    return w->property("text").toString();
}

QAbstractButton* ScreenDriver::button(const QString& nameOrText) const {
    // objectName wins first; only then is the first button whose cleaned caption matches taken.
    // Returns nullptr rather than failing.
    if (auto* b = tryFind<QAbstractButton>(nameOrText))
        return b;
    const QString wanted = plainCaption(nameOrText);
    for (QObject* r : searchRoots())
        for (QAbstractButton* b : r->findChildren<QAbstractButton*>())
            if (plainCaption(b->text()) == wanted)
                return b;
    return nullptr;
}

QAction* ScreenDriver::action(const QString& nameOrText) const {
    if (auto* a = tryFind<QAction>(nameOrText))
        return a;
    const QString wanted = plainCaption(nameOrText);
    for (QObject* r : searchRoots())
        for (QAction* a : r->findChildren<QAction*>())
            if (!a->isSeparator() && plainCaption(a->text()) == wanted)
                return a;
    return nullptr;
}

void ScreenDriver::click(const QString& nameOrText) {
    const std::string what = "'" + nameOrText.toStdString() + "'";
    // Buttons are searched before actions, so a name used by both resolves to the button.
    if (QAbstractButton* b = button(nameOrText)) {
        if (!b->isEnabled())
            fail("button " + what + " is disabled");
        if (!b->isVisible())
            fail("button " + what + " is not visible (is the screen shown?)");
        // A real mouse click goes through the application's event handling.
        // Check boxes and radio buttons react only on their indicator and label.
        const bool indicator = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        // Example: for a check box 20 pixels high the click lands at (6, 10), on the indicator;
        // other buttons are clicked at their center.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier,
                          indicator ? QPoint(6, b->height() / 2) : b->rect().center());
        return;
    }
    if (QAction* a = action(nameOrText)) {
        if (!a->isEnabled())
            fail("action " + what + " is disabled");
        // An action has no widget to click, so it is triggered directly, inside the error guard.
        ui::ErrorGuard::run([a] { a->trigger(); });
        return;
    }
    fail("no button or action " + what);
}

void ScreenDriver::setChecked(const QString& name, bool checked) {
    auto* b = find<QAbstractButton>(name);
    if (!b->isEnabled())
        fail("check box '" + name.toStdString() + "' is disabled");
    // Nothing happens when the state already matches. A mouse click on the indicator is tried
    // first, and click() is used only if the state still differs afterwards.
    if (b->isChecked() != checked)
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    if (b->isChecked() != checked)
        ui::ErrorGuard::run([b] { b->click(); });
}

void ScreenDriver::pickKey(const QString& name, const QVariant& key) {
    auto* box = find<ui::LookupBox>(name);
    // A disabled box and a read-only box are both reported as read-only.
    if (!box->isEnabled() || box->isReadOnly())
        fail("lookup box '" + name.toStdString() + "' is read-only");
    // A negative row means the key is absent, so setValue is never called with an unknown key.
    if (box->model()->rowOfKey(key) < 0)
        fail("lookup box '" + name.toStdString() + "' has no row with key " +
             key.toString().toStdString());
    ui::ErrorGuard::run([&] { box->setValue(key); });
}

void ScreenDriver::pickText(const QString& name, const QString& text) {
    auto* box = find<ui::LookupBox>(name);
    if (!box->isEnabled() || box->isReadOnly())
        fail("lookup box '" + name.toStdString() + "' is read-only");
    if (box->model()->rowOfText(text) < 0)
        fail("lookup box '" + name.toStdString() + "' shows no entry '" + text.toStdString() + "'");
    ui::ErrorGuard::run([&] { box->selectText(text); });
}

void ScreenDriver::setDate(const QString& name, const QDate& date) {
    // tryFind does not fail, so a plain QDateEdit is tried next, and find fails the test when
    // neither exists.
    if (auto* edit = tryFind<ui::DateEdit>(name)) {
        if (!edit->isEnabled())
            fail("date editor '" + name.toStdString() + "' is disabled");
        ui::ErrorGuard::run([&] { edit->setDate(date); });
        return;
    }
    auto* edit = find<QDateEdit>(name);
    ui::ErrorGuard::run([&] { edit->setDate(date); });
}

void ScreenDriver::setItemIndex(const QString& name, int index) {
    auto* group = find<ui::RadioGroup>(name);
    // Example: a group with 3 items accepts indexes 0 to 2 only.
    if (index < 0 || index >= group->items().size())
        fail("radio group '" + name.toStdString() + "' has no item " + std::to_string(index));
    ui::ErrorGuard::run([&] { group->setItemIndex(index); });
}

void ScreenDriver::scheduleModal(const QString& typeName, std::function<bool(QWidget*)> matches,
                                 std::function<void(QWidget*)> run) {
    // Appended at the end; poll scans first to last, so entries of the same type are taken in the
    // order they were scheduled.
    m_pending.append(Pending{typeName, std::move(matches), std::move(run)});
}

bool ScreenDriver::waitModals(int timeoutMs) {
    const qint64 end = nowMs() + timeoutMs;
    // Processes events in slices of up to 20 ms until the list empties or the deadline passes.
    // With timeout 0 the loop never runs and it only reports.
    while (!m_pending.isEmpty() && nowMs() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool allRan = m_pending.isEmpty();
    for (const Pending& p : m_pending)
        ADD_FAILURE() << "scheduled modal dialog " << p.typeName.toStdString() << " never shown";
    m_pending.clear();
    return allRan;
}

// A modal widget goes through three states here: matched to a callback, seen unclaimed with the
// clock running, or failed and closed.
void ScreenDriver::poll() {
    // The next poll is scheduled first: a callback may open a nested modal loop in
    // which the next dialog has to be handled.
    QTimer::singleShot(15, this, &ScreenDriver::poll);
    QWidget* modal = QApplication::activeModalWidget();
    // No visible modal dialog means nothing is unclaimed, so the timer is reset.
    if (!modal || !modal->isVisible()) {
        m_unclaimed = nullptr;
        return;
    }
    // A dialog already handed to a callback never gets a second one. Entries are QPointers, so
    // destroyed dialogs stop matching.
    const bool taken = std::any_of(m_taken.begin(), m_taken.end(),
                                   [modal](const QPointer<QWidget>& w) { return w == modal; });
    if (!taken) {
        for (int i = 0; i < m_pending.size(); ++i) {
            if (!m_pending[i].matches(modal))
                continue;
            // The entry is taken out before it runs, so a poll inside the callback's nested loop
            // cannot run it again.
            const Pending p = m_pending.takeAt(i);
            m_taken.append(modal);
            m_unclaimed = nullptr;
            try {
                p.run(modal);
            } catch (const DriverError&) {
                // Already reported; close the dialog below if it is still open.
            } catch (...) {
                ui::ErrorGuard::reportCurrentException();
                ADD_FAILURE() << "exception in the callback for " << p.typeName.toStdString();
            }
            // Whether the callback closed the dialog is judged by later polls.
            return;
        }
    }
    // Nobody takes this dialog (or its callback left it open): fail and close it.
    if (m_unclaimed != modal) {
        m_unclaimed = modal;
        m_unclaimedSince = nowMs();
        return;
    }
    if (nowMs() - m_unclaimedSince < m_modalTimeoutMs)
        return;
    ADD_FAILURE() << (taken ? "modal dialog left open by its callback: "
                            : "modal dialog shown without a scheduled callback: ")
                  << modal->metaObject()->className() << " '" << modal->objectName().toStdString()
                  << "' \"" << modal->windowTitle().toStdString() << "\"";
    m_unclaimed = nullptr;
    // reject makes a QDialog's exec() return, so the code that opened it goes on; other widgets
    // are simply closed.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace skmtest
