#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
namespace ui {
class HeaderBand;
}

// Base of every modal entry dialog: a header band with the dialog caption, a
// client area and a button band with OK and "Tutup". OK confirms, then runs
// DoValidateOK and DoSaveOK; a derived dialog overrides those two and may
// override DoOpenDataset, DoFillFields, DoAfterSave and DoSaveFailed.
//
// The frame's options cover the two kinds of entry dialog: the plain template
// (OK at the bottom, Enter and Escape do nothing, fixed size) and the document
// dialogs (a toolbar with the save button on top, resizable, and a question
// before anything typed is discarded by Tutup, Escape or the close button).
//
// Derived constructors build their controls in pClient and call FormCreate()
// when they need the dataset open before filling fields; otherwise it runs when
// the dialog is first shown.
class TFmTemplateDialog : public QDialog {
    Q_OBJECT
public:
    struct Frame {
        QString okCaption = QStringLiteral("OK");
        bool buttonsOnTop = false; // a toolbar under the header instead of the bottom band
        bool resizable = false;
        // Asked (Yes/Cancel) before Tutup, Escape or the close button discard the
        // dialog; empty: they close at once and Escape does nothing.
        QString discardQuestion;
        // Asked before a save: the template's Yes/No question unless set; a set
        // question is asked with Yes/Cancel.
        QString saveQuestion;
    };

    // The frame of the document dialogs: "     Simpan     " and "Tutup" on top,
    // resizable, "Apakah data akan disimpan ?" before a save and
    // "apakah anda akan membatalkan proses ini?" before discarding.
    static Frame documentFrame();

    // Takes the caption from SessionContext.DialogCaption.
    explicit TFmTemplateDialog(QWidget* parent = nullptr);
    // Sets SessionContext.DialogCaption to `caption` first.
    explicit TFmTemplateDialog(const QString& caption, QWidget* parent = nullptr);
    TFmTemplateDialog(const QString& caption, const Frame& frame, QWidget* parent = nullptr);

    ui::HeaderBand* pHeader;
    QWidget* pClient;
    QWidget* pMenu;
    QPushButton* btnOK;
    QPushButton* btnClose;

    static constexpr int MenuHeight = 33;

    // The program file's name without its extension: first letter as it is, the
    // rest in lower case.
    static QString applicationTitle();

    // Runs DoOpenDataset once.
    void FormCreate();

    // Confirmation, DoValidateOK, DoSaveOK: true when saved. OK runs this and then
    // DoAfterSave or DoSaveFailed.
    bool runSave();

    // Asks the discard question when one is set and discards on Yes.
    void reject() override;
    // Closes without asking (nothing was loaded, so nothing can be lost).
    void rejectWithoutAsking();

public slots:
    void btnOKClick();
    void btnCloseClick();

protected:
    virtual void DoOpenDataset() {}
    virtual void DoLockFields() {}
    virtual void DoFillFields() {}
    virtual bool DoValidateOK() { return false; }
    virtual bool DoSaveOK() { return false; }
    // After a successful save: the success message and closing as the session's
    // flags say.
    virtual void DoAfterSave();
    // After DoSaveOK returned false: the template's failure message. A dialog whose
    // DoSaveOK already told the user why overrides this to say nothing more.
    virtual void DoSaveFailed();
    void DoSetButtons() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFrame();
    Frame m_frame;
    bool m_created = false;
    bool m_discardConfirmed = false;
};
