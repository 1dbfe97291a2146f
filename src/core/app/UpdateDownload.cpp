// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/UpdateDownload.h"

#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateFiles.h"
#include "core/app/UpdateSource.h"
#include "core/common/FileWriter.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// A new version markedly smaller than the running one is taken for a broken download.
constexpr float SmallestSizeRatio = 0.9F;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    return Kolvo::ReplaceFile(path, bytes).ok();
}
} // namespace

UpdateDownload DownloadNewVersion(const UpdateSource &source, const QString &programFolder,
                                  const QString &own, const Kolvo::DownloadProgress &progress)
{
    if (!source.isUsable())
        return UpdateDownload::NotConfigured;

    const float old = Kolvo::FileSizeMB(programFolder + UpdateFiles::executableFileName(own));
    const QString newPath
        = programFolder + UpdateFiles::executableFileName(QString::fromUtf16(UpdateFiles::NewName));
    const QString signaturePath = newPath + QString::fromUtf16(UpdateFiles::SignatureSuffix);
    if (!UpdateFiles::removeFile(newPath))
        return UpdateDownload::OldDownloadStuck;
    UpdateFiles::removeFile(signaturePath);

    auto fail = [&](UpdateDownload result) {
        UpdateFiles::removeFile(newPath);
        UpdateFiles::removeFile(signaturePath);
        return result;
    };

    if (Kolvo::DownloadFile(newPath, source.url, progress) == Kolvo::DownloadCancelled)
        return fail(UpdateDownload::Cancelled);
    // A running program too small to measure in MB cannot judge the size; the signature still
    // decides.
    if (!QFileInfo(newPath).isFile()
        || (old > 0.0F && Kolvo::FileSizeMB(newPath) / old < SmallestSizeRatio))
        return fail(UpdateDownload::Failed);

    const std::optional<QByteArray> signature
        = Kolvo::DownloadBytes(source.signatureUrl(), progress);
    if (!signature)
        return fail(UpdateDownload::Failed);
    QFile file(newPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(UpdateDownload::Failed);
    const QByteArray bytes = file.readAll();
    file.close();
    if (!ReleaseSignature::verify(bytes, *signature, source.publicKey)
        || !writeFile(signaturePath, *signature) || !UpdateFiles::makeExecutable(newPath))
        return fail(UpdateDownload::Failed);
    return UpdateDownload::Done;
}
