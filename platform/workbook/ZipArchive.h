#pragma once

#include "Limits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct zip;

namespace workbook {

// Read access to the parts of a zip package (.xlsx, .ods) with the limits applied:
// the declared and the actual uncompressed size of a part are both bounded, so a
// zip bomb stops at the limit instead of filling memory.
class ZipArchive {
public:
    // Throws WorkbookError (NotAWorkbook when the file is no zip, Corrupt when damaged).
    ZipArchive(const QString& path, const Limits& limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    QString path() const { return m_path; }
    zip* handle() const { return m_zip; }
    QStringList names() const { return m_names; }
    bool contains(const QString& name) const;
    int indexOf(const QString& name) const;
    // The part's bytes; throws WorkbookError (Corrupt when missing or damaged, TooLarge
    // over a limit, Protected when encrypted).
    QByteArray read(const QString& name);

private:
    QString m_path;
    Limits m_limits;
    zip* m_zip = nullptr;
    QStringList m_names;
    qint64 m_totalRead = 0;
};

// Resolves a relationship target against the folder of the part that refers to it
// ("worksheets/sheet1.xml" from "xl/workbook.xml" gives "xl/worksheets/sheet1.xml").
QString resolvePartPath(const QString& sourcePart, const QString& target);
// The relationships part of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
QString relationshipsPath(const QString& part);

} // namespace workbook
