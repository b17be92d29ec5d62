#include "ChartScale.h"

#include "platform/ui/DisplayFormat.h"

#include <algorithm>

namespace budget {

namespace {

db::Decimal powerOfTen(int power) {
    qint64 v = 1;
    for (int i = 0; i < power; ++i)
        v *= 10;
    return db::Decimal::fromInt(v);
}

} // namespace

ChartScale::ChartScale(const db::Decimal& largest) {
    using db::Decimal;
    m_unitPower = largest >= Decimal::fromInt(100'000'000'000) ? 9 : 6;
    Decimal top = largest * Decimal::fromString(u"1.1");
    if (top <= Decimal())
        top = powerOfTen(m_unitPower); // nothing to show: one unit high
    // The smallest round step from a hundredth of the unit up that reaches the top in five.
    static const int digits[] = {1, 2, 5};
    for (m_stepPower = m_unitPower - 2;; ++m_stepPower) {
        bool found = false;
        for (int digit : digits) {
            m_stepDigit = digit;
            m_step = powerOfTen(m_stepPower) * Decimal::fromInt(digit);
            if (m_step * Decimal::fromInt(5) >= top) {
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    m_steps = 1;
    while (m_step * Decimal::fromInt(m_steps) < top)
        ++m_steps;
}

QString ChartScale::unitName() const {
    return m_unitPower == 9 ? QStringLiteral("miliar Rp") : QStringLiteral("juta Rp");
}

QStringList ChartScale::labels() const {
    // as many decimals as the step has in the unit
    const int decimals = std::max(0, m_unitPower - m_stepPower);
    const ui::DisplayFormat format(decimals == 0
                                       ? QStringLiteral("#,##0")
                                       : QStringLiteral("#,##0.") + QString(decimals, u'0'));
    QStringList out;
    for (int i = 0; i <= m_steps; ++i)
        out << format.formatNumber((m_step * db::Decimal::fromInt(i)).scaledDown(m_unitPower));
    return out;
}

qreal ChartScale::position(const db::Decimal& amount) const {
    // amount / (digit x 10^power): scaled by the power, then times 1, 1/2 or 1/5 exactly
    static const char16_t* inverse[] = {nullptr, u"1", u"0.5", nullptr, nullptr, u"0.2"};
    const db::Decimal steps =
        amount.scaledDown(m_stepPower) * db::Decimal::fromString(inverse[m_stepDigit]);
    return steps.toDouble();
}

} // namespace budget
