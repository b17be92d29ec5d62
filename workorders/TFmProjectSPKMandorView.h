#pragma once

#include "app/EntryMode.h"
#include "app/TFmTemplateModule.h"

#include <QDate>
#include <optional>

class QToolButton;

namespace ui {
class DataGrid;
class DateEdit;
} // namespace ui

namespace workorders {

class TDMSPK;

// The work-order register: the lines of the current project's work orders in a
// period (Monday to Sunday of the current week at first), grouped by foreman and
// work order. Update, delete, submit and print act on the row the user sees
// focused; on a group row or with nothing focused they say so and do nothing.
class TFmProjectSPKMandorView : public TFmTemplateModule {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorView(QWidget* parent = nullptr);

    void DoReloadData();
    // Monday and Sunday of the week of `day`.
    static QDate weekStart(const QDate& day);
    static QDate weekEnd(const QDate& day) { return weekStart(day).addDays(6); }

    QToolButton* TbtnEntry;
    QToolButton* TbtnUpdate;
    QToolButton* TbtnDelete;
    QToolButton* TbtnSubmit;
    QToolButton* TbtnRefresh;
    QToolButton* TbtnImport;
    QToolButton* TbtnPrint;
    QToolButton* TbtnHistory; // the focused work order's audit history
    QToolButton* TbtnClose;
    ui::DateEdit* datPeriodStart;
    ui::DateEdit* datPeriodEnd;
    ui::DataGrid* cxGrid1;

private:
    void buildGrid();
    void openQuery();
    struct Focused {
        QString code;
        int status = 0;
        int projectID = 0;
    };
    // The work order of the focused data row; nothing (and a warning) otherwise.
    std::optional<Focused> focused() const;
    void openEntry(EntryMode mode, const QString& code);
    void TbtnEntryClick();
    void TbtnImportClick();
    void TbtnUpdateClick();
    void TbtnDeleteClick();
    void TbtnSubmitClick();
    void TbtnPrintClick();
    void TbtnHistoryClick();

    TDMSPK* m_dm;
    bool m_entryOpen = false;
};

} // namespace workorders
