/*
 * Loads a report template by base name, adds the caller's datasets and variables, prepares it and
 * shows it in a ReportPreview. Two function-local statics hold process-wide state: a folder that
 * replaces the default reports folder beside the executable, and an optional handler that takes
 * prepared reports in place of a preview window.
 */
#include "ReportPrinter.h"

#include "ReportError.h"
#include "ReportPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace report {

namespace {
// A function-local static is created on first use, so it exists before any call needs it.
QString& folderOverride() {
    static QString folder;
    return folder;
}
ReportPrinter::PreviewFn& previewHandler() {
    static ReportPrinter::PreviewFn fn;
    return fn;
}
} // namespace

QString ReportPrinter::reportsFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
}

void ReportPrinter::setReportsFolder(const QString& folder) {
    folderOverride() = folder;
}

QString ReportPrinter::templatePath(const QString& baseName) {
    QString name = baseName;
    // Backslashes become "/" so a base name with subfolders joins correctly; the extension is
    // added unless already present, in any letter case.
    name.replace(u'\\', u'/');
    if (!name.endsWith(QLatin1String(ReportTemplate::Extension), Qt::CaseInsensitive))
        name += QLatin1String(ReportTemplate::Extension);
    return QDir(reportsFolder()).filePath(name);
}

Report ReportPrinter::makeReport(const QString& baseName, const QList<NamedDataset>& datasets,
                                 const QVariantMap& variables) {
    Report report(ReportTemplate::load(templatePath(baseName)));
    for (const NamedDataset& d : datasets)
        report.addDataset(d.name, d.dataset);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        report.setVariable(it.key(), it.value());
    return report;
}

QWidget* ReportPrinter::printDocument(QWidget* parent, const QString& baseName,
                                      const QList<NamedDataset>& datasets,
                                      const QVariantMap& variables, bool modal,
                                      const QString& documentName) {
    const Report report = makeReport(baseName, datasets, variables);
    // Preparing happens before either path, so a ReportError escapes before any window exists.
    const PreparedReport prepared = report.prepare();
    if (previewHandler()) {
        previewHandler()(report, prepared, baseName);
        return nullptr;
    }
    auto* preview = new ReportPreview(report, prepared, parent);
    preview->setWindowTitle(baseName);
    if (!documentName.isEmpty())
        preview->setDocumentName(documentName);
    // The preview deletes itself on close, so the modal path returns nullptr, and a non-modal
    // pointer is valid only until the user closes the window.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        preview->exec();
        return nullptr;
    }
    preview->show();
    return preview;
}

void ReportPrinter::setPreviewHandler(PreviewFn fn) {
    previewHandler() = std::move(fn);
}

} // namespace report
