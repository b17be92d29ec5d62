#pragma once

#include "RealizationSummary.h"

#include <QWidget>

class QChartView;
class QPushButton;

namespace budget {

// Budget, committed and realized per category as bars, and the realized amount over
// time against the budget total, for what the register shows.
class RealizationChartPanel : public QWidget {
    Q_OBJECT
public:
    explicit RealizationChartPanel(QWidget* parent = nullptr);

    void setSummary(const RealizationSummary& summary);
    const RealizationSummary& summary() const { return m_summary; }

    // Writes both charts, side by side, as one PNG; false when the file cannot be written.
    bool savePng(const QString& path);

signals:
    void saveRequested();

private:
    void rebuildCategories();
    void rebuildTimeline();

    RealizationSummary m_summary;
    QChartView* chartCategories;
    QChartView* chartTimeline;
    QPushButton* btnSaveChart;
};

} // namespace budget
