#pragma once

#include "ProjectDraft.h"
#include "app/TFmTemplateModule.h"

#include <QHash>
#include <optional>

class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ui {
class DataGrid;
}

namespace projects {

class TDMProject;

// The project register: external projects grouped by the year they begin, the
// focused project's data and its team. Project and team commands act on the rows
// the user sees focused; on an empty list, a group row or a hidden row they say
// so and open nothing. The lists are re-read by "Refresh", after a saved dialog
// and (the team) when the focused project changes.
class TFmProjectView : public TFmTemplateModule {
    Q_OBJECT
public:
    explicit TFmProjectView(QWidget* parent = nullptr);

    void DoReloadData();
    // The project of the focused register row, 0 without one.
    int focusedProjectID() const;
    // The shown value of a "General Information" field (by its field name).
    QString detailText(const QString& field) const;

    QToolButton* TBtnProject;
    QAction* PO1;      // "Insert"
    QAction* Initial1; // "Update"
    QToolButton* TBtnProjectTeam;
    QAction* MenuItem1; // "Entry"
    QAction* MenuItem2; // "Update"
    QToolButton* TBtnCompanyRefresh;
    QToolButton* TbtnClose;
    ui::DataGrid* cxGrid1;
    QTabWidget* pcProject;
    ui::DataGrid* grdTeam;
    QPushButton* btnSupplierBrowse; // "Delete From List"

private:
    void dsProjectDataChange();
    void projectsRead(); // the register's rows are all in
    std::optional<TeamMemberKey> focusedMember(const QString& refusal) const;
    void PO1Click();
    void Initial1Click();
    void MenuItem1Click();
    void MenuItem2Click();
    void btnSupplierBrowseClick();

    TDMProject* m_dm;
    QHash<QString, QLineEdit*> m_details;
    int m_teamProjectID = -1;
    int m_refocusProject = 0; // focused again once a reload has read every row
    bool m_dialogOpen = false;
};

} // namespace projects
