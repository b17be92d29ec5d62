/*
 * Draws a RealizationSummary as two Qt Charts views: grouped bars of budget, committed and
 * realized per category, and cumulative realization by month against a flat budget-total line.
 * setSummary stores the summary and rebuilds both charts from scratch, each with its own
 * ChartScale. Values reach Qt Charts only as step positions from ChartScale::position, and
 * amountAxis labels those positions in the scale's unit. savePng renders both views side by side
 * into one image.
 */
#include "RealizationChartPanel.h"

#include "ChartScale.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace budget {

namespace {

// The amount axis of a scale: its ticks at the step positions, labelled in the unit.
QCategoryAxis* amountAxis(const ChartScale& scale) {
    // Ticks sit at whole positions 0..steps(), the same units that ChartScale::position returns,
    // so tick i carries labels()[i]; labels() has steps()+1 entries, so 5 steps give ticks 0 to 5.
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(0);
    const QStringList labels = scale.labels();
    for (int i = 0; i < labels.size(); ++i)
        axis->append(labels[i], i);
    axis->setRange(0, scale.steps());
    return axis;
}

QChartView* chartView(const char* name, QWidget* parent) {
    // The view starts with an empty chart that the first rebuild replaces.
    auto* v = new QChartView(new QChart, parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(220);
    return v;
}

} // namespace

RealizationChartPanel::RealizationChartPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlRealizationChart"));
    chartCategories = chartView("chartCategories", this);
    chartTimeline = chartView("chartTimeline", this);
    btnSaveChart = new QPushButton(QStringLiteral("Simpan Grafik (PNG)..."), this);
    btnSaveChart->setObjectName(QStringLiteral("btnSaveChart"));
    connect(btnSaveChart, &QPushButton::clicked, this, &RealizationChartPanel::saveRequested);

    auto* charts = new QHBoxLayout;
    charts->addWidget(chartCategories, 3);
    charts->addWidget(chartTimeline, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSaveChart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(charts, 1);
    layout->addLayout(buttons);
    // Builds both charts from an empty summary so the panel has titles and axes before any data
    // arrives; with nothing to show, ChartScale makes the axis one unit high.
    setSummary(RealizationSummary());
}

void RealizationChartPanel::setSummary(const RealizationSummary& summary) {
    m_summary = summary;
    rebuildCategories();
    rebuildTimeline();
}

void RealizationChartPanel::rebuildCategories() {
    auto* chart = new QChart;
    db::Decimal largest;
    // Every figure of every category feeds one scale, so all bars share the same axis and can be
    // compared.
    for (const CategoryFigures& c : m_summary.categories())
        largest = std::max({largest, c.budget, c.committed, c.realized});
    const ChartScale scale(largest);
    chart->setTitle(
        QStringLiteral("RAP, Komitmen dan Realisasi per Kategori (%1)").arg(scale.unitName()));
    auto* budgetSet = new QBarSet(QStringLiteral("RAP"));
    auto* committedSet = new QBarSet(QStringLiteral("Komitmen"));
    auto* realizedSet = new QBarSet(QStringLiteral("Realisasi"));
    QStringList names;
    for (const CategoryFigures& c : m_summary.categories()) {
        // An empty category name gets a placeholder so its bar group is not left without a label.
        names << (c.category.isEmpty() ? QStringLiteral("(tanpa kategori)") : c.category);
        *budgetSet << scale.position(c.budget);
        *committedSet << scale.position(c.committed);
        *realizedSet << scale.position(c.realized);
    }
    // The order of appending sets the order of bars within each group and of the legend entries:
    // RAP, Komitmen, Realisasi.
    auto* series = new QBarSeries;
    series->append(budgetSet);
    series->append(committedSet);
    series->append(realizedSet);
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(names);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    QCategoryAxis* axisY = amountAxis(scale);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart releases ownership of the previous chart, so it is deleted here, after the view
    // already shows the new one.
    QChart* old = chartCategories->chart();
    chartCategories->setChart(chart);
    delete old;
}

void RealizationChartPanel::rebuildTimeline() {
    auto* chart = new QChart;
    // Starting from the budget total keeps the flat budget line inside the axis even when
    // realization stays below it.
    db::Decimal largest = m_summary.budgetTotal();
    for (const MonthFigure& m : m_summary.months())
        largest = std::max(largest, m.cumulative);
    const ChartScale scale(largest);
    chart->setTitle(
        QStringLiteral("Realisasi Kumulatif terhadap Total RAP (%1)").arg(scale.unitName()));
    auto* realized = new QLineSeries;
    realized->setName(QStringLiteral("Realisasi kumulatif"));
    auto* budgetLine = new QLineSeries;
    budgetLine->setName(QStringLiteral("Total RAP"));
    QDateTime first, last;
    for (const MonthFigure& m : m_summary.months()) {
        const QDateTime t = m.month.startOfDay();
        // X is the month's first day as milliseconds since the epoch, the form that QDateTimeAxis
        // reads from a series.
        realized->append(qreal(t.toMSecsSinceEpoch()), scale.position(m.cumulative));
        if (!first.isValid())
            first = t;
        last = t;
    }
    // With no months the axis spans from a month ago to today, so it still has a valid range for
    // the budget line.
    if (!first.isValid()) {
        first = QDate::currentDate().addMonths(-1).startOfDay();
        last = QDate::currentDate().startOfDay();
    } else if (first == last) {
        last = first.addMonths(1);
    }
    // The budget line is just two points at the ends of the range, both at the position of the
    // total, so it draws flat.
    for (const QDateTime& t : {first, last})
        budgetLine->append(qreal(t.toMSecsSinceEpoch()), scale.position(m_summary.budgetTotal()));
    chart->addSeries(realized);
    chart->addSeries(budgetLine);
    auto* axisX = new QDateTimeAxis;
    axisX->setFormat(QStringLiteral("MMM yyyy"));
    axisX->setRange(first, last);
    // One tick a month at most, so no month is labelled twice.
    const int monthsShown = int(first.date().daysTo(last.date()) / 28) + 1;
    axisX->setTickCount(std::clamp(monthsShown, 2, 7));
    chart->addAxis(axisX, Qt::AlignBottom);
    QCategoryAxis* axisY = amountAxis(scale);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QLineSeries* s : {realized, budgetLine}) {
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* old = chartTimeline->chart();
    chartTimeline->setChart(chart);
    delete old;
}

bool RealizationChartPanel::savePng(const QString& path) {
    // Each chart is rendered at least 600x360 or 450x360 even when its view is smaller; the canvas
    // is as wide as both and as tall as the taller, and the white fill covers the gap under the
    // shorter one.
    const QSize a = chartCategories->size().expandedTo(QSize(600, 360));
    const QSize b = chartTimeline->size().expandedTo(QSize(450, 360));
    QPixmap image(a.width() + b.width(), std::max(a.height(), b.height()));
    image.fill(Qt::white);
    QPainter painter(&image);
    chartCategories->render(&painter, QRectF(0, 0, a.width(), a.height()));
    chartTimeline->render(&painter, QRectF(a.width(), 0, b.width(), b.height()));
    painter.end();
    return image.save(path, "PNG");
}

} // namespace budget
