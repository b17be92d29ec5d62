/*
 * Builds the widgets the two team dialogs share and moves the allowance scheme between them and a
 * TeamMemberDraft. The constructor opens the team lookups on the shared TDMProject before it
 * creates the position lookup that reads the job-title dataset. It then lays out three group boxes
 * (project, team, scheme) in the client area, and leaves row 1 of the team grid holding only a
 * label for the derived dialog's name editor. fillScheme reads the editors into a draft, and
 * showScheme writes a draft back into them.
 */
#include "TeamDialogBase.h"

#include "TDMProject.h"
#include "masterdata/FormFields.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace form = masterdata::form;

namespace projects {

namespace {

// Money editors start at 0 and are never empty, so value() always has a number to give even when
// the user never touches the field. The second section of the display pattern is the form used for
// negative amounts.
ui::NumberEdit* money(const char* name, QWidget* parent) {
    auto* e = new ui::NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    e->setNeverEmpty(true);
    e->setValue(0);
    return e;
}

// Both groups offer the same two options in two columns. Item index -1 leaves neither selected, so
// on a fresh dialog the choice reads as not made.
ui::RadioGroup* choice(const char* name, const QString& caption, QWidget* parent) {
    auto* g =
        new ui::RadioGroup(caption, {QStringLiteral(" Ada"), QStringLiteral(" Tidak ada")}, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(2);
    g->setItemIndex(-1);
    return g;
}

// True only for the first option. Both the second option and no selection (index -1) give false.
bool isAda(const ui::RadioGroup* g) {
    return g->itemIndex() == 0;
}

} // namespace

TeamDialogBase::TeamDialogBase(const QString& caption, const SchemeNames& names, QWidget* parent)
    : TFmTemplateDialog(caption, parent), m_dm(TDMProject::instance()) {
    // Opened before cboPosisiList is built, because that lookup is bound to adodsJobTitle.
    m_dm->openTeamLookups();
    QWidget* const c = pClient;
    auto* project = new QGroupBox(QStringLiteral("[ Project ]"), c);
    txtProjectCode = form::readOnly("txtProjectCode", project);
    txtProjectCode->setEnabled(false);
    txtProjectName = form::readOnly("txtProjectName", project);
    txtProjectName->setEnabled(false);
    auto* pg = new QGridLayout(project);
    pg->addWidget(new QLabel(QStringLiteral("Kode"), project), 0, 0);
    pg->addWidget(txtProjectCode, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Nama"), project), 1, 0);
    pg->addWidget(txtProjectName, 1, 1);

    m_team = new QGroupBox(QStringLiteral("[ Team Proyek ]"), c);
    cboPosisiList = form::lookup("cboPosisiList", &m_dm->adodsJobTitle, "JobTitleID",
                                 "JobTitleName", "Jabatan", m_team);
    datStartPeriode = form::date("datStartPeriode", m_team);
    datEndPeriode = form::date("datEndPeriode", m_team);
    m_teamLayout = new QGridLayout(m_team);
    m_teamLayout->addWidget(new QLabel(QStringLiteral("Jabatan"), m_team), 0, 0);
    // The position spans columns 1 to 3, the full width of the period row below it (start date,
    // "s/d" label, end date).
    m_teamLayout->addWidget(cboPosisiList, 0, 1, 1, 3);
    // row 1: "Nama" (the derived dialog's editor)
    m_teamLayout->addWidget(new QLabel(QStringLiteral("Nama"), m_team), 1, 0);
    m_teamLayout->addWidget(new QLabel(QStringLiteral("Periode"), m_team), 2, 0);
    m_teamLayout->addWidget(datStartPeriode, 2, 1);
    m_teamLayout->addWidget(new QLabel(QStringLiteral("s/d"), m_team), 2, 2);
    m_teamLayout->addWidget(datEndPeriode, 2, 3);

    auto* scheme = new QGroupBox(QStringLiteral("[ Skema ]"), c);
    // The scheme editors take their object names from the derived dialog's SchemeNames, so each
    // dialog names its own editors.
    consumptionEdit = money(names.consumption, scheme);
    allowanceEdit = money(names.allowance, scheme);
    cxRadioGroup1 = choice("cxRadioGroup1", QStringLiteral("Lembur"), scheme);
    cxRadioGroup2 = choice("cxRadioGroup2", QStringLiteral("Menggunakan SPL"), scheme);
    cxRadioGroup3 = choice("cxRadioGroup3", QStringLiteral("Mendapatkan Makan Lembur"), scheme);
    // The two duty groups sit inside the scheme box, and each pairs a check box with its amount
    // editor.
    auto* offIn = new QGroupBox(QStringLiteral("[ Piket Hari Libur ]"), scheme);
    cxCheckBox1 = new QCheckBox(QStringLiteral(" Ada"), offIn);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    offInEdit = money(names.offInAmount, offIn);
    auto* oh = new QHBoxLayout(offIn);
    oh->addWidget(cxCheckBox1);
    oh->addWidget(offInEdit);
    auto* holiday = new QGroupBox(QStringLiteral("[ Piket Hari Raya ]"), scheme);
    cxCheckBox2 = new QCheckBox(QStringLiteral(" Ada"), holiday);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    holidayEdit = money(names.holidayAmount, holiday);
    auto* hh = new QHBoxLayout(holiday);
    hh->addWidget(cxCheckBox2);
    hh->addWidget(holidayEdit);
    auto* sg = new QGridLayout(scheme);
    sg->addWidget(new QLabel(QStringLiteral("Uang Makan"), scheme), 0, 0);
    sg->addWidget(consumptionEdit, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Tunjangan Proyek"), scheme), 0, 2);
    sg->addWidget(allowanceEdit, 0, 3);
    auto* overtime = new QHBoxLayout;
    overtime->addWidget(cxRadioGroup1);
    overtime->addWidget(cxRadioGroup2);
    overtime->addWidget(cxRadioGroup3);
    // The three overtime choices share row 1 and the two duty groups share row 2. Each row spans
    // all four columns of the amount row above it.
    sg->addLayout(overtime, 1, 0, 1, 4);
    auto* duty = new QHBoxLayout;
    duty->addWidget(offIn);
    duty->addWidget(holiday);
    sg->addLayout(duty, 2, 0, 1, 4);

    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(project);
    layout->addWidget(m_team);
    layout->addWidget(scheme);
    c->setMinimumWidth(720);
}

void TeamDialogBase::fillScheme(TeamMemberDraft& d) const {
    // When no position is chosen, the job title is stored as 0.
    d.jobTitleID = form::key(cboPosisiList).value_or(0);
    d.periodStart = datStartPeriode->date();
    d.periodEnd = datEndPeriode->date();
    d.consumptionAmount = consumptionEdit->value();
    d.allowanceProject = allowanceEdit->value();
    // Each flag is true only when the first option is chosen, so a group left unanswered is stored
    // as false.
    d.otFee = isAda(cxRadioGroup1);
    d.otWithSPL = isAda(cxRadioGroup2);
    d.otConsumption = isAda(cxRadioGroup3);
    d.offInFee = offInEdit->value();
    d.holidayInFee = cxCheckBox2->isChecked();
    d.holidayFee = holidayEdit->value();
}

// Writes back the position, the period, the two amounts and the three overtime choices. A false
// flag selects the second option, so a group shown from a draft is never left unselected.
void TeamDialogBase::showScheme(const TeamMemberDraft& d) {
    cboPosisiList->setValue(d.jobTitleID);
    datStartPeriode->setDate(d.periodStart);
    datEndPeriode->setDate(d.periodEnd);
    consumptionEdit->setValue(d.consumptionAmount);
    allowanceEdit->setValue(d.allowanceProject);
    cxRadioGroup1->setItemIndex(d.otFee ? 0 : 1);
    cxRadioGroup2->setItemIndex(d.otWithSPL ? 0 : 1);
    cxRadioGroup3->setItemIndex(d.otConsumption ? 0 : 1);
}

} // namespace projects
