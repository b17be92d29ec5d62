#pragma once

#include "app/TFmTemplateModule.h"

class QLineEdit;
class QSplitter;
class QToolButton;

namespace ui {
class DataGrid;
}

namespace budget {

class TDMRAP;
class RealizationChartPanel;

// Budget against realization of the current project: the totals bar, every budget line
// with its budget, realization, balance and commitments grouped by model, and a chart
// of what the grid shows. Double click opens the line's transactions; Print and Export
// act on the project shown.
class TFmProjectRAPRealizationView : public TFmTemplateModule {
    Q_OBJECT
public:
    explicit TFmProjectRAPRealizationView(QWidget* parent = nullptr);
    ~TFmProjectRAPRealizationView() override;

    // Re-runs the queries for the project that is current now.
    void DoReloadData();

    QToolButton* TBtnCompanyRefresh;
    QToolButton* ToolButton7; // print
    QToolButton* ToolButton5; // export
    QToolButton* TbtnClose;
    QLineEdit* txtProjectContractTotalAmount;
    QLineEdit* txtProjectRAPTotalAmount;
    QLineEdit* txtProjectRAPContAmount;
    QLineEdit* txtProjectRAPContPercentage;
    ui::DataGrid* cxGrid1;
    RealizationChartPanel* pnlChart;

private:
    void buildGrid();
    void showTotals();
    void updateChart();
    void cxGrid1CellDblClick(int datasetRow);
    void waitForLines(); // a print or an export needs every line
    void ToolButton7Click();
    void ToolButton5Click();
    void saveChart();

    TDMRAP* m_dm;
    QSplitter* m_splitter;
    bool m_listOpen = false;
    bool m_exportOpen = false;
};

} // namespace budget
