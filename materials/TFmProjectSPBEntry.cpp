/*
 * Shows an empty material-request form: the current project's name, today's date, a number box and
 * a banded grid of request lines. The OK and line buttons are disabled, and a label says that
 * nothing is saved here.
 */
#include "TFmProjectSPBEntry.h"

#include "TDMPKM.h"
#include "app/TDMMain.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace materials {

namespace {

// A copy of the document frame with an empty discard question, so closing the dialog asks nothing.
TFmTemplateDialog::Frame entryFrame() {
    TFmTemplateDialog::Frame f = TFmTemplateDialog::documentFrame();
    f.discardQuestion.clear(); // nothing typed here is kept
    return f;
}

} // namespace

// btnOK comes from the template dialog and is disabled further down.
TFmProjectSPBEntry::TFmProjectSPBEntry(QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("SPB - Pendataan"), entryFrame(), parent) {
    setObjectName(QStringLiteral("FmProjectSPBEntry"));
    setWindowTitle(QStringLiteral("SPB - Pendataan"));
    txtProject = new QLineEdit(pClient);
    txtProject->setObjectName(QStringLiteral("txtProject"));
    txtProject->setReadOnly(true);
    datPKM = new ui::DateEdit(pClient);
    datPKM->setObjectName(QStringLiteral("datPKM"));
    datPKM->setDate(QDate::currentDate());
    txtPKMCode = new QLineEdit(pClient);
    txtPKMCode->setObjectName(QStringLiteral("txtPKMCode"));
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Project :"), pClient), 0, 0);
    fields->addWidget(txtProject, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Tanggal :"), pClient), 1, 0);
    fields->addWidget(datPKM, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("SPB No. :"), pClient), 2, 0);
    fields->addWidget(txtPKMCode, 2, 1);

    cxGrid1 = new ui::DataGrid(pClient);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    using namespace ui;
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"Cost Code", {{"CoaCode", "Code", 70}, {"CoaName", "Desc", 120}}},
        {"Material",
         {{"MaterialCode", "Code", 70},
          {"MaterialName", "Name", 120},
          {"MeasurementCode", "Unit", 50},
          {"PKMDBrand", "Brand", 80},
          {"PKMDModel", "Model", 80},
          {"PKMDSpec", "Spec", 80},
          {"PKMDDesc", "Desc", 100}}},
        {"PKM", {{"PKMDQuantity", "Qty", 70}, {"PKMDTargetDate", "Arrival Date", 85}}},
        {"Price",
         {{"Currency", "Currency", 60},
          {"PriceAmount", "Price Amount", 90},
          {"TotalAmount", "Total Amount", 100}}},
    });
    btnAdd = new QPushButton(QStringLiteral("Add"), pClient);
    btnEdit = new QPushButton(QStringLiteral("Edit"), pClient);
    btnRemove = new QPushButton(QStringLiteral("Remove"), pClient);
    auto* buttons = new QHBoxLayout;
    // All three line buttons start disabled and nothing here enables them.
    for (QPushButton* b : {btnAdd, btnEdit, btnRemove}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* note = new QLabel(
        QStringLiteral("SPB didata di sistem gudang; layar ini hanya menampilkan dan tidak "
                       "menyimpan."),
        pClient);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    btnOK->setEnabled(false);

    auto* body = new QVBoxLayout(pClient);
    body->setContentsMargins(6, 4, 6, 6);
    body->addLayout(fields);
    body->addWidget(cxGrid1, 1);
    body->addLayout(buttons);
    body->addWidget(note);
    resize(900, 480);

    // The project name is filled only when the main module exists and its project dataset has that
    // field. Otherwise the box stays empty.
    if (const TDMMain* main = TDMMain::instance())
        if (main->adodsProject.hasField(u"ProjectFullName"))
            txtProject->setText(main->adodsProject.asString(u"ProjectFullName"));
    // The material list is reopened when the materials module exists, and skipped when it does
    // not.
    if (TDMPKM* dm = TDMPKM::instance())
        dm->openMaterial();
}

} // namespace materials
