// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Files.h"

#include "core/common/CodePage1256.h"
#include "core/common/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Kolvo {
namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

IoStatus writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return IoStatus::failure(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return IoStatus::failure(path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return IoStatus::failure(path, file.errorString());
    return {};
}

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

QString ReadTextFile(QStringView path, IoStatus *status)
{
    if (!FileExists(path))
        return {};
    const QString name = NormalisePath(CleanText(path));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (status)
            *status = IoStatus::failure(name, file.errorString());
        return {};
    }
    return DecodeCp1256(file.readAll());
}

IoStatus WriteTextFile(QStringView path, QStringView text)
{
    return writeBytes(NormalisePath(path), EncodeCp1256(text) + LineEnd);
}

std::optional<QStringList> ReadLines(QStringView path, IoStatus *status)
{
    const QString name = NormalisePath(path);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (status)
            *status = IoStatus::failure(name, file.errorString());
        return std::nullopt;
    }
    const QString content = DecodeCp1256(file.readAll());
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
    // Written whole to a temporary file first, so a failure never leaves half a list behind.
    const QString name = NormalisePath(path);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return IoStatus::failure(name, file.errorString());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        if (file.write(EncodeCp1256(lines[i]) + LineEnd) < 0)
            return IoStatus::failure(name, file.errorString());
        // Long lists are written while the window keeps painting.
        if (i % 100 == 0 && i > 0 && QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    if (!file.commit())
        return IoStatus::failure(name, file.errorString());
    return {};
}

bool TryCopyFile(QStringView source, QStringView target)
{
    const QString from = NormalisePath(source);
    const QString to = NormalisePath(target);
    if (!QFileInfo(from).isFile())
        return false;
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

bool DeleteFileForce(QStringView path)
{
    const QString name = NormalisePath(path);
    if (!QFileInfo(name).isFile())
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
