/*
 * Keeps one process-wide chooser. ask calls the chooser when one is set and otherwise shows the
 * standard open dialog, so tests can answer without a window.
 */
#include "WorkbookOpenDialog.h"

#include <QFileDialog>

namespace {

WorkbookOpenDialog::Chooser& chooser() {
    static WorkbookOpenDialog::Chooser fn;
    return fn;
}

} // namespace

void WorkbookOpenDialog::setChooser(Chooser c) {
    chooser() = std::move(c);
}

QString WorkbookOpenDialog::ask(QWidget* parent, const QString& filter) {
    return chooser() ? chooser()(parent)
                     : QFileDialog::getOpenFileName(parent, QStringLiteral(" Select Excel File "),
                                                    QString(), filter);
}
