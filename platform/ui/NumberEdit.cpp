/*
 * Implements a right-aligned line edit holding an optional Decimal. Outside editing it shows the
 * value through a DisplayFormat; while focused and writable it shows plain digits with the
 * locale's decimal point. Typed text is committed on editingFinished or on focus loss. parse
 * strips parentheses and sign, normaliseSeparators turns locale separators into a plain '.', and
 * assign applies the never-empty rule and rounding to decimals() before storing the value and
 * signalling a change. Text that does not parse is discarded and the old value is shown again.
 */
#include "platform/ui/NumberEdit.h"

#include "db/Dataset.h"

#include <QRegularExpressionValidator>

namespace ui {

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Installs the default integer format and its validator before any value exists.
    setDecimals(0);
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::commit);
}

void NumberEdit::setDisplayFormat(const QString& mask) {
    m_format = DisplayFormat(mask);
    // A mask that is not a number format falls back to a whole-number format.
    if (!m_format.isNumber())
        m_format = DisplayFormat::number(0);
    const QLocale& l = m_format.locale();
    // Digits, separators, sign and parentheses; the parser decides the rest.
    const QString chars = QRegularExpression::escape(l.decimalPoint() + l.groupSeparator() +
                                                     l.negativeSign() + QStringLiteral(".,-()"));
    // The validator only limits which characters may appear, so text like '1,,2' or '((' passes it
    // and is rejected later by parse.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\s0-9%1]*").arg(chars)), this));
    // The stored value is assigned again so it is rounded and redrawn under the new format; if
    // rounding changes it, valueChanged fires.
    assign(m_value);
}

void NumberEdit::setDecimals(int decimals) {
    // Clamped to 0..Decimal::Scale; 2, for example, builds the mask '#,##0.00'.
    decimals = qBound(0, decimals, db::Decimal::Scale);
    QString mask = QStringLiteral("#,##0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    setDisplayFormat(mask);
}

void NumberEdit::setNeverEmpty(bool on) {
    m_neverEmpty = on;
    // Reassigning turns an empty value into zero at once when the flag is set.
    assign(m_value);
}

int NumberEdit::decimals() const {
    return m_format.maxDecimals();
}

void NumberEdit::setValue(const db::Decimal& value) {
    assign(value);
}

void NumberEdit::setValue(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        assign(std::nullopt);
        return;
    }
    // Strings go through Decimal::fromString on trimmed text, without the locale handling of typed
    // input; a string that fails to parse empties the value.
    if (value.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const db::Decimal d = db::Decimal::fromString(value.toString().trimmed(), &ok);
        assign(ok ? std::optional(d) : std::nullopt);
        return;
    }
    assign(db::Dataset::toDecimal(value));
}

void NumberEdit::clearValue() {
    assign(std::nullopt);
}

QVariant NumberEdit::variantValue() const {
    return m_value ? QVariant::fromValue(*m_value) : QVariant();
}

namespace {

// Rewrites typed text to '.' as decimal point without group separators. Group separators are
// taken as such only where they group thousands ("1.500.000"); a single separator that
// groups nothing is the decimal point typed the other way round ("2,5" where the point is
// '.'), so it never multiplies the value. Anything else is no number.
bool normaliseSeparators(QString& t, const QString& group, const QString& point) {
    // More than one decimal point means the text is not a number.
    QStringList parts = t.split(point);
    if (parts.size() > 2)
        return false;
    QString whole = parts[0];
    QString fraction = parts.size() == 2 ? parts[1] : QString();
    if (!group.isEmpty() && group != point) {
        // A group separator after the decimal point means the text is not a number.
        if (fraction.contains(group))
            return false;
        const QStringList groups = whole.split(group);
        if (groups.size() > 1) {
            // Trace with group '.' and point ',': '1.500.000' splits into 1, 500 and 000, every
            // later group has three digits, and it becomes 1500000; in '1.5' the separator groups
            // nothing.
            bool grouped = !groups[0].isEmpty() && groups[0].size() <= 3;
            for (qsizetype i = 1; grouped && i < groups.size(); ++i)
                grouped = groups[i].size() == 3;
            if (grouped) {
                whole = groups.join(QString());
            } else if (groups.size() == 2 && parts.size() == 1) {
                whole = groups[0];
                fraction = groups[1];
                parts.append(fraction);
            } else {
                return false;
            }
        }
    }
    // '1.500,25' ends here as '1500.25'.
    t = parts.size() == 2 ? whole + QLatin1Char('.') + fraction : whole;
    return true;
}

} // namespace

std::optional<db::Decimal> NumberEdit::parse(const QString& text, bool* ok) const {
    if (ok)
        *ok = true;
    // Inner whitespace is collapsed and then every space dropped, so '1 500' reads as 1500.
    QString t = text.simplified().remove(QLatin1Char(' '));
    // Empty text is a valid empty value, so ok stays true.
    if (t.isEmpty())
        return std::nullopt;
    const QLocale& l = m_format.locale();
    bool negative = false;
    // Enclosing parentheses mean negative, and a leading minus then toggles that, so '(5)' and
    // '-5' both give -5.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    if (t.startsWith(l.negativeSign()) || t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1);
    }
    if (!normaliseSeparators(t, l.groupSeparator(), l.decimalPoint())) {
        if (ok)
            *ok = false;
        return std::nullopt;
    }
    bool parsed = false;
    db::Decimal d = db::Decimal::fromString(t, &parsed);
    // A sign still left after the first one, as in '--5', means the text is not a number even when
    // fromString accepts it.
    if (!parsed || t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        if (ok)
            *ok = false;
        return std::nullopt;
    }
    if (negative)
        d = -d;
    return d;
}

void NumberEdit::commit() {
    if (isReadOnly())
        return;
    bool ok = false;
    const auto parsed = parse(text(), &ok);
    if (!ok) {
        showValue(); // not a number: the previous value stays
        return;
    }
    assign(parsed);
}

void NumberEdit::assign(std::optional<db::Decimal> value) {
    // The never-empty rule turns an empty value into zero before rounding.
    if (!value && m_neverEmpty)
        value = db::Decimal();
    if (value)
        value = value->rounded(decimals());
    // Change is judged after rounding, so typing 1.004 over 1.00 with two decimals emits nothing.
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed)
        emit valueChanged(this->value());
}

QString NumberEdit::editText() const {
    if (!m_value)
        return {};
    // Plain digits without group separators, with Decimal's '.' swapped for the locale's point so
    // parse reads the text back unchanged.
    QString t = m_value->toString(decimals());
    const QString point = m_format.locale().decimalPoint();
    if (point != QLatin1String("."))
        t.replace(QLatin1Char('.'), point);
    return t;
}

void NumberEdit::showValue() {
    // Plain text appears only while the user edits a writable box; otherwise the formatted value
    // is shown, or nothing when the value is empty.
    const QString shown = m_editing && !isReadOnly()
                              ? editText()
                              : (m_value ? m_format.formatNumber(*m_value) : QString());
    // Skipping an identical setText keeps the cursor and selection where they are.
    if (text() != shown)
        setText(shown);
}

void NumberEdit::focusInEvent(QFocusEvent* event) {
    // m_editing is set before the base handler runs, so the edit text is already in place.
    m_editing = !isReadOnly();
    showValue();
    QLineEdit::focusInEvent(event);
    // Everything is selected, so typing replaces the value.
    if (m_editing)
        selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    // The commit runs while m_editing is still set, and then the formatted text replaces the edit
    // text.
    if (m_editing)
        commit();
    m_editing = false;
    showValue();
    QLineEdit::focusOutEvent(event);
}

} // namespace ui
