/*
 * Builds the base dialog frame: a header band showing SessionContext.DialogCaption, a pClient area
 * for the content, and a button bar with OK and Tutup above or below it. The Frame passed in
 * decides whether the dialog can be resized, where the buttons go, the OK caption, and the save
 * and discard questions. On first show FormCreate opens the data once through DoOpenDataset. OK
 * runs the confirm question, DoValidateOK, DoSaveOK and DoSetButtons, then DoAfterSave. Closing
 * and Escape go through reject, which asks the discard question at most once.
 */
#include "TFmTemplateDialog.h"

#include "SessionContext.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/HeaderBand.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// No caption is passed, so the header shows whatever DialogCaption the session already holds.
TFmTemplateDialog::TFmTemplateDialog(QWidget* parent) : QDialog(parent) {
    buildFrame();
}

TFmTemplateDialog::TFmTemplateDialog(const QString& caption, QWidget* parent) : QDialog(parent) {
    // The caption goes into the shared session before buildFrame reads it, so the session keeps
    // the caption of the last dialog built.
    SessionContext.DialogCaption = caption;
    buildFrame();
}

TFmTemplateDialog::TFmTemplateDialog(const QString& caption, const Frame& frame, QWidget* parent)
    : QDialog(parent), m_frame(frame) {
    SessionContext.DialogCaption = caption;
    buildFrame();
}

TFmTemplateDialog::Frame TFmTemplateDialog::documentFrame() {
    Frame f;
    // The padding widens the OK button.
    f.okCaption = QStringLiteral("     Simpan     ");
    f.buttonsOnTop = true;
    f.resizable = true;
    f.discardQuestion = QStringLiteral("apakah anda akan membatalkan proses ini?");
    f.saveQuestion = QStringLiteral("Apakah data akan disimpan ?");
    return f;
}

QString TFmTemplateDialog::applicationTitle() {
    // For example, "INVENTORY.exe" gives "INVENTORY", which is returned as "Inventory". An empty
    // name is returned unchanged.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

void TFmTemplateDialog::buildFrame() {
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The fixed-size hint is used only for non-resizable frames. Those also get SetFixedSize
    // below, so they size to their content.
    if (!m_frame.resizable)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(applicationTitle());

    pHeader = new ui::HeaderBand(this);
    // The caption is read once here. Later changes to DialogCaption do not update the header.
    pHeader->setText(QStringLiteral(" [ ") + SessionContext.DialogCaption + QStringLiteral(" ] "));
    pHeader->setObjectName(QStringLiteral("pHeader"));

    pClient = new QWidget(this);
    pClient->setObjectName(QStringLiteral("pClient"));

    pMenu = new QWidget(this);
    pMenu->setObjectName(QStringLiteral("pMenu"));
    pMenu->setFixedHeight(MenuHeight);
    btnOK = new QPushButton(m_frame.okCaption, pMenu);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose = new QPushButton(QStringLiteral("Tutup"), pMenu);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnOK, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* menuLayout = new QHBoxLayout(pMenu);
    menuLayout->setContentsMargins(4, 2, 4, 2);
    // The stretch goes after the buttons when they are on top (left-aligned) and before them at
    // the bottom (right-aligned).
    if (!m_frame.buttonsOnTop)
        menuLayout->addStretch();
    menuLayout->addWidget(btnOK);
    menuLayout->addWidget(btnClose);
    if (m_frame.buttonsOnTop)
        menuLayout->addStretch();
    connect(btnOK, &QPushButton::clicked, this, &TFmTemplateDialog::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &TFmTemplateDialog::btnCloseClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!m_frame.resizable)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pHeader);
    if (m_frame.buttonsOnTop)
        layout->addWidget(pMenu);
    // The client area takes all the extra height.
    layout->addWidget(pClient, 1);
    if (!m_frame.buttonsOnTop)
        layout->addWidget(pMenu);
}

void TFmTemplateDialog::FormCreate() {
    if (m_created)
        return;
    // The flag is set before DoOpenDataset, so a failure there is not retried on a later show.
    m_created = true;
    DoOpenDataset();
}

void TFmTemplateDialog::showEvent(QShowEvent* event) {
    // Runs before the base showEvent, so the data is opened before the dialog first appears.
    if (!m_created)
        ui::guarded([this] { FormCreate(); });
    QDialog::showEvent(event);
}

bool TFmTemplateDialog::runSave() {
    // Without a saveQuestion a generic Yes/No question is asked. Otherwise the frame's question is
    // asked with Yes/Cancel.
    const bool confirmed = m_frame.saveQuestion.isEmpty()
                               ? ui::MessageService::confirmYesNo(QStringLiteral(
                                     "Apakah data yang ditulis sudah benar, dan akan diproses?"))
                               : ui::MessageService::confirmYesCancel(m_frame.saveQuestion);
    if (!confirmed)
        return false;
    // Validation runs only after the user has confirmed.
    if (!DoValidateOK())
        return false;
    if (!DoSaveOK()) {
        DoSaveFailed();
        return false;
    }
    // The buttons are updated only after a successful save.
    DoSetButtons();
    return true;
}

void TFmTemplateDialog::btnOKClick() {
    ui::guarded([this] {
        if (runSave())
            DoAfterSave();
    });
}

void TFmTemplateDialog::DoAfterSave() {
    // Each session flag acts only when it equals 1.
    if (SessionContext.ShowSaveMessage == 1)
        ui::MessageService::information(QStringLiteral("Data telah berhasil diproses"));
    if (SessionContext.CloseAfterSave == 1)
        accept();
}

void TFmTemplateDialog::DoSaveFailed() {
    ui::MessageService::warning(
        QStringLiteral("Data gagal diproses, hubungi sistem administrator."));
}

void TFmTemplateDialog::btnCloseClick() {
    reject();
}

void TFmTemplateDialog::reject() {
    // Without a discard question, or once it has been answered Yes, the dialog closes at once.
    // Cancel returns and leaves the dialog open.
    if (!m_frame.discardQuestion.isEmpty() && !m_discardConfirmed &&
        !ui::MessageService::confirmYesCancel(m_frame.discardQuestion))
        return;
    m_discardConfirmed = true;
    QDialog::reject();
}

void TFmTemplateDialog::rejectWithoutAsking() {
    // Marks the discard as confirmed, so no question is asked.
    m_discardConfirmed = true;
    QDialog::reject();
}

// Enter does nothing special; Escape asks before discarding where the dialog has
// a discard question and does nothing otherwise.
void TFmTemplateDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        // Escape closes only through the discard question. Without one it is ignored.
        if (!m_frame.discardQuestion.isEmpty())
            reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
