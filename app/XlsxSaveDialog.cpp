/*
 * Keeps one process-wide chooser that replaces the standard save dialog when set. The dialog
 * starts at the proposed name in the documents folder, and ask fixes the extension of whatever
 * comes back.
 */
#include "XlsxSaveDialog.h"

#include "DocumentsFolder.h"

#include <QFileDialog>

namespace {

XlsxSaveDialog::Chooser& chooser() {
    static XlsxSaveDialog::Chooser fn;
    return fn;
}

} // namespace

void XlsxSaveDialog::setChooser(Chooser c) {
    chooser() = std::move(c);
}

QString XlsxSaveDialog::ask(QWidget* parent, const QString& title, const QString& proposedName) {
    QString file = chooser() ? chooser()(parent)
                             : QFileDialog::getSaveFileName(
                                   parent, title, QDir(documentsFolder()).filePath(proposedName),
                                   QStringLiteral("Excel Workbook (*.xlsx)"));
    // The check ignores case: "Book.XLSX" stays as it is and "Book" becomes "Book.xlsx"; an empty,
    // cancelled answer is returned unchanged.
    if (!file.isEmpty() && !file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    return file;
}
