// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/Updator.h"

#include "core/app/ProgramFolders.h"
#include "core/app/ReleaseManifest.h"
#include "core/app/UpdateFiles.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

QString shown(const QString &path)
{
    return Kolvo::LeftToRight(QDir::toNativeSeparators(path));
}

// Why a waiting new version was refused; one message however many of its files failed.
enum class Refusal { Unsigned, Unreadable, NotNewer };

Updator::Message refusedUpdate(const QString &file, Refusal refusal, const QVersionNumber &offered,
                               const QVersionNumber &running, bool removed)
{
    QString why;
    switch (refusal) {
    case Refusal::Unsigned:
        why = u"غير موقع بمفتاح البرنامج"_s;
        break;
    case Refusal::Unreadable:
        why = u"ليس ملفا عاديا يمكن قراءته (رابط أو مجلد أو جهاز أو ملف أكبر من أي نسخة للبرنامج)"_s;
        break;
    case Refusal::NotNewer:
        why = u"نسخته %1 ليست أحدث من النسخة التي تعمل %2"_s.arg(
            Kolvo::LeftToRight(offered.toString()), Kolvo::LeftToRight(running.toString()));
        break;
    }
    return {(removed ? u"ملف التحديث\n%1\n%2، فلم يتم تشغيله وتم حذفه.\n"
                       u"سيعمل البرنامج بنسخته الحالية."_s
                     : u"ملف التحديث\n%1\n%2، فلن يتم تشغيله، وتعذر حذفه.\n"
                       u"سيعمل البرنامج بنسخته الحالية."_s)
                .arg(shown(file), why)};
}

// times: the failed starts in a row, or 0 when they could not be counted.
Updator::Message couldNotReplace(const QString &file, int times)
{
    const QString inARow = times > 0
        ? u" %1 مرات متتالية"_s.arg(Kolvo::LeftToRight(QString::number(times)))
        : QString();
    return {u"تعذر إكمال تحديث البرنامج%1: لم يمكن استبدال الملف أو حذفه\n%2\n"
            u"تأكد أن الملف غير مفتوح في برنامج آخر وأن المجلد يسمح بالكتابة.\n"
            u"سيعمل البرنامج بنسخته الحالية."_s.arg(inARow, shown(file))};
}

Updator::Message couldNotStart(const QString &file)
{
    return {u"تعذر تشغيل البرنامج\n%1"_s.arg(shown(file))};
}

bool startDetached(const QString &path)
{
    return QProcess::startDetached(path, {});
}

} // namespace

Updator::Updator(Setup setup)
    : m_setup(std::move(setup))
{
    if (!m_setup.startProgram)
        m_setup.startProgram = startDetached;
}

Updator::~Updator() = default;

QString Updator::path(const QString &name) const
{
    return m_setup.programFolder + UpdateFiles::executableFileName(name);
}

Updator::Outcome Updator::RunUpdator()
{
    const QString &own = m_setup.ownName;
    const QString &proper = m_setup.properName;
    const QString renoName = text(UpdateFiles::RenoName);
    const bool newExists = QFileInfo::exists(path(text(UpdateFiles::NewName)));
    const bool renoExists = QFileInfo::exists(path(renoName));

    // A start that follows an update step was started by a process that is ending now.
    const bool followsAStep = own == renoName || newExists || renoExists;
    const SingleCopyLock::Outcome lock = takeLock(followsAStep ? m_setup.predecessorWaitMs : 0);
    Outcome told;
    told.messages = lock.messages;
    if (lock.state != SingleCopyLock::State::Locked
        && lock.state != SingleCopyLock::State::ReadOnly)
        return {Next::End, told.messages};
    if (m_setup.packaged)
        return told;
    // Without the lock no update step runs: another copy could be taking the same one.
    if (lock.state == SingleCopyLock::State::ReadOnly)
        return checkName(told);

    if (own == text(UpdateFiles::NewName))
        return {Next::End, {}};
    if (own == proper && newExists)
        return copyToReno();
    if (own == renoName)
        return newExists ? replaceProgram() : Outcome{Next::End, {}};
    if (own == proper && renoExists)
        return checkName(removeReno());
    if (own == proper)
        clearFailures();
    return checkName({});
}

SingleCopyLock::Outcome Updator::takeLock(int waitMs)
{
    m_lock = std::make_unique<SingleCopyLock>(
        SingleCopyLock::lockPath(m_setup.programFolder, m_setup.properName),
        ProgramFolders(m_setup.programFolder).recordFiles());
    return m_lock->take(waitMs, m_setup.askUser);
}

Updator::Outcome Updator::copyToReno()
{
    Failures failures = loadFailures();
    if (failures.handover) {
        failures.handover = false;
        saveFailures(failures);
        Outcome outcome;
        if (failures.count >= FailuresBeforeMessage)
            outcome.messages.append(couldNotReplace(failures.file, failures.count));
        return checkName(outcome);
    }

    const UpdateFiles::NewFiles files = UpdateFiles::NewFiles::in(m_setup.programFolder);
    const UpdateFiles::CheckedRelease release = UpdateFiles::readRelease(
        files.executable, files.manifest, m_setup.publicKey, executableLimit());
    const bool newer = ReleaseManifest::isNewer(release.version, m_setup.version);
    if (!release.bytes || !newer) {
        // A file that is no update of ours, or an older release, is dropped once and the version
        // in place goes on; nothing of it is read again at the next start.
        const Refusal refusal = !release.bytes
            ? (release.unreadable ? Refusal::Unreadable : Refusal::Unsigned)
            : Refusal::NotNewer;
        const QString file = release.bytes ? files.executable : release.file;
        const bool removed = files.remove();
        clearFailures();
        return checkName(
            {Next::GoOn,
             {refusedUpdate(file, refusal, release.version, m_setup.version, removed)}});
    }
    const std::optional<QByteArray> &bytes = release.bytes;
    // The verified bytes themselves are written, so that what runs is what was checked.
    const QString renoPath = path(text(UpdateFiles::RenoName));
    if (!UpdateFiles::writeExecutable(renoPath, *bytes) || !m_setup.startProgram(renoPath))
        return stepFailed(renoPath);
    return {Next::End, {}};
}

Updator::Outcome Updator::replaceProgram()
{
    const UpdateFiles::NewFiles files = UpdateFiles::NewFiles::in(m_setup.programFolder);
    const QString properPath = path(m_setup.properName);
    const std::optional<QByteArray> bytes = acceptedByReno(files);
    if (!bytes) {
        // Changed since the program checked it: dropped, and the version in place goes on.
        files.remove();
        clearFailures();
        return startAndEnd(properPath);
    }
    if (!UpdateFiles::writeExecutable(properPath, *bytes)) {
        recordFailure(properPath, true);
        return startAndEnd(properPath);
    }
    if (!files.remove()) {
        recordFailure(files.executable, true);
        return startAndEnd(properPath);
    }
    return startAndEnd(properPath);
}

std::optional<QByteArray> Updator::acceptedByReno(const UpdateFiles::NewFiles &files) const
{
    if (!UpdateFiles::isAbsent(files.manifest)) {
        UpdateFiles::CheckedRelease release = UpdateFiles::readRelease(
            files.executable, files.manifest, m_setup.publicKey, executableLimit());
        // "reno" is the new version itself: the release is this version, or a later one.
        if (!release.bytes || ReleaseManifest::isNewer(m_setup.version, release.version))
            return std::nullopt;
        return std::move(release.bytes);
    }
    // A build from before the manifest checked "new" against its detached signature and started
    // its copy, this program, as "reno": "new" is taken only when it is exactly the running
    // executable, so that no other signed release, an older one least of all, gets in this way.
    const QString own = path(m_setup.ownName);
    const std::optional<QByteArray> running
        = UpdateFiles::readRegularFile(own, QFileInfo(own).size());
    if (!running)
        return std::nullopt;
    std::optional<QByteArray> bytes
        = UpdateFiles::readVerified(files.executable, m_setup.publicKey, running->size());
    if (!bytes || *bytes != *running)
        return std::nullopt;
    return bytes;
}

qint64 Updator::executableLimit() const
{
    return UpdateFiles::executableLimit(QFileInfo(path(m_setup.ownName)).size());
}

Updator::Outcome Updator::removeReno()
{
    const QString renoPath = path(text(UpdateFiles::RenoName));
    if (!UpdateFiles::removeFile(renoPath))
        return stepFailed(renoPath);
    clearFailures();
    return {};
}

Updator::Outcome Updator::checkName(Outcome outcome) const
{
    if (outcome.next == Next::End || Kolvo::FolderExists(u"Scripts"))
        return outcome;
    if (m_setup.ownName.compare(m_setup.properName, Qt::CaseInsensitive) != 0) {
        outcome.next = Next::End;
        outcome.messages.append(
            {u"my name must be "_s + UpdateFiles::executableFileName(m_setup.properName), false});
    }
    return outcome;
}

int Updator::recordFailure(const QString &file, bool handover) const
{
    Failures failures = loadFailures();
    failures.count += 1;
    failures.file = file;
    failures.handover = handover;
    // A count that cannot be kept would start again at every start and never reach the message:
    // the user is told at once instead.
    if (!saveFailures(failures))
        return 0;
    return failures.count;
}

Updator::Outcome Updator::stepFailed(const QString &file)
{
    Outcome outcome;
    const int count = recordFailure(file, false);
    if (count == 0 || count >= FailuresBeforeMessage)
        outcome.messages.append(couldNotReplace(file, count));
    return checkName(outcome);
}

Updator::Outcome Updator::startAndEnd(const QString &file)
{
    if (!m_setup.startProgram(file))
        return {Next::End, {couldNotStart(file)}};
    return {Next::End, {}};
}

Updator::Failures Updator::loadFailures() const
{
    Failures failures;
    // A count and a file name: a link to a device or a pipe in its place must not hold the start.
    constexpr qint64 MaxFailuresBytes = 64 * 1024;
    const std::optional<QByteArray> bytes = UpdateFiles::readRegularFile(
        m_setup.programFolder + text(FailuresFileName), MaxFailuresBytes);
    if (!bytes)
        return failures;
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    failures.count = qMax(0, lines.value(0).trimmed().toInt());
    failures.file = lines.value(1).trimmed();
    failures.handover = lines.value(2).trimmed() == u"1"_s;
    return failures;
}

bool Updator::saveFailures(const Failures &failures) const
{
    return Kolvo::ReplaceFile(m_setup.programFolder + text(FailuresFileName),
                              QString(QString::number(failures.count) + u'\n' + failures.file
                                      + u'\n' + (failures.handover ? u'1' : u'0') + u'\n')
                                  .toUtf8())
        .ok();
}

void Updator::clearFailures() const
{
    QFile::remove(m_setup.programFolder + text(FailuresFileName));
}
