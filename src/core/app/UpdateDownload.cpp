// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/UpdateDownload.h"

#include "core/app/ReleaseManifest.h"
#include "core/app/UpdateFiles.h"
#include "core/app/UpdateSource.h"
#include "core/common/FileWriter.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// A new version markedly smaller than the running one is taken for a broken download.
constexpr float SmallestSizeRatio = 0.9F;
} // namespace

UpdateDownload DownloadNewVersion(const UpdateSource &source, const QString &programFolder,
                                  const QString &own, const Kolvo::DownloadProgress &progress)
{
    if (!source.isUsable())
        return UpdateDownload::NotConfigured;

    const QString running = programFolder + UpdateFiles::executableFileName(own);
    const UpdateFiles::NewFiles files = UpdateFiles::NewFiles::in(programFolder);
    if (!files.remove())
        return UpdateDownload::OldDownloadStuck;

    // Told apart from a failure: a cancel says nothing to the user.
    bool cancelled = false;
    Kolvo::DownloadProgress watched;
    if (progress) {
        watched = [&](qint64 received, qint64 total) {
            cancelled = !progress(received, total);
            return !cancelled;
        };
    }
    auto fail = [&](UpdateDownload result) {
        files.remove();
        return cancelled ? UpdateDownload::Cancelled : result;
    };

    const std::optional<QByteArray> text
        = Kolvo::DownloadBytes(source.manifestUrl(), watched, ReleaseManifest::MaxBytes);
    if (!text)
        return fail(UpdateDownload::Failed);
    const std::optional<ReleaseManifest> manifest
        = ReleaseManifest::verify(*text, source.publicKey);
    if (!manifest)
        return fail(UpdateDownload::Failed);
    if (!ReleaseManifest::isNewer(manifest->version, source.runningVersion))
        return fail(UpdateDownload::NotNewer);
    if (manifest->size > UpdateFiles::executableLimit(QFileInfo(running).size()))
        return fail(UpdateDownload::Failed);

    // The manifest's size is the limit: a byte more is not this release.
    if (Kolvo::DownloadFile(files.executable, source.url, watched, manifest->size) < 0)
        return fail(UpdateDownload::Failed);
    // A running program too small to measure in MB cannot judge the size; the manifest still
    // decides.
    const float old = Kolvo::FileSizeMB(running);
    if (old > 0.0F && Kolvo::FileSizeMB(files.executable) / old < SmallestSizeRatio)
        return fail(UpdateDownload::Failed);
    // Read back from the disk: what the next start will copy is what is checked.
    const std::optional<QByteArray> bytes
        = UpdateFiles::readRegularFile(files.executable, manifest->size);
    if (!bytes || !manifest->matches(*bytes) || !Kolvo::ReplaceFile(files.manifest, *text)
        || !UpdateFiles::makeExecutable(files.executable))
        return fail(UpdateDownload::Failed);
    return UpdateDownload::Done;
}
