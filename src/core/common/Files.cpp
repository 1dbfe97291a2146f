// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Files.h"

#include "core/common/CodePage1256.h"
#include "core/common/FileWriter.h"
#include "core/common/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Kolvo {
namespace {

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
    return QFileInfo(cleaned).isDir();
}

bool EnsureFolder(QStringView path, IoStatus *status)
{
    const QString cleaned = NormalisePath(CleanText(path));
    if (cleaned.isEmpty() || FolderExists(cleaned))
        return false;
    const QFileInfo info(cleaned.endsWith(u'/') ? cleaned.chopped(1) : cleaned);
    if (!info.dir().mkdir(info.fileName())) {
        if (status) {
            const QString reason = info.exists()
                ? QStringLiteral("A file of that name is in the way")
                : (info.dir().exists() ? QStringLiteral("The folder could not be created")
                                       : QStringLiteral("The parent folder does not exist"));
            *status = IoStatus::failure(cleaned, reason);
        }
        return false;
    }
    return true;
}

IoStatus CheckRegularFile(QStringView path)
{
    const QString name = NormalisePath(path);
    const QFileInfo info(name);
    if (info.isFile())
        return {};
    if (info.isDir())
        return IoStatus::failure(name, QStringLiteral("Is a folder, not a file"));
    if (info.exists()) {
        return IoStatus::failure(
            name, QStringLiteral("Is not a regular file (a device, a pipe or a socket)"));
    }
    return IoStatus::failure(name,
                             info.isSymLink() ? QStringLiteral("Is a link to nothing")
                                              : QStringLiteral("No such file"));
}

bool WriteAll(QFileDevice &file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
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
    if (size > maxBytes) {
        return IoStatus::failure(
            name,
            u"حجم الملف %1 بايت، وأكبر ما يكون عليه هذا الملف %2 بايت: الملف تالف أو ليس الملف الذي يقرؤه البرنامج، فلم يقرأ."_s
                .arg(LeftToRight(QString::number(size)), LeftToRight(QString::number(maxBytes))));
    }
    return {};
}

namespace {

// At most maxBytes of the regular file, or a failure. The size is checked before the file is
// opened (a pipe would hold the reader) and the read stops past the limit, so that a file grown
// since the check is refused too.
std::optional<QByteArray> readBounded(const QString &name, qint64 maxBytes, IoStatus &status)
{
    status = CheckReadableFile(name, maxBytes);
    if (!status)
        return std::nullopt;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        status = IoStatus::failure(name, file.errorString());
        return std::nullopt;
    }
    // No more than the file holds: read() makes room for all it is allowed first.
    QByteArray bytes = file.read(qMin(file.size(), maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        status = IoStatus::failure(name, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > maxBytes) {
        status = CheckReadableFile(name, maxBytes);
        if (status)
            status = IoStatus::failure(name, u"الملف يكبر أثناء قراءته"_s);
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QString ReadTextFile(QStringView path, qint64 maxBytes, IoStatus *status)
{
    const QString name = NormalisePath(CleanText(path));
    if (!FileExists(path)) {
        // A folder or a device of that name is not a missing file.
        if (status && QFileInfo::exists(name))
            *status = CheckRegularFile(name);
        return {};
    }
    IoStatus read;
    const std::optional<QByteArray> bytes = readBounded(name, maxBytes, read);
    if (status && !read)
        *status = read;
    return bytes ? DecodeCp1256(*bytes) : QString();
}

IoStatus WriteTextFile(QStringView path, QStringView text)
{
    return ReplaceFile(NormalisePath(path), EncodeCp1256(text) + LineEnd);
}

std::optional<QStringList> ReadLines(QStringView path, qint64 maxBytes, IoStatus *status)
{
    const QString name = NormalisePath(path);
    IoStatus read;
    const std::optional<QByteArray> bytes = readBounded(name, maxBytes, read);
    if (!bytes) {
        if (status)
            *status = read;
        return std::nullopt;
    }
    const QString content = DecodeCp1256(*bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == u'\r' || content[i] == u'\n') {
            lines.append(content.mid(start, i - start));
            if (content[i] == u'\r' && i + 1 < content.size() && content[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < content.size())
        lines.append(content.mid(start));
    return lines;
}

IoStatus WriteLines(QStringView path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        if (!line.isEmpty())
            bytes += EncodeCp1256(line) + LineEnd;
    }
    return ReplaceFile(NormalisePath(path), bytes);
}

bool TryCopyFile(QStringView source, QStringView target)
{
    return CopyFileSafely(NormalisePath(source), NormalisePath(target)).ok();
}

bool DeleteFileForce(QStringView path)
{
    const QString name = NormalisePath(path);
    // Making a link's target writable would change a file outside the folder.
    if (!QFileInfo(name).isFile() || QFileInfo(name).isSymLink())
        return false;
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
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + u'/';
#endif
}

} // namespace Kolvo
