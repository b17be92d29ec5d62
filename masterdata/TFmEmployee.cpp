/*
 * Shows the employee register as a grid of staff numbers and names beside a read-only panel that
 * mirrors every field of the focused row. The constructor builds the detail groups from a table of
 * labelled rows and records each line edit in m_details by field name. It then binds the grid to
 * the shared adodsEmployee dataset and starts a background read through the grid's loader.
 * showDetails refills the panel on each focus change and on each dataset reset. Insert, Update and
 * Non-Active open modal dialogs one at a time and reload the list when a dialog is accepted.
 */
#include "TFmEmployee.h"

#include "FormFields.h"
#include "TDMCompany.h"
#include "TFmEmployeeEntry.h"
#include "TFmEmployeeNonAktif.h"
#include "app/ReentryGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// One label and the dataset field names shown after it; two fields share a row, as with the
// identity number or the place and date of birth.
struct DetailRow {
    const char* label;
    QList<const char*> fields;
};

} // namespace

TFmEmployee::TFmEmployee(QWidget* parent)
    : TFmTemplateModule(QStringLiteral(" Data Karyawan "), parent), m_dm(TDMCompany::instance()) {
    setObjectName(QStringLiteral("FmEmployee"));
    QWidget* const c = pClient;
    TBtnEmployee = form::toolButton("TBtnEmployee", QStringLiteral("&Employee"), c);
    auto* menu = new QMenu(TBtnEmployee);
    PO1 = menu->addAction(QStringLiteral("Insert"));
    PO1->setObjectName(QStringLiteral("PO1"));
    Initial1 = menu->addAction(QStringLiteral("Update"));
    Initial1->setObjectName(QStringLiteral("Initial1"));
    TBtnEmployee->setMenu(menu);
    // InstantPopup makes the Employee button open its Insert/Update menu on click instead of
    // acting by itself.
    TBtnEmployee->setPopupMode(QToolButton::InstantPopup);
    TBtnCompanyUpdate = form::toolButton("TBtnCompanyUpdate", QStringLiteral("&Non-Active"), c);
    TBtnCompanyRefresh = form::toolButton("TBtnCompanyRefresh", QStringLiteral("Refresh"), c);
    TbtnClose = form::toolButton("TbtnClose", QStringLiteral("Close"), c);
    auto* toolbar = new QHBoxLayout;
    for (QToolButton* b : {TBtnEmployee, TBtnCompanyUpdate, TBtnCompanyRefresh, TbtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();

    cxGrid1 = new ui::DataGrid(c);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->addColumns(std::vector<ui::GridColumnSpec>{
        {"EmployeeCode", "NIP", 90}, {"ContactName", "Nama", 200, nullptr, ui::ColUpperCase}});
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFilterDelay(0);

    // The focused employee's data, read-only.
    auto* details = new QWidget(c);
    auto* detailLayout = new QVBoxLayout(details);
    const QList<std::pair<const char*, QList<DetailRow>>> groups = {
        {"Identitas",
         {{"No Identitas", {"ContactTypeName", "ContactCode"}},
          {"Nama", {"ContactName"}},
          {"Tempat dan Tanggal Lahir", {"ContactPOB", "ContactDOB"}},
          {"Agama", {"ReligionName"}},
          {"Jenis Kelamin", {"GenderName"}},
          {"Status Marital", {"MaritalName"}},
          {"Alamat", {"ContactAddress1", "ContactAddress2"}},
          {"Kota", {"ContactCity"}},
          {"Propinsi", {"ContactProvince"}},
          {"Negara", {"ContactCountry"}},
          {"Kode Pos", {"ContactZIPCode"}},
          {"E-Mail", {"ContactEmail"}},
          {"Telepon", {"ContactPhoneHome"}},
          {"Handphone", {"ContactPhoneMobile"}}}},
        {"[ Kepegawaian ]",
         {{"Nomor Induk Pegawai", {"EmployeeCode"}},
          {"Nomor Absen", {"EmployeeAttendanceCode"}},
          {"Tanggal Masuk", {"EmployeeJoinDate"}},
          {"Tipe Kepegawaian", {"EmployeeTypeName"}},
          {"Periode Kepegawaian", {"EmployeeTypeBeginDate", "EmployeeTypeEndDate"}},
          {"Jabatan", {"JobTitleName"}},
          {"Golongan", {"GradeName"}}}},
        {"[ Non - Akitf ]", {{"Tanggal", {"ResignDate"}}, {"Alasan", {"ResignTypeName"}}}},
    };
    for (const auto& [caption, rows] : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), details);
        auto* g = new QGridLayout(box);
        int r = 0;
        for (const DetailRow& row : rows) {
            g->addWidget(new QLabel(QString::fromLatin1(row.label), box), r, 0);
            int col = 1;
            for (const char* field : row.fields) {
                auto* e = form::readOnly(field, box);
                // The key is the dataset field name, which showDetails uses to look up the value;
                // ResignDesc is not in this map and is handled on its own.
                m_details.insert(QString::fromLatin1(field), e);
                // Only the second field of a two-field Periode row gets an s.d label before it:
                // the begin date goes in column 1, the label in column 2 and the end date in
                // column 3. Other two-field rows put their edits in columns 1 and 2.
                if (col > 1 && row.fields.size() == 2 &&
                    QByteArray(row.label).startsWith("Periode"))
                    g->addWidget(new QLabel(QStringLiteral("s.d"), box), r, col++);
                g->addWidget(e, r, col++);
            }
            ++r;
        }
        // The non-active group gets an extra Keterangan row below its own rows for the multi-line
        // resignation text, spanning columns 1 to 3.
        if (QByteArray(caption).startsWith("[ Non")) {
            g->addWidget(new QLabel(QStringLiteral("Keterangan"), box), r, 0);
            m_resignDesc = new QPlainTextEdit(box);
            m_resignDesc->setObjectName(QStringLiteral("ResignDesc"));
            m_resignDesc->setReadOnly(true);
            m_resignDesc->setFixedHeight(44);
            g->addWidget(m_resignDesc, r, 1, 1, 3);
        }
        detailLayout->addWidget(box);
    }
    auto* histories = new QGroupBox(QStringLiteral(" [ Histories ]"), c);
    histories->setObjectName(QStringLiteral("gbHistories"));

    auto* rightSplit = new QSplitter(Qt::Vertical, c);
    auto* scroll = new QScrollArea(c);
    scroll->setWidget(details);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rightSplit->addWidget(scroll);
    rightSplit->addWidget(histories);
    auto* split = new QSplitter(Qt::Horizontal, c);
    split->addWidget(cxGrid1);
    split->addWidget(rightSplit);
    // The right side, with the details and histories, takes any extra width; 320 and 700 are the
    // starting widths in pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({320, 700});

    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);

    connect(PO1, &QAction::triggered, this, &TFmEmployee::PO1Click);
    connect(Initial1, &QAction::triggered, this, &TFmEmployee::Initial1Click);
    connect(TBtnCompanyUpdate, &QToolButton::clicked, this, &TFmEmployee::TBtnCompanyUpdateClick);
    connect(TBtnCompanyRefresh, &QToolButton::clicked, this, &TFmEmployee::DoReloadData);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmEmployee::closeScreen);
    connect(cxGrid1, &ui::DataGrid::focusedRowChanged, this, &TFmEmployee::showDetails);

    cxGrid1->setDataset(&m_dm->adodsEmployee);
    // the details follow the rows as they arrive
    connect(&m_dm->adodsEmployee, &db::Dataset::rowsReset, this, &TFmEmployee::showDetails);
    m_dm->openEmployees(cxGrid1->loader());
    // Fills the panel at once, with every field empty when no data row is focused yet.
    showDetails();
}

void TFmEmployee::DoReloadData() {
    // a read still running is cancelled by the new one
    if (m_dm->adodsEmployee.isOpen() || cxGrid1->isLoading())
        m_dm->openEmployees(cxGrid1->loader());
    // The panel is refreshed whether or not a read was started.
    showDetails();
}

QString TFmEmployee::detailText(const QString& field) const {
    // The resignation text is kept in the plain-text box and every other field in m_details; an
    // unknown field gives an empty string.
    if (field == QLatin1String("ResignDesc"))
        return m_resignDesc->toPlainText();
    QLineEdit* e = m_details.value(field);
    return e ? e->text() : QString();
}

void TFmEmployee::showDetails() {
    const int row = cxGrid1->currentDataRow();
    const db::Dataset& ds = m_dm->adodsEmployee;
    for (auto it = m_details.begin(); it != m_details.end(); ++it) {
        QString text;
        // With no focused data row, every field is cleared.
        if (row >= 0) {
            const QVariant v = ds.value(row, it.key());
            // Date and date-time values are shown as the default locale's short date, so any time
            // part is dropped; all other values go through Dataset::toString.
            if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
                text = QLocale().toString(v.toDate(), QLocale::ShortFormat);
            else
                text = db::Dataset::toString(v);
        }
        it.value()->setText(text);
    }
    m_resignDesc->setPlainText(row >= 0 ? db::Dataset::toString(ds.value(row, u"ResignDesc"))
                                        : QString());
}

// Warns and returns nothing when no data row is focused; otherwise returns the row's EmployeeID,
// which Update and Non-Active both use.
std::optional<int> TFmEmployee::focusedEmployee() const {
    const int row = cxGrid1->currentDataRow();
    if (row < 0) {
        ui::MessageService::warning(QStringLiteral("Tidak ada karyawan yang dipilih."));
        return std::nullopt;
    }
    return db::Dataset::toInt(m_dm->adodsEmployee.value(row, u"EmployeeID"));
}

void TFmEmployee::PO1Click() {
    // exec() runs a nested event loop, so a second click can arrive while a dialog is open.
    // m_dialogOpen turns that click away, and the guard holds the flag around the dialog.
    if (m_dialogOpen)
        return;
    ReentryGuard open(m_dialogOpen);
    TFmEmployeeEntry dialog(EntryMode::Insert, 0, this);
    // Only an accepted dialog rereads the list and refreshes the panel.
    if (dialog.exec() == QDialog::Accepted)
        DoReloadData();
}

void TFmEmployee::Initial1Click() {
    if (m_dialogOpen)
        return;
    // The focused row is checked before the guard is made, so the warning can show without a
    // dialog being marked as open.
    const std::optional<int> employee = focusedEmployee();
    if (!employee)
        return;
    ReentryGuard open(m_dialogOpen);
    TFmEmployeeEntry dialog(EntryMode::Update, *employee, this);
    if (dialog.exec() == QDialog::Accepted)
        DoReloadData();
}

void TFmEmployee::TBtnCompanyUpdateClick() {
    if (m_dialogOpen)
        return;
    const std::optional<int> employee = focusedEmployee();
    if (!employee)
        return;
    ReentryGuard open(m_dialogOpen);
    // Follows the same flow as Update, but opens the non-active dialog for the focused employee.
    TFmEmployeeNonAktif dialog(*employee, this);
    if (dialog.exec() == QDialog::Accepted)
        DoReloadData();
}

} // namespace masterdata
