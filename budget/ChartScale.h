#pragma once

#include "db/Decimal.h"

#include <QString>
#include <QStringList>

namespace budget {

// The amount axis of a chart, worked out in Decimal: millions or billions of rupiah, a round
// step (1, 2 or 5 times a power of ten of that unit) and the tick labels. Qt Charts draws in
// qreal, so an amount reaches it only as its position: how many steps it measures, a ratio
// computed exactly. No amount is ever held as a double.
class ChartScale {
public:
    // A scale whose last tick is at or above the largest amount and one tenth more.
    explicit ChartScale(const db::Decimal& largest);

    QString unitName() const;                   // "juta Rp" or "miliar Rp"
    db::Decimal step() const { return m_step; } // in rupiah
    int steps() const { return m_steps; }       // the last tick's position
    QStringList labels() const;                 // tick 0 .. steps(), in the unit
    qreal position(const db::Decimal& amount) const;

private:
    int m_unitPower = 6; // rupiah per unit: 10^6 or 10^9
    int m_stepPower = 0; // step = m_stepDigit x 10^m_stepPower rupiah
    int m_stepDigit = 1; // 1, 2 or 5
    db::Decimal m_step;
    int m_steps = 1;
};

} // namespace budget
