#pragma once

#include "Report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace report {

struct NamedDataset {
    QString name;
    db::Dataset* dataset = nullptr;
};

// The print convention: a document's template is loaded by name from the folder
// "reports" beside the program, given the document's datasets and variables,
// prepared afresh and shown in the preview, from which the user prints or
// exports. A missing or malformed template raises ReportError; the caller shows
// its message to the user.
class ReportPrinter {
public:
    static QString reportsFolder();
    static void setReportsFolder(const QString& folder); // empty: beside the program
    // "rptProjectSPKMandorPrint" -> "<folder>/rptProjectSPKMandorPrint.rpt.xml"
    static QString templatePath(const QString& baseName);

    static Report makeReport(const QString& baseName, const QList<NamedDataset>& datasets,
                             const QVariantMap& variables);
    // Returns the preview shown (deleted when it closes); modal waits for it to close.
    // documentName (e.g. the document's number) is what PDF export proposes as the
    // file name; empty: the template's name.
    static QWidget* printDocument(QWidget* parent, const QString& baseName,
                                  const QList<NamedDataset>& datasets, const QVariantMap& variables,
                                  bool modal = true, const QString& documentName = {});

    // Where prepared documents go instead of the preview window (tests, batch
    // output); empty restores the preview.
    using PreviewFn = std::function<void(const Report& report, const PreparedReport& prepared,
                                         const QString& baseName)>;
    static void setPreviewHandler(PreviewFn fn);
};

} // namespace report
