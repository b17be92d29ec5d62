#pragma once

#include "app/TFmTemplateDialog.h"

namespace ui {
class DataGrid;
}

namespace budget {

class TDMRAP;

// The transactions behind one budget line, read-only. Opening re-runs the list for
// the line; closing closes it.
class TFmProjectRAPRealizationList : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmProjectRAPRealizationList(int projectID, int coaID, int rap2ID, QWidget* parent = nullptr);
    ~TFmProjectRAPRealizationList() override;

    ui::DataGrid* cxGrid1;

private:
    TDMRAP* m_dm;
};

} // namespace budget
