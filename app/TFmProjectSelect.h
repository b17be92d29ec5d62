#pragma once

#include "db/Dataset.h"

#include <QDialog>

class QPushButton;
namespace ui {
class DataGrid;
}

// The project choice: a read-only grid over the project scope.
//
// After a log-in (Mode::Login) the grid moves the scope itself: every way out
// simply closes and the focused row is the current project.
//
// Main > "Change Project" (Mode::Change) lists a copy of the scope with the current
// project focused, so nothing is re-queried while it is open; OK or a double-click
// makes the focused project the current one, Close and Escape keep it.
class TFmProjectSelect : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Login, Change };
    explicit TFmProjectSelect(QWidget* parent = nullptr);
    TFmProjectSelect(Mode mode, QWidget* parent);

    // Main > "Change Project": true when the current project changed.
    static bool changeProject(QWidget* parent);

    ui::DataGrid* cxGridDBBandedTableView3;
    QPushButton* btnOK;
    QPushButton* btnClose;

public slots:
    void btnOKClick();
    void btnCloseClick();

private:
    void cxGridDBBandedTableView3CellDblClick();
    void choose();

    Mode m_mode = Mode::Login;
    db::Dataset m_copy; // Mode::Change: the scope's rows
    bool m_changed = false;
};
