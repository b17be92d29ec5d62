#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

// Where a file the user saves is proposed: the Documents folder when there is one,
// else the home folder (a proposal in a folder that does not exist cannot be written).
inline QString documentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !docs.isEmpty() && QDir(docs).exists() ? docs : QDir::homePath();
}
