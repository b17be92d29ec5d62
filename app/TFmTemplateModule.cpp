/*
 * Builds the frame of a module screen: a fixed-height header band, a client area that takes all
 * spare height and a fixed-height footer, stacked with no margins or spacing. Both constructors
 * build the frame and then run FormCreate, which copies the session's module caption into the
 * window title and, in brackets, into the header. The caption-taking constructor stores its
 * caption in SessionContext first so that FormCreate reads it. Key presses go through
 * FormKeyPress: Enter moves focus on, and Escape closes the screen unless a grid holds the focus.
 */
#include "TFmTemplateModule.h"

#include "SessionContext.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HeaderBand.h"

#include <QApplication>

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QVBoxLayout>

TFmTemplateModule::TFmTemplateModule(QWidget* parent) : QWidget(parent) {
    buildFrame();
    FormCreate();
}

TFmTemplateModule::TFmTemplateModule(const QString& caption, QWidget* parent) : QWidget(parent) {
    SessionContext.ModuleCaption = caption;
    buildFrame();
    FormCreate();
}

void TFmTemplateModule::buildFrame() {
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    pHeader = new ui::HeaderBand(this);
    pHeader->setObjectName(QStringLiteral("pHeader"));
    pHeader->setFixedHeight(HeaderHeight);

    pClient = new QWidget(this);
    pClient->setObjectName(QStringLiteral("pClient"));

    pFooter = new QWidget(this);
    pFooter->setObjectName(QStringLiteral("pFooter"));
    pFooter->setFixedHeight(FooterHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pHeader);
    layout->addWidget(pClient, 1);
    layout->addWidget(pFooter);
}

void TFmTemplateModule::FormCreate() {
    setWindowTitle(SessionContext.ModuleCaption);
    pHeader->setText(QStringLiteral(" [ ") + SessionContext.ModuleCaption + QStringLiteral(" ] "));
}

void TFmTemplateModule::keyPressEvent(QKeyEvent* event) {
    FormKeyPress(event);
}

void TFmTemplateModule::FormKeyPress(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts like Tab: focus moves to the next control.
        focusNextChild();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        // Escape inside a grid or its filter row belongs to the grid (it ends an
        // edit or a filter); it does not close the register.
        for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
            if (qobject_cast<ui::DataGrid*>(w))
                return;
        closeScreen();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TFmTemplateModule::closeScreen() {
    // Inside an MDI area the subwindow is closed so its frame goes too; a standalone screen closes
    // itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}
