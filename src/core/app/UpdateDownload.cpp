// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/UpdateDownload.h"

#include "core/app/ReleaseManifest.h"
#include "core/app/UpdateFiles.h"
#include "core/app/UpdateSource.h"
#include "core/common/FileWriter.h"
#include "core/common/Text.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// A new version markedly smaller than the running one is taken for a broken download.
constexpr float SmallestSizeRatio = 0.9F;

// Serves both the executable's download and the saving of the manifest, so the two write failures
// read alike.
QString notWritten(const QString &path, const QString &reason)
{
    return u"تعذرت كتابة الملف\n%1\nالسبب: %2"_s.arg(
        Kolvo::LeftToRight(QDir::toNativeSeparators(path)), reason);
}

QString troubleText(const Kolvo::DownloadTrouble &trouble)
{
    using Kind = Kolvo::DownloadTrouble::Kind;
    switch (trouble.kind) {
    case Kind::NoConnection:
        // Without a detail the second text would end in empty parentheses.
        return trouble.detail.isEmpty()
            ? u"تعذر الاتصال بخادم التحديث، أو انقطع الاتصال أثناء التحميل."_s
            : u"تعذر الاتصال بخادم التحديث، أو انقطع الاتصال أثناء التحميل (%1)."_s.arg(
                Kolvo::LeftToRight(trouble.detail));
    case Kind::ServerError:
        // Only a status of 400 or more is shown as a number: 404 appears in the text, while an
        // error page sent with 200 is described without it.
        return trouble.httpStatus >= 400 ? u"رد خادم التحديث بخطأ (رقم %1) بدلا من الملف."_s.arg(
                   Kolvo::LeftToRight(QString::number(trouble.httpStatus)))
                                         : u"رد خادم التحديث بصفحة خطأ بدلا من الملف."_s;
    case Kind::TooLarge:
        return u"أرسل الخادم أكثر مما يذكره بيان الإصدار الموقع، فليس هذا هو الإصدار."_s;
    case Kind::RedirectRefused:
        return u"حول الخادم التحميل إلى عنوان غير آمن، فلم يتبع."_s;
    case Kind::NotWritten:
        return notWritten(trouble.path, trouble.detail);
    // Neither kind has a text of its own, so both fall through to the general sentence below.
    case Kind::None:
    case Kind::Cancelled:
        break;
    }
    return u"لم يصل من الخادم ما يكفي ليكون البرنامج."_s;
}

QString megabytes(float value)
{
    return Kolvo::LeftToRight(QString::number(value, 'f', 2));
}

} // namespace

// The order matters: nothing in the manifest is used before its signature verifies, and "new"
// stays only if every later check passes. `why` is meaningful only with Failed: NotConfigured,
// OldDownloadStuck and Done leave it untouched.
UpdateDownload DownloadNewVersion(const UpdateSource &source, const QString &programFolder,
                                  const QString &own, const Kolvo::DownloadProgress &progress,
                                  QString *why)
{
    // Returns before any file is touched, so an earlier download stays as it was.
    if (!source.isUsable())
        return UpdateDownload::NotConfigured;

    const QString running = programFolder + UpdateFiles::executableFileName(own);
    const UpdateFiles::NewFiles files = UpdateFiles::NewFiles::in(programFolder);
    // Cleared before the first request, so an old executable cannot end up beside a new manifest.
    // Only a stuck executable stops the update; the result of remove() does not cover the other
    // two files.
    if (!files.remove())
        return UpdateDownload::OldDownloadStuck;

    // Told apart from a failure: a cancel says nothing to the user.
    bool cancelled = false;
    // Stays empty when the caller gave no progress: a wrapper would look set and then call
    // nothing. Both downloads share it.
    Kolvo::DownloadProgress watched;
    if (progress) {
        watched = [&](qint64 received, qint64 total) {
            cancelled = !progress(received, total);
            return !cancelled;
        };
    }
    // The single way out after the cleanup: it removes whatever has arrived, and a cancel
    // outweighs the result passed in.
    auto fail = [&](UpdateDownload result, const QString &reason = {}) {
        files.remove();
        if (why)
            *why = reason;
        return cancelled ? UpdateDownload::Cancelled : result;
    };

    Kolvo::DownloadTrouble trouble;
    const std::optional<QByteArray> text
        = Kolvo::DownloadBytes(source.manifestUrl(), watched, ReleaseManifest::MaxBytes, &trouble);
    if (!text)
        return fail(UpdateDownload::Failed, troubleText(trouble));
    const std::optional<ReleaseManifest> manifest
        = ReleaseManifest::verify(*text, source.publicKey);
    if (!manifest) {
        return fail(UpdateDownload::Failed,
                    u"لم يتحقق توقيع بيان الإصدار: ليس من ناشر البرنامج، أو تغير بعد توقيعه."_s);
    }
    // A valid signature is not enough, since an older release's manifest is signed too.
    if (!ReleaseManifest::isNewer(manifest->version, source.runningVersion))
        return fail(UpdateDownload::NotNewer);
    // The limit is four times the running program but at least 64 MiB: 10 MiB gives 64, 30 MiB
    // gives 120. A running file that cannot be found counts as 0 and gets the floor.
    if (manifest->size > UpdateFiles::executableLimit(QFileInfo(running).size())) {
        return fail(UpdateDownload::Failed,
                    u"بيان الإصدار يذكر ملفا أكبر بكثير من البرنامج الحالي، فلم يحمل."_s);
    }

    // The manifest's size is the limit: a byte more is not this release.
    if (Kolvo::DownloadFile(files.executable, source.url, watched, manifest->size, &trouble) < 0
        || trouble.kind == Kolvo::DownloadTrouble::Kind::NotWritten)
        return fail(UpdateDownload::Failed, troubleText(trouble));
    // A running program too small to measure in MB cannot judge the size; the manifest still
    // decides.
    const float old = Kolvo::FileSizeMB(running);
    const float arrived = Kolvo::FileSizeMB(files.executable);
    // With 50 MB running, 44 MB gives 0.88 and is refused, 46 MB gives 0.92 and goes on. This
    // holds even when the manifest states the smaller size.
    if (old > 0.0F && arrived / old < SmallestSizeRatio) {
        return fail(UpdateDownload::Failed,
                    u"الملف الذي وصل أصغر من أن يكون البرنامج: %1 ميجابايت، والبرنامج الحالي %2 "
                    u"ميجابايت."_s.arg(megabytes(arrived), megabytes(old)));
    }
    // Read back from the disk: what the next start will copy is what is checked.
    const std::optional<QByteArray> bytes
        = UpdateFiles::readRegularFile(files.executable, manifest->size);
    // No bytes means the file is gone, is not a regular file or exceeds the signed size; each
    // counts as a mismatch.
    if (!bytes || !manifest->matches(*bytes)) {
        return fail(UpdateDownload::Failed,
                    u"الملف الذي وصل لا يطابق بيان الإصدار الموقع: تغير أو تلف في الطريق."_s);
    }
    // The bytes are saved exactly as received, because the signature is verified over them again
    // when the release is read back. If this fails, the executable goes too, so it never waits
    // without its manifest.
    if (const IoStatus kept = Kolvo::ReplaceFile(files.manifest, *text); !kept)
        return fail(UpdateDownload::Failed, notWritten(kept.path(), kept.reason()));
    if (!UpdateFiles::makeExecutable(files.executable)) {
        return fail(UpdateDownload::Failed,
                    u"تعذر جعل الملف قابلا للتشغيل\n%1"_s.arg(
                        Kolvo::LeftToRight(QDir::toNativeSeparators(files.executable))));
    }
    return UpdateDownload::Done;
}
