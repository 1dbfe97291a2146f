// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/UpdateFiles.h"

#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

namespace UpdateFiles {

namespace {
#ifdef Q_OS_WIN
constexpr int Tries = 10;
#else
constexpr int Tries = 1;
#endif

// A release many times larger than the one before is no release of this program; the floor keeps
// a small running build (a test's, or one linked against shared libraries) able to take a larger
// next one.
constexpr qint64 SizeFactor = 4;
constexpr qint64 SizeFloor = qint64(64) << 20;

template <typename Step> bool retried(Step step)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(200);
        if (step())
            return true;
    }
    return false;
}

// Something is there that is no regular file, or a file larger than any the update reads.
bool isUnsafe(const QString &path, qint64 limit)
{
    return !isAbsent(path) && (!Kolvo::CheckWriteTarget(path) || QFileInfo(path).size() > limit);
}
} // namespace

qint64 executableLimit(qint64 runningSize)
{
    return qMax(SizeFloor, SizeFactor * qMax<qint64>(0, runningSize));
}

QString executableFileName(const QString &name)
{
#ifdef Q_OS_WIN
    return name + u".exe"_s;
#else
    return name;
#endif
}

NewFiles NewFiles::in(const QString &programFolder)
{
    const QString name = QString::fromUtf16(NewName);
    const QString executable = programFolder + executableFileName(name);
    return {executable, executable + QString::fromUtf16(SignatureSuffix),
            programFolder + name + QString::fromUtf16(ManifestSuffix)};
}

bool NewFiles::remove() const
{
    removeFile(signature);
    removeFile(manifest);
    return removeFile(executable);
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    return Kolvo::ReadBoundedFile(path, limit, nullptr, Kolvo::Links::Refuse);
}

bool isAbsent(const QString &path)
{
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

std::optional<QByteArray> readVerified(const QString &path, const QByteArray &publicKey,
                                       qint64 limit)
{
    const std::optional<QByteArray> signature
        = readRegularFile(path + QString::fromUtf16(SignatureSuffix), SignatureLimit);
    if (!signature)
        return std::nullopt;
    const std::optional<QByteArray> bytes = readRegularFile(path, limit);
    if (!bytes || !ReleaseSignature::verify(*bytes, *signature, publicKey))
        return std::nullopt;
    return bytes;
}

CheckedRelease readRelease(const QString &executable, const QString &manifest,
                           const QByteArray &publicKey, qint64 limit)
{
    CheckedRelease release;
    auto refuse = [&](const QString &file, bool unreadable) {
        release.bytes.reset();
        release.file = file;
        release.unreadable = unreadable;
        return release;
    };
    const std::optional<QByteArray> text = readRegularFile(manifest, ReleaseManifest::MaxBytes);
    if (!text)
        return refuse(manifest, isUnsafe(manifest, ReleaseManifest::MaxBytes));
    const std::optional<ReleaseManifest> described = ReleaseManifest::verify(*text, publicKey);
    if (!described)
        return refuse(manifest, false);
    release.version = described->version;
    if (described->size > limit)
        return refuse(executable, false);
    // Its size is checked before it is read: a file of any other size is not this release.
    const std::optional<QByteArray> bytes = readRegularFile(executable, described->size);
    if (!bytes)
        return refuse(executable, isUnsafe(executable, limit));
    if (!described->matches(*bytes))
        return refuse(executable, false);
    release.bytes = bytes;
    return release;
}

bool makeExecutable(const QString &path)
{
    return QFile::setPermissions(path,
                                 QFile::permissions(path) | QFileDevice::ExeOwner
                                     | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                     | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool writeExecutable(const QString &path, const QByteArray &bytes)
{
    return retried([&] {
        FileWriter::Options options;
        options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::ExeOther;
        return Kolvo::ReplaceFile(path, bytes, options).ok();
    });
}

bool removeFile(const QString &path)
{
    return retried([&] {
        const QFileInfo info(path);
        if (info.isSymLink())
            return QFile::remove(path); // the link itself; its target is none of ours
        if (!info.exists())
            return true;
        if (info.isDir())
            return QDir().rmdir(path);
        // A read-only file (Windows) cannot be removed until it is writable.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return QFile::remove(path);
    });
}

} // namespace UpdateFiles
