// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Files.h"

#include "core/common/CodePage1256.h"
#include "core/common/FileWriter.h"
#include "core/common/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace Kolvo {
namespace {

// Checks paths, reads files within a size limit, and turns lines of text into code page 1256 bytes
// and back. A read narrows step by step: the kind of path, then the size, then the opened file
// itself, and only then are bytes decoded. Whole-file writes build their bytes first and hand them
// to ReplaceFile, while WriteAll is the plain loop for a file already open. Failures travel back
// as an IoStatus, except where a function gives only true or false or ignores them.
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

} // namespace

QString NormalisePath(QStringView path)
{
    QString normal = path.toString();
    normal.replace(u'\\', u'/');
    return normal;
}

bool FileExists(QStringView path)
{
    const QString cleaned = NormalisePath(CleanText(path));
    if (cleaned.isEmpty())
        return false;
    const QFileInfo info(cleaned);
    const QString name = info.fileName();
    // Only the last part is a pattern; a "*" in a folder's name is taken literally. entryList
    // leaves hidden files out unless asked for them, which agrees with the isHidden test below.
    if (name.contains(u'*') || name.contains(u'?')) {
        const QDir folder = info.dir();
        return !folder.entryList({name}, QDir::Files).isEmpty();
    }
    return info.isFile() && !info.isHidden();
}

bool FolderExists(QStringView path)
{
    const QString cleaned = NormalisePath(CleanText(path));
    if (cleaned.isEmpty())
        return false;
    // isDir follows links, so a link to a folder counts as one.
    return QFileInfo(cleaned).isDir();
}

bool EnsureFolder(QStringView path, IoStatus *status)
{
    const QString cleaned = NormalisePath(CleanText(path));
    // Leaves status untouched, so a caller tells "already there" from "could not be created" by
    // status, not by the result.
    if (cleaned.isEmpty() || FolderExists(cleaned))
        return false;
    // With a trailing slash fileName() would be empty and mkdir would have no name: "a/b/" is cut
    // to "a/b", giving folder "a" and name "b".
    const QFileInfo info(cleaned.endsWith(u'/') ? cleaned.chopped(1) : cleaned);
    if (!info.dir().mkdir(info.fileName())) {
        if (status) {
            const QString reason = info.exists()
                ? QStringLiteral("يوجد ملف بهذا الاسم في مكان المجلد")
                : (info.dir().exists() ? QStringLiteral("تعذر إنشاء المجلد")
                                       : QStringLiteral("المجلد الذي يحتويه غير موجود"));
            *status = IoStatus::failure(cleaned, reason);
        }
        return false;
    }
    return true;
}

PathKind KindOfPath(QStringView path)
{
    const QString name = NormalisePath(path);
    const QFileInfo info(name);
    if (info.isFile())
        return PathKind::RegularFile;
    if (info.isDir())
        return PathKind::Folder;
    // exists() follows links, so a dangling link ends here as Nothing.
    if (!info.exists())
        return PathKind::Nothing;
#ifdef Q_OS_UNIX
    struct stat status = {};
    // QFileInfo does not tell these kinds apart, so the mode is read directly. A socket, or a path
    // that stat cannot read, falls through to Other.
    if (::stat(QFile::encodeName(name).constData(), &status) == 0) {
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return PathKind::Device;
        if (S_ISFIFO(status.st_mode))
            return PathKind::Pipe;
    }
#endif
    return PathKind::Other;
}

IoStatus CheckRegularFile(QStringView path)
{
    const QString name = NormalisePath(path);
    switch (KindOfPath(name)) {
    case PathKind::RegularFile:
        return {};
    case PathKind::Folder:
        return IoStatus::failure(name, QStringLiteral("هذا مجلد وليس ملفا"));
    case PathKind::Nothing:
        // KindOfPath reports a dangling link and an empty place alike; isSymLink looks at the link
        // itself and separates them.
        return IoStatus::failure(name,
                                 QFileInfo(name).isSymLink()
                                     ? QStringLiteral("رابط إلى ملف غير موجود")
                                     : QStringLiteral("الملف غير موجود"));
    case PathKind::Device:
    case PathKind::Pipe:
    case PathKind::Other:
        break;
    }
    return IoStatus::failure(name, QStringLiteral("ليس ملفا عاديا (جهاز أو أنبوب أو مقبس)"));
}

bool WriteAll(QFileDevice &file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Each pass offers what is left: when 4 of 10 bytes were taken, the next write starts at 4
        // with 6. A count of 0 is a failure too, or the loop might never end. Empty bytes succeed
        // without a write.
        const qint64 count = file.write(bytes.data() + done, bytes.size() - done);
        if (count <= 0)
            return false;
        done += qsizetype(count);
    }
    return true;
}

IoStatus CheckReadableFile(QStringView path, qint64 maxBytes)
{
    const QString name = NormalisePath(path);
    if (IoStatus status = CheckRegularFile(name); !status)
        return status;
    const qint64 size = QFileInfo(name).size();
    // A file of exactly maxBytes passes.
    if (size > maxBytes) {
        return IoStatus::failure(
            name,
            u"حجم الملف %1 بايت، وأكبر ما يكون عليه هذا الملف %2 بايت: الملف تالف أو ليس الملف الذي يقرؤه البرنامج، فلم يقرأ."_s
                .arg(LeftToRight(QString::number(size)), LeftToRight(QString::number(maxBytes))));
    }
    return {};
}

std::optional<QByteArray> ReadBoundedFile(QStringView path, qint64 maxBytes, IoStatus *status,
                                          Links links)
{
    const QString name = NormalisePath(path);
    const auto failed = [&](const IoStatus &why) -> std::optional<QByteArray> {
        if (status)
            *status = why;
        return std::nullopt;
    };
    // Must come before CheckReadableFile, which follows links and would accept a link to a regular
    // file.
    if (links == Links::Refuse && QFileInfo(name).isSymLink())
        return failed(
            IoStatus::failure(name, u"الملف رابط إلى ملف آخر، والبرنامج لا يقرأ عبر رابط"_s));
    if (IoStatus checked = CheckReadableFile(name, maxBytes); !checked)
        return failed(checked);
    QFile file;
#ifdef Q_OS_UNIX
    // What was checked is what is opened: no link followed when they are refused, no wait for a
    // pipe put there since, and the type and size looked at again on the open file.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int handle = ::open(QFile::encodeName(name).constData(), flags);
    if (handle < 0)
        return failed(IoStatus::failure(name, qt_error_string(errno)));
    struct stat info
    {
    };
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        return failed(CheckRegularFile(name));
    }
    // The QFile owns the handle only once this open succeeds; until then each failing path closes
    // it by hand.
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return failed(IoStatus::failure(name, file.errorString()));
    }
#else
    file.setFileName(name);
    if (!file.open(QIODevice::ReadOnly))
        return failed(IoStatus::failure(name, file.errorString()));
#endif
    // No more than the file holds: read() makes room for all it is allowed first.
    QByteArray bytes = file.read(qMin(file.size(), maxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(IoStatus::failure(name, file.errorString()));
    // The read asks for one byte beyond the expected size, so a file of 100 bytes at a limit of
    // 100 that has grown gives 101 and is refused.
    if (bytes.size() > maxBytes) {
        // Measured again so that the message can give the new size; when the file passes by now,
        // the reason is that it changed during the read.
        IoStatus grown = CheckReadableFile(name, maxBytes);
        return failed(grown ? IoStatus::failure(name, u"الملف يكبر أثناء قراءته"_s) : grown);
    }
    return bytes;
}

QString ReadTextFile(QStringView path, qint64 maxBytes, IoStatus *status)
{
    const QString name = NormalisePath(CleanText(path));
    if (!FileExists(path)) {
        // A folder or a device of that name is not a missing file.
        if (status && QFileInfo::exists(name))
            *status = CheckRegularFile(name);
        return {};
    }
    const std::optional<QByteArray> bytes = ReadBoundedFile(name, maxBytes, status);
    // An empty file and a failed read both give empty text; only status tells them apart.
    return bytes ? DecodeCp1256(*bytes) : QString();
}

IoStatus WriteTextFile(QStringView path, QStringView text)
{
    // The line end is added whatever the text ends with: empty text makes a file of two bytes.
    return ReplaceFile(NormalisePath(path), EncodeCp1256(text) + LineEnd);
}

std::optional<QStringList> ReadLines(QStringView path, qint64 maxBytes, IoStatus *status)
{
    const QString name = NormalisePath(path);
    const std::optional<QByteArray> bytes = ReadBoundedFile(name, maxBytes, status);
    if (!bytes)
        return std::nullopt;
    // An empty file gives an empty list, not nullopt, which is kept for a failed read.
    return SplitLines(*bytes);
}

QStringList SplitLines(QByteArrayView bytes)
{
    const QString content = DecodeCp1256(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == u'\r' || content[i] == u'\n') {
            lines.append(content.mid(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise add an empty line. In "a",
            // CR, LF, "b" the CR at 1 ends "a" and the next line starts at 3.
            if (content[i] == u'\r' && i + 1 < content.size() && content[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no line end; text that ends with one gains no empty line.
    if (start < content.size())
        lines.append(content.mid(start));
    return lines;
}

IoStatus WriteLines(QStringView path, const QStringList &lines)
{
    return ReplaceFile(NormalisePath(path), LinesBytes(lines));
}

QByteArray LinesBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        // Dropped entries shift those after them: "a", "", "b" read back as two lines, so an
        // entry's position is not kept.
        if (!line.isEmpty())
            bytes += EncodeCp1256(line) + LineEnd;
    }
    return bytes;
}

bool TryCopyFile(QStringView source, QStringView target)
{
    // With the default options a read-only target is refused, and the copy does not take over the
    // source's permissions.
    return CopyFileSafely(NormalisePath(source), NormalisePath(target)).ok();
}

bool DeleteFileForce(QStringView path)
{
    const QString name = NormalisePath(path);
    // Making a link's target writable would change a file outside the folder.
    if (!QFileInfo(name).isFile() || QFileInfo(name).isSymLink())
        return false;
    // Adds the owner's write permission to the existing ones, since Windows does not delete a
    // read-only file. Its result is not looked at: the remove decides.
    QFile::setPermissions(name, QFile::permissions(name) | QFileDevice::WriteOwner);
    return QFile::remove(name);
}

void DeleteFileQuiet(QStringView path)
{
    QFile::remove(NormalisePath(path));
}

QString DesktopFolder()
{
#ifdef Q_OS_WIN
    return NormalisePath(qEnvironmentVariable("USERPROFILE") + u"\\Desktop\\"_s);
#else
    // writableLocation gives no trailing separator, so it is added for callers that append a file
    // name.
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + u'/';
#endif
}

} // namespace Kolvo
