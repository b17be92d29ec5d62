#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks where to save a new .xlsx: the standard save dialog, proposing a name in the Documents
// folder (or home), or the chooser tests set. ".xlsx" is added when the name lacks it; empty
// when the user cancelled.
class XlsxSaveDialog {
public:
    using Chooser = std::function<QString(QWidget* parent)>;
    static void setChooser(Chooser chooser);
    static QString ask(QWidget* parent, const QString& title, const QString& proposedName);
};
