// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/FileWriter.h"

#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 CopyChunk = 1 << 20;

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString linkRefused()
{
    return u"الملف رابط إلى ملف آخر، والبرنامج لا يكتب عبر رابط أبدا"_s;
}

// The system's reason inside a sentence of ours: kept left to right as one piece when it is in a
// Latin script, so that the Arabic around it stays in its place.
QString systemPart(const QString &reason)
{
    return Kolvo::TextDirection(reason, Qt::RightToLeft) == Qt::LeftToRight
        ? Kolvo::LeftToRight(reason)
        : reason;
}

// The bytes reach the disk before the rename makes them the file: a file system that allocates
// late reports a full disk only here.
bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

QString systemReason()
{
#ifdef Q_OS_WIN
    return qt_error_string(-1);
#else
    return qt_error_string(errno);
#endif
}

// So that the rename itself survives a power cut.
void syncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#else
    Q_UNUSED(path);
#endif
}

// Why the existing file cannot be written, or nothing when it can. Only a file the user made
// read-only is told as that; any other reason is the system's own (a read-only file system is no
// read-only file, and its name is what the user needs to hear).
std::optional<QString> notWritable(const QString &path)
{
#ifdef Q_OS_UNIX
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return std::nullopt;
    if (errno != EACCES)
        return qt_error_string(errno);
#else
    if (QFileInfo(path).isWritable())
        return std::nullopt;
#endif
    return u"الملف للقراءة فقط"_s;
}

// "<name>.new" beside the file. A name within a few bytes of the file system's limit (255 bytes
// on most) has no room for the suffix: it gets a short name of its own instead, the same for
// the same file each time, so that a stale one is still found and replaced.
QString defaultTemporary(const QString &path)
{
    constexpr qsizetype MaxNameBytes = 255;
    const QString suffix = u".new"_s;
    const QString name = QFileInfo(path).fileName();
    if (QFile::encodeName(name + suffix).size() <= MaxNameBytes && name.size() + 4 <= MaxNameBytes)
        return path + suffix;
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return path.left(path.size() - name.size()) + u'~'
        + QString::fromLatin1(digest.toHex().left(32)) + suffix;
}

} // namespace

FileWriter::FileWriter(QString path)
    : FileWriter(std::move(path), Options())
{ }

FileWriter::FileWriter(QString path, Options options)
    : m_path(Kolvo::NormalisePath(path))
    , m_temporary(options.temporary.isEmpty() ? defaultTemporary(m_path)
                                              : Kolvo::NormalisePath(options.temporary))
    , m_options(std::move(options))
{ }

FileWriter::~FileWriter()
{
    cancel();
}

IoStatus FileWriter::fail(const QString &path, const QString &reason)
{
    m_failure = IoStatus::failure(path, reason);
    cancel();
    return m_failure;
}

IoStatus FileWriter::open()
{
    if (IoStatus target = Kolvo::CheckWriteTarget(m_path); !target)
        return m_failure = target;
    if (!m_options.replaceReadOnly && QFileInfo::exists(m_path)) {
        if (const std::optional<QString> reason = notWritable(m_path))
            return m_failure = IoStatus::failure(m_path, *reason);
    }
    if (IoStatus temporary = Kolvo::CheckWriteTarget(m_temporary); !temporary)
        return m_failure = temporary;
    if (QFileInfo::exists(m_temporary) && !QFile::remove(m_temporary)) {
        return m_failure = IoStatus::failure(m_temporary, u"تعذر حذف ملف بقي من كتابة سابقة"_s);
    }
    if (!m_options.permissions && QFileInfo::exists(m_path))
        m_options.permissions = QFile::permissions(m_path);
    m_file.setFileName(m_temporary);
    // NewOnly creates the file or fails: a link planted under the temporary name since the check
    // is not followed. Created with its permissions, a secret is never readable by others, not
    // even for a moment.
    const QIODevice::OpenMode mode
        = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    const bool opened = m_options.permissions
        ? m_file.open(mode, *m_options.permissions | QFileDevice::WriteOwner)
        : m_file.open(mode);
    if (!opened) {
        m_failure = IoStatus::failure(m_path, m_file.errorString());
        return m_failure;
    }
    m_created = true;
    m_written = 0;
    return {};
}

IoStatus FileWriter::write(QByteArrayView bytes)
{
    if (!m_failure.ok())
        return m_failure;
    if (!m_file.isOpen())
        return fail(m_path, u"لم يفتح الملف للكتابة"_s);
    if (!Kolvo::WriteAll(m_file, bytes))
        return fail(m_path, m_file.errorString());
    m_written += bytes.size();
    return {};
}

IoStatus FileWriter::commit()
{
    if (!m_failure.ok())
        return m_failure;
    if (!m_file.isOpen())
        return fail(m_path, u"لم يفتح الملف للكتابة"_s);
    if (!syncToDisk(m_file))
        return fail(m_path, systemReason());
    if (m_file.size() != m_written) {
        return fail(
            m_path,
            u"لم يكتب إلا %1 من %2 بايت"_s.arg(Kolvo::LeftToRight(QString::number(m_file.size())),
                                               Kolvo::LeftToRight(QString::number(m_written))));
    }
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_path, m_file.errorString());
    if (m_options.permissions && !QFile::setPermissions(m_temporary, *m_options.permissions))
        return fail(m_path, u"تعذر ضبط صلاحيات الملف"_s);
    // Looked at again: what was planted at the target while the bytes were written is refused.
    if (IoStatus target = Kolvo::CheckWriteTarget(m_path); !target) {
        m_failure = target;
        cancel();
        return m_failure;
    }
#ifdef Q_OS_WIN
    // Windows renames nothing over a read-only file; elsewhere the folder's permission decides.
    if (m_options.replaceReadOnly && QFileInfo::exists(m_path) && !QFileInfo(m_path).isWritable())
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner);
#endif
    std::error_code error;
    std::filesystem::rename(fsPath(m_temporary), fsPath(m_path), error);
    if (error)
        return fail(m_path, QString::fromStdString(error.message()));
    m_created = false;
    syncFolderOf(m_path);
    return {};
}

void FileWriter::cancel()
{
    if (m_file.isOpen())
        m_file.close();
    if (m_created) {
        QFile::remove(m_temporary);
        m_created = false;
    }
}

namespace Kolvo {

IoStatus CheckWriteTarget(const QString &path)
{
    const QString name = NormalisePath(path);
#ifdef Q_OS_UNIX
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(name).constData(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return IoStatus::failure(name, qt_error_string(errno));
    }
    if (S_ISLNK(info.st_mode))
        return IoStatus::failure(name, linkRefused());
    if (S_ISDIR(info.st_mode))
        return IoStatus::failure(name, u"هذا مجلد وليس ملفا"_s);
    if (!S_ISREG(info.st_mode))
        return IoStatus::failure(name, u"ليس ملفا عاديا (جهاز أو أنبوب أو مقبس)"_s);
    return {};
#else
    const QFileInfo info(name);
    if (info.isSymLink() || info.isJunction())
        return IoStatus::failure(name, linkRefused());
    if (!info.exists())
        return {};
    if (info.isDir())
        return IoStatus::failure(name, u"هذا مجلد وليس ملفا"_s);
    if (!info.isFile())
        return IoStatus::failure(name, u"ليس ملفا عاديا (جهاز أو أنبوب أو مقبس)"_s);
    return {};
#endif
}

IoStatus ReplaceFile(const QString &path, QByteArrayView bytes, const FileWriter::Options &options)
{
    FileWriter writer(path, options);
    if (IoStatus status = writer.open(); !status)
        return status;
    if (IoStatus status = writer.write(bytes); !status)
        return status;
    return writer.commit();
}

IoStatus CopyFileSafely(const QString &source, const QString &target, bool keepPermissions,
                        bool replaceReadOnly)
{
    const QString from = NormalisePath(source);
    if (IoStatus status = CheckWriteTarget(from); !status)
        return status; // a link or a device is never copied: it could read for ever
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return IoStatus::failure(from, input.errorString());
    FileWriter::Options options;
    options.replaceReadOnly = replaceReadOnly;
    if (keepPermissions)
        options.permissions = QFile::permissions(from);
    FileWriter writer(target, options);
    if (IoStatus status = writer.open(); !status)
        return status;
    for (;;) {
        const QByteArray chunk = input.read(CopyChunk);
        if (input.error() != QFileDevice::NoError)
            return IoStatus::failure(from, input.errorString());
        if (chunk.isEmpty())
            break;
        if (IoStatus status = writer.write(chunk); !status)
            return status;
    }
    return writer.commit();
}

IoStatus WriteInPlace(const QString &path, qint64 offset, QByteArrayView bytes)
{
    const QString name = NormalisePath(path);
    if (IoStatus status = CheckWriteTarget(name); !status)
        return status;
    QFile file(name);
    // Unbuffered, so that a full disk fails the write itself rather than a later flush.
#ifdef Q_OS_UNIX
    // Opened without following a link planted since the check.
    const int handle = ::open(QFile::encodeName(name).constData(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle < 0)
        return IoStatus::failure(name, qt_error_string(errno));
    if (!file.open(handle, QIODevice::ReadWrite | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return IoStatus::failure(name, file.errorString());
    }
#else
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return IoStatus::failure(name, file.errorString());
#endif

    // What the write covers of the file as it is, put back when the write fails half-way: a torn
    // record, or a file grown past its end, would load at the next start as real data.
    const qint64 oldSize = file.size();
    QByteArray old;
    if (offset < oldSize) {
        const qint64 covered = qMin(qint64(bytes.size()), oldSize - offset);
        if (!file.seek(offset))
            return IoStatus::failure(name, file.errorString());
        old = file.read(covered);
        if (old.size() != covered)
            return IoStatus::failure(name, file.errorString());
    }

    if ((oldSize >= offset || file.resize(offset)) && file.seek(offset) && WriteAll(file, bytes)) {
        file.close();
        if (file.error() != QFileDevice::NoError)
            return IoStatus::failure(name, file.errorString());
        return {};
    }

    const QString reason = file.errorString();
    // Cutting the grown part first frees the space that putting the old bytes back may need.
    const bool restored = (file.size() == oldSize || file.resize(oldSize))
        && (old.isEmpty() || (file.seek(offset) && WriteAll(file, old)));
    if (!restored) {
        return IoStatus::failure(name,
                                 u"%1، وتعذرت إعادة الملف كما كان: %2"_s.arg(
                                     systemPart(reason), systemPart(file.errorString())));
    }
    return IoStatus::failure(name, reason);
}

IoStatus MoveIntoPlace(const QString &staged, const QString &target)
{
    const QString from = NormalisePath(staged);
    const QString to = NormalisePath(target);
    if (IoStatus status = CheckWriteTarget(from); !status)
        return status;
    if (!QFileInfo::exists(from))
        return IoStatus::failure(from, u"الملف غير موجود"_s);
    if (IoStatus status = CheckWriteTarget(to); !status)
        return status;
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        return IoStatus::failure(to, QString::fromStdString(error.message()));
    syncFolderOf(to);
    return {};
}

IoStatus MoveFolder(const QString &from, const QString &to)
{
    const QString source = NormalisePath(from);
    const QString target = NormalisePath(to);
    const QFileInfo sourceInfo(source);
    if (sourceInfo.isSymLink() || sourceInfo.isJunction())
        return IoStatus::failure(source, u"المجلد رابط إلى مكان آخر، والبرنامج لا ينقل عبر رابط"_s);
    if (!sourceInfo.isDir())
        return IoStatus::failure(source, u"المجلد غير موجود"_s);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink())
        return IoStatus::failure(target, u"يوجد بالفعل ملف أو مجلد بهذا الاسم"_s);
    std::error_code error;
    std::filesystem::rename(fsPath(source), fsPath(target), error);
    if (error)
        return IoStatus::failure(source, QString::fromStdString(error.message()));
    syncFolderOf(source);
    syncFolderOf(target);
    return {};
}

} // namespace Kolvo
