/*
 * Reads the parts of a zip package such as an .xlsx through libzip, with limits on size. The
 * constructor opens the archive read-only with a consistency check and turns libzip's errors into
 * WorkbookError reasons. It refuses archives of more than 10,000 entries and keeps the entry names
 * in index order. read() finds a part through indexOf, which tries an exact match before a
 * case-insensitive one, and then decompresses it under a per-part limit and a running total.
 * m_totalRead builds up across calls, so the total limit covers everything read from one archive.
 */
#include "ZipArchive.h"

#include "WorkbookError.h"

#include <QFileInfo>

#include <zip.h>

namespace workbook {

namespace {

QString shownName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

ZipArchive::ZipArchive(const QString& path, const Limits& limits) : m_path(path), m_limits(limits) {
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency while opening it, so a damaged
    // directory fails here.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_zip) {
        if (error == ZIP_ER_NOZIP)
            throw WorkbookError(
                WorkbookError::Reason::NotAWorkbook, path,
                QStringLiteral("The file \"%1\" is not a workbook.").arg(shownName(path)));
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_NOENT)
            throw WorkbookError(
                WorkbookError::Reason::CannotOpen, path,
                QStringLiteral("The file \"%1\" cannot be opened.").arg(shownName(path)));
        // Any other code is reported as damage, with libzip's text for that code.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw WorkbookError(
            WorkbookError::Reason::Corrupt, path,
            QStringLiteral("The workbook \"%1\" is damaged (%2).").arg(shownName(path), why));
    }
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    // The entry count is checked before the names are listed; zip_discard closes the archive
    // without writing to it.
    if (count > 10'000) {
        zip_discard(m_zip);
        m_zip = nullptr;
        throw WorkbookError(
            WorkbookError::Reason::TooLarge, path,
            QStringLiteral("The workbook \"%1\" has too many parts.").arg(shownName(path)));
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // A name that cannot be read is kept as an empty string, so that a position in m_names
        // stays equal to libzip's entry index.
        m_names.append(name ? QString::fromUtf8(name) : QString());
    }
}

ZipArchive::~ZipArchive() {
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::contains(const QString& name) const {
    return indexOf(name) >= 0;
}

int ZipArchive::indexOf(const QString& name) const {
    // An exact match is tried first; otherwise a request for "xl/workbook.xml" also finds
    // "xl/Workbook.xml".
    const int i = int(m_names.indexOf(name));
    if (i >= 0)
        return i;
    // Part names are case-insensitive in OPC packages.
    for (int j = 0; j < m_names.size(); ++j)
        if (m_names[j].compare(name, Qt::CaseInsensitive) == 0)
            return j;
    return -1;
}

QByteArray ZipArchive::read(const QString& name) {
    const QString file = shownName(m_path);
    const int index = indexOf(name);
    if (index < 0)
        throw WorkbookError(
            WorkbookError::Reason::Corrupt, m_path,
            QStringLiteral("The workbook \"%1\" is damaged: the part %2 is missing.")
                .arg(file, name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        throw WorkbookError(WorkbookError::Reason::Corrupt, m_path,
                            QStringLiteral("The workbook \"%1\" is damaged.").arg(file));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw WorkbookError(
            WorkbookError::Reason::Protected, m_path,
            QStringLiteral("The workbook \"%1\" is protected by a password.").arg(file));
    // The size is -1 when the header gives none. It is checked before any decompression, and an
    // unknown size counts as 0 toward the total.
    const qint64 declared = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    auto tooLarge = [&] {
        return WorkbookError(
            WorkbookError::Reason::TooLarge, m_path,
            QStringLiteral("The workbook \"%1\" is too large to read (part %2).").arg(file, name));
    };
    if (declared > m_limits.maxPartBytes ||
        m_totalRead + std::max<qint64>(declared, 0) > m_limits.maxTotalBytes)
        throw tooLarge();

    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f)
        throw WorkbookError(
            WorkbookError::Reason::Corrupt, m_path,
            QStringLiteral("The workbook \"%1\" is damaged: the part %2 cannot be read.")
                .arg(file, name));
    QByteArray data;
    data.reserve(qsizetype(std::max<qint64>(declared, 0)));
    char buffer[65536];
    bool failed = false;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        // The declared size may lie: stop at the limit whatever the header says.
        if (data.size() + n > m_limits.maxPartBytes ||
            m_totalRead + data.size() + n > m_limits.maxTotalBytes) {
            zip_fclose(f);
            throw tooLarge();
        }
        data.append(buffer, qsizetype(n));
    }
    const int closeError = zip_fclose(f);
    // A read error, a close error, or a size different from the declared one all count as damage.
    // m_totalRead grows only after a successful read.
    if (failed || closeError != 0 || (declared >= 0 && data.size() != declared))
        throw WorkbookError(
            WorkbookError::Reason::Corrupt, m_path,
            QStringLiteral("The workbook \"%1\" is damaged: the part %2 cannot be read.")
                .arg(file, name));
    m_totalRead += data.size();
    return data;
}

// From "xl/workbook.xml", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
// From "xl/drawings/d1.xml", "../media/a.png" gives "xl/media/a.png". A leading "/" starts from
// the package root, and a ".." above the root is ignored.
QString resolvePartPath(const QString& sourcePart, const QString& target) {
    QString t = target;
    QStringList parts;
    if (t.startsWith(u'/')) {
        t.remove(0, 1);
    } else {
        parts = sourcePart.split(u'/');
        parts.removeLast();
    }
    for (const QString& seg : t.split(u'/')) {
        if (seg.isEmpty() || seg == u".")
            continue;
        if (seg == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else {
            parts.append(seg);
        }
    }
    return parts.join(u'/');
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A part without a slash, such as "x", gives
// "_rels/x.rels", because lastIndexOf returns -1 and mid(0) is the whole name.
QString relationshipsPath(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString dir = slash >= 0 ? part.left(slash + 1) : QString();
    const QString name = part.mid(slash + 1);
    return dir + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

} // namespace workbook
