/*
 * Lists the vouchers of one project that can go into a petty-cash report, lets the user tick them,
 * and passes the ticks to TDMPC::generate. The constructor opens adodsProjectPCGenerate for the
 * session's department, the project and the report code, then binds the grid to it. The ticks
 * therefore live in that dataset, and draft() reads them back through generateItems(). The code
 * the save answers is kept in m_savedCode, and that report is printed.
 */
#include "TFmProjectPCGenerateEntry.h"

#include "TDMPC.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QVBoxLayout>

using ui::MessageService;

namespace pettycash {

TFmProjectPCGenerateEntry::TFmProjectPCGenerateEntry(int projectID, const QString& pcCode,
                                                     QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("Project Cost - Pembuatan PC"), documentFrame(), parent),
      m_dm(TDMPC::instance()), m_projectID(projectID), m_pcCode(pcCode.trimmed()) {
    setObjectName(QStringLiteral("FmProjectPCGenerateEntry"));
    setWindowTitle(QStringLiteral("Project Cost - Pembuatan PC"));
    cxGrid1 = new ui::DataGrid(pClient);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    using namespace ui;
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"Kwitansi",
         {{"SelectItem", "Pilih", 50, nullptr, ColCheckBox | ColEditable},
          {"ReceiptCode", "No. Kwitansi", 170},
          {"ReceiptDate", "Tanggal", 90, nullptr, ColDateOnly},
          {"PCDTotalAmount", "Total", 130, "#,##0.00;(#,##0.00)", ColFooterSum},
          {"ReceiptPayee", "Pelaku Transaksi", 140, nullptr, ColHidden}}},
    });
    cxGrid1->setFooterVisible(true);
    auto* body = new QVBoxLayout(pClient);
    body->setContentsMargins(6, 4, 6, 6);
    body->addWidget(cxGrid1);
    resize(560, 460);

    // This runs after the columns are built and before setDataset, so the grid binds to freshly
    // opened rows. The code passed is the trimmed one, so a code made only of spaces counts as
    // empty in draft().
    m_dm->openProjectPCGenerate(SessionContext.DepartmentCode, m_projectID, m_pcCode);
    cxGrid1->setDataset(&m_dm->adodsProjectPCGenerate);
}

GenerateDraft TFmProjectPCGenerateEntry::draft() const {
    GenerateDraft d;
    // A report code left empty is sent as autoCode(); the header ties an empty code to a new
    // report.
    d.pcCode = m_pcCode.isEmpty() ? autoCode() : m_pcCode;
    d.projectID = m_projectID;
    d.departmentSymbol = SessionContext.DepartmentCode;
    d.items = m_dm->generateItems();
    return d;
}

// When no vouchers are offered at all, both warnings are shown in turn. Offered vouchers with none
// ticked give only the second warning.
bool TFmProjectPCGenerateEntry::DoValidateOK() {
    const GenerateDraft d = draft();
    if (d.items.isEmpty()) {
        MessageService::warning(QStringLiteral("Tidak terdapat kwitansi untuk dijadikan PC."));
        MessageService::warning(QStringLiteral("Pilih kwitansi yang akan dijadikan PC"));
        return false;
    }
    if (d.selectedCount() == 0) {
        MessageService::warning(QStringLiteral("Pilih kwitansi yang akan dijadikan PC"));
        return false;
    }
    return true;
}

bool TFmProjectPCGenerateEntry::DoSaveOK() {
    SaveAnswer answer;
    try {
        // A db::DbError ends the save with its text shown as an error. A refusal comes back in
        // answer.hasil and is shown as a warning. The print runs only after both checks pass, and
        // its result is not looked at, so a print that fails still leaves the save counted as
        // done.
        answer = m_dm->generate(draft());
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        MessageService::warning(answer.hasil.message());
        return false;
    }
    m_savedCode = answer.code;
    m_dm->DoPrintPC(m_savedCode);
    return true;
}

void TFmProjectPCGenerateEntry::DoAfterSave() {
    MessageService::information(QStringLiteral("PC telah berhasil dibuat."));
    accept();
}

} // namespace pettycash
