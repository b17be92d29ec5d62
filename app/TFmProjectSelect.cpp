/*
 * Lets the user choose the current project from TDMMain's project scope, shown in a grid with a
 * filter row and a footer count. In Login mode the grid is bound to the scope itself, so moving
 * the focus moves the scope's current row, and every exit just closes. In Change mode the scope's
 * data fields and rows are copied into m_copy with the current project focused. choose() writes
 * the focused row index back into the scope and sets m_changed only when it differs.
 */
#include "TFmProjectSelect.h"

#include <QTableView>
#include <QTimer>

#include "TDMMain.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HeaderBand.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The default constructor is the log-in case.
TFmProjectSelect::TFmProjectSelect(QWidget* parent) : TFmProjectSelect(Mode::Login, parent) {}

TFmProjectSelect::TFmProjectSelect(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("FmProjectSelect"));
    setWindowTitle(QStringLiteral("FmProjectSelect"));
    resize(520, 420);

    auto* header = new ui::HeaderBand;
    header->setObjectName(QStringLiteral("pHeader"));
    header->setText(QStringLiteral("[ Project ]"));
    header->setTextColor(Qt::yellow);

    cxGridDBBandedTableView3 = new ui::DataGrid;
    cxGridDBBandedTableView3->setObjectName(QStringLiteral("cxGridDBBandedTableView3"));
    using namespace ui;
    // Year and City are loaded but hidden. The code column's footer shows the row count in "TOTAL
    // PROJECT = %1".
    cxGridDBBandedTableView3->addColumns(std::vector<GridBandSpec>{
        {"Project",
         {{"ProjectCode", "Code", 120, nullptr, ColFooterCount, "TOTAL PROJECT = %1"},
          {"ProjectName", "Name", 300},
          {"ProjectYear", "Year", 60, nullptr, ColHidden},
          {"City", "City", 120, nullptr, ColHidden}}},
    });
    cxGridDBBandedTableView3->setFilterRowVisible(true);
    cxGridDBBandedTableView3->setFooterVisible(true);
    db::Dataset& scope = TDMMain::instance()->adodsProject;
    if (m_mode == Mode::Login) {
        cxGridDBBandedTableView3->setDataset(&scope);
    } else {
        QVector<db::FieldDef> fields;
        // Only fields of kind Data are copied.
        for (int f = 0; f < scope.fieldCount(); ++f)
            if (scope.field(f).kind == db::FieldKind::Data)
                fields << scope.field(f);
        std::vector<QVector<QVariant>> rows;
        // Rows are copied in scope order, so row r of the copy is row r of the scope. choose()
        // relies on this when it uses the grid's row as a scope row.
        for (int r = 0; r < scope.rowCount(); ++r) {
            QVector<QVariant> row;
            for (const db::FieldDef& f : fields)
                row << scope.value(r, f.name);
            rows.push_back(row);
        }
        m_copy.loadRows(fields, std::move(rows));
        cxGridDBBandedTableView3->setDataset(&m_copy);
        // Opens on the scope's current project.
        cxGridDBBandedTableView3->focusDatasetRow(scope.currentRow());
    }
    connect(cxGridDBBandedTableView3, &ui::DataGrid::doubleClicked, this,
            [this](int) { cxGridDBBandedTableView3CellDblClick(); });
    // Keyboard: the rows have the focus when the dialog opens; Enter chooses like OK.
    connect(cxGridDBBandedTableView3, &ui::DataGrid::enterPressed, this, [this](int) { choose(); });
    QTableView* rows = cxGridDBBandedTableView3->view();
    // Deferred to the event loop so the focus is set once exec has shown the dialog. It is bound
    // to the view, so it is dropped if the view is gone.
    QTimer::singleShot(0, rows, [rows] { rows->setFocus(); });

    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose = new QPushButton(QStringLiteral("Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // With no default button, Enter reaches the grid's enterPressed instead of clicking a button.
    for (QPushButton* b : {btnOK, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnOK, &QPushButton::clicked, this, &TFmProjectSelect::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &TFmProjectSelect::btnCloseClick);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(cxGridDBBandedTableView3, 1);
    layout->addLayout(buttons);
}

bool TFmProjectSelect::changeProject(QWidget* parent) {
    TFmProjectSelect dialog(Mode::Change, parent);
    dialog.exec();
    // m_changed is read after exec returns, while the dialog still exists on the stack.
    return dialog.m_changed;
}

// Change mode: the focused project becomes the current one.
void TFmProjectSelect::choose() {
    if (m_mode == Mode::Change) {
        const int row = cxGridDBBandedTableView3->currentDataRow();
        db::Dataset& scope = TDMMain::instance()->adodsProject;
        // No focused row (below 0) or the same row changes nothing, but the dialog still accepts.
        if (row >= 0 && row != scope.currentRow()) {
            scope.setCurrentRow(row);
            m_changed = true;
        }
    }
    accept();
}

void TFmProjectSelect::btnOKClick() {
    choose();
}

void TFmProjectSelect::btnCloseClick() {
    // Change mode rejects. Login mode accepts, because the bound grid has already moved the scope.
    if (m_mode == Mode::Change)
        QDialog::reject();
    else
        accept();
}

void TFmProjectSelect::cxGridDBBandedTableView3CellDblClick() {
    choose();
}
