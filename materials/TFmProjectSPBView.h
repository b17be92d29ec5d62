#pragma once

#include "app/TFmTemplateModule.h"

#include <QDate>

class QToolButton;

namespace ui {
class DataGrid;
class DateEdit;
} // namespace ui

namespace materials {

class TDMPKM;

// The material-request register: the session's projects on the left (focusing one
// makes it the current project), the request lines of the current project for a
// period (this month at first) on the right with what was ordered, delivered and
// is still outstanding. A new project, a changed date and "Refresh" re-query.
class TFmProjectSPBView : public TFmTemplateModule {
    Q_OBJECT
public:
    explicit TFmProjectSPBView(QWidget* parent = nullptr);

    void DoReloadData();

    QToolButton* TbtnEntry;
    QToolButton* TbtnUpdate;
    QToolButton* TbtnVoid;
    QToolButton* TbtnRefresh;
    QToolButton* TbtnPrintPreview;
    QToolButton* TbtnSubmit;
    QToolButton* TbtnPrintMonitoring;
    QToolButton* TbtnClose;
    ui::DataGrid* grdProject;
    ui::DateEdit* datPeriodStart;
    ui::DateEdit* datPeriodEnd;
    ui::DataGrid* cxGrid1;

private:
    void openQuery();
    void TbtnEntryClick();

    TDMPKM* m_dm;
    bool m_entryOpen = false;
};

} // namespace materials
