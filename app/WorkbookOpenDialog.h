#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks for an existing workbook to read: the standard open dialog with the given filter, or
// the chooser tests set. Empty when the user cancelled.
class WorkbookOpenDialog {
public:
    using Chooser = std::function<QString(QWidget* parent)>;
    static void setChooser(Chooser chooser);
    static QString ask(QWidget* parent, const QString& filter);
};
