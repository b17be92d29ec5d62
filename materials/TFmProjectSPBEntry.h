#pragma once

#include "app/TFmTemplateDialog.h"

class QLineEdit;

namespace ui {
class DataGrid;
class DateEdit;
} // namespace ui

namespace materials {

// The material-request entry dialog. Requests are written elsewhere: it shows the
// current project and today, keeps nothing and saves nothing, so its saving and
// line commands are disabled and a note says so.
class TFmProjectSPBEntry : public TFmTemplateDialog {
    Q_OBJECT
public:
    explicit TFmProjectSPBEntry(QWidget* parent = nullptr);

    QLineEdit* txtProject;
    ui::DateEdit* datPKM;
    QLineEdit* txtPKMCode;
    ui::DataGrid* cxGrid1;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnRemove;
};

} // namespace materials
