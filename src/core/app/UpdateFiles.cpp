// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/UpdateFiles.h"

#include "core/app/ReleaseSignature.h"
#include "core/common/FileWriter.h"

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

std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
} // namespace

QString executableFileName(const QString &name)
{
#ifdef Q_OS_WIN
    return name + u".exe"_s;
#else
    return name;
#endif
}

std::optional<QByteArray> readVerified(const QString &path, const QByteArray &publicKey)
{
    const std::optional<QByteArray> bytes = readAll(path);
    const std::optional<QByteArray> signature = readAll(path + QString::fromUtf16(SignatureSuffix));
    if (!bytes || !signature || !ReleaseSignature::verify(*bytes, *signature, publicKey))
        return std::nullopt;
    return bytes;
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
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return true;
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return QFile::remove(path);
    });
}

} // namespace UpdateFiles
