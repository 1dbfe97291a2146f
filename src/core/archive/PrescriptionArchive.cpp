// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/archive/PrescriptionArchive.h"

#include "core/common/Dates.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace PrescriptionArchive {

namespace {

constexpr qsizetype Length = PrescriptionRecord::Length;
// The file the program reads is 5000 records; anything past them is kept as it is. A file far
// longer than that is no prescription file.
constexpr qint64 MostFileBytes = qint64(MaxPrescriptions) * Length * 4;
// The page setup's values live in records 1 to 5 by position, not in a prescription: they stay
// where they are when the prescriptions move.
constexpr int SettingRecords = 5;
constexpr qsizetype SettingBytes = sizeof(PrescriptionRecord::SettingSlot);
// Measured on a real record, so the offset follows the record's layout if its fields ever move.
qsizetype settingOffset()
{
    static const PrescriptionRecord record{};
    return reinterpret_cast<const char *>(&record.SettingSlot)
        - reinterpret_cast<const char *>(&record);
}

// Staged files lie beside their targets, so putting one in place is a rename within its folder.
// The suffix comes after .vorq, so a staged archive does not pass IsArchiveName and ArchiveShelf
// does not read it.
const QString StagedSuffix = u".staged"_s;

QString prescriptionFile(const QString &dataFolder)
{
    return dataFolder + PrescriptionFileName;
}
QString stagedPrescriptions(const QString &dataFolder)
{
    return prescriptionFile(dataFolder) + StagedSuffix;
}
// The journal holds just the archive's file name. That it exists is what tells Recover to complete
// an archiving instead of discarding its staged files.
QString journalFile(const QString &dataFolder)
{
    return dataFolder + u"Presc.archiving"_s;
}

// The whole day of a stored date-time as a day number, or nothing for the zero date or no date at
// all. Days are compared as numbers: a date object per record would cost a frame per keystroke
// of the day asked for.
std::optional<double> dayNumberOf(const PrescriptionRecord &record)
{
    const double stamp = record.PrescDate.value();
    if (stamp == 0 || !Kolvo::IsDayNumberInRange(stamp))
        return std::nullopt;
    return Kolvo::DateOnly(stamp);
}

QDate dateOf(double dayNumber)
{
    return Kolvo::FromDayNumber(dayNumber).date();
}

// Record n (1-based) of the file's bytes, a record cut short by the end of the file completed with
// zero bytes as the program reads it.
PrescriptionRecord recordAt(const QByteArray &bytes, int n)
{
    PrescriptionRecord record{};
    const qsizetype start = qsizetype(n - 1) * Length;
    if (start < bytes.size()) {
        std::memcpy(static_cast<void *>(&record), bytes.constData() + start,
                    std::size_t(std::min(Length, bytes.size() - start)));
    }
    return record;
}

int recordsIn(const QByteArray &bytes)
{
    // Rounds up, so a last record cut short still counts: two whole records and one byte make 3.
    // The cap leaves the bytes past the table out of every plan.
    return int(std::min<qint64>(MaxPrescriptions, (bytes.size() + Length - 1) / Length));
}

IoStatus readPrescriptions(const QString &dataFolder, QByteArray &bytes)
{
    const QString path = prescriptionFile(dataFolder);
    IoStatus status;
    std::optional<QByteArray> read = Kolvo::ReadBoundedFile(path, MostFileBytes, &status);
    if (!read)
        return status;
    bytes = std::move(*read);
    return {};
}

// Sorts the record numbers in use into archived and kept, both in file order; free records go into
// neither, which is how packing closes the gaps. The plan's file name is not touched here.
void planOver(const QByteArray &bytes, QDate through, Plan &plan)
{
    plan.through = through;
    plan.archived.clear();
    plan.kept.clear();
    plan.first = {};
    plan.last = {};
    const double last = Kolvo::ToDayNumber(through);
    std::optional<double> oldest;
    std::optional<double> newest;
    for (int n = 1, count = recordsIn(bytes); n <= count; ++n) {
        const PrescriptionRecord record = recordAt(bytes, n);
        if (record.isFree())
            continue;
        const std::optional<double> day = dayNumberOf(record);
        // A record without a usable day is kept whatever day is asked for, and an invalid day
        // archives nothing. The day itself is included: with last 45700, a stamp of 45700.75 has
        // day 45700 and is archived, while 45701 is kept.
        if (!day || !through.isValid() || *day > last) {
            plan.kept.push_back(n);
            continue;
        }
        plan.archived.push_back(n);
        // The first archived record is compared with itself, which sets both ends of the period.
        oldest = std::min(oldest.value_or(*day), *day);
        newest = std::max(newest.value_or(*day), *day);
    }
    if (oldest) {
        plan.first = dateOf(*oldest);
        plan.last = dateOf(*newest);
    }
}

QString freeName(const QString &folder, QDate first, QDate last)
{
    const QString stem
        = u"Presc-"_s + first.toString(u"yyyyMMdd") + u'-' + last.toString(u"yyyyMMdd");
    QString name = stem + u".vorq"_s;
    // A second archive of the same period gets -2, the next -3, and so on. A staged file holds its
    // name too, or a new archive could be staged over it.
    for (int k = 2;
         QFileInfo::exists(folder + name) || QFileInfo::exists(folder + name + StagedSuffix); ++k)
        name = stem + u'-' + QString::number(k) + u".vorq"_s;
    return name;
}

IoStatus removeFile(const QString &path)
{
    // exists() follows links and says no for one whose target is gone, so links are asked about
    // separately. A file that is already absent counts as removed.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    QFile file(path);
    if (!file.remove())
        return IoStatus::failure(path, file.errorString());
    return {};
}

// What a stop before the journal left: staged files that never became anything.
void dropStaged(const QString &dataFolder)
{
    // To be called only while no journal stands: after that, Recover needs the staged files to
    // complete the move. Failures are ignored here, as the next Recover without a journal tries
    // again.
    removeFile(stagedPrescriptions(dataFolder));
    const QDir folder(FolderOf(dataFolder));
    const QStringList leftovers
        = folder.entryList({u"*.staged"_s, u"*.staged.new"_s}, QDir::Files | QDir::Hidden);
    for (const QString &name : leftovers)
        removeFile(folder.filePath(name));
}

} // namespace

QString FolderOf(const QString &dataFolder)
{
    // The parts are joined as they are, so the data folder must end with a slash; the result does
    // too.
    return dataFolder + FolderName + u'/';
}

// A journal edited by hand cannot make the recovery rename anything outside the archives' folder.
bool IsArchiveName(const QString &name)
{
    // Anchored at both ends and limited to digits, so no slash or parent folder can pass. The
    // digits are not checked to be real dates. The optional last group is the counter that
    // freeName adds.
    static const QRegularExpression pattern(u"^Presc-\\d{8}-\\d{8}(-\\d{1,4})?\\.vorq$"_s);
    return pattern.match(name).hasMatch();
}

// Writes nothing. The bytes read here are dropped; Run reads the file again and goes on only if
// the same split comes out. The file name is set only when there is something to archive.
IoStatus MakePlan(const QString &dataFolder, QDate through, Plan &plan)
{
    QByteArray bytes;
    if (IoStatus status = readPrescriptions(dataFolder, bytes); !status)
        return status;
    planOver(bytes, through, plan);
    if (!plan.archived.empty())
        plan.fileName = freeName(FolderOf(dataFolder), plan.first, plan.last);
    return {};
}

// Proposes a day that archives at most half of the prescriptions in use. With seven on days 1, 1,
// 2, 2, 2, 3, 4 the limit is 3: day 1 covers two and is chosen, day 2 would cover five. The date
// is null when even the oldest day goes over the limit.
QDate DefaultDay(const PrescriptionStore &PrescriptionTable)
{
    std::vector<double> days;
    int inUse = 0;
    for (int n = 1; n <= PrescriptionTable.capacity(); ++n) {
        const PrescriptionRecord &record = PrescriptionTable[n];
        if (record.isFree())
            continue;
        // Undated prescriptions count towards the half although they can never be archived.
        ++inUse;
        if (const std::optional<double> day = dayNumberOf(record))
            days.push_back(*day);
    }
    std::sort(days.begin(), days.end());
    const std::size_t most = std::size_t(inUse / 2);
    // The latest day whose prescriptions, with all older ones, are at most half of those in use.
    std::optional<double> chosen;
    for (std::size_t i = 0; i < days.size() && i < most; ++i) {
        // Only the last prescription of a day can settle on that day, since archiving takes whole
        // days.
        if (i + 1 == days.size() || days[i + 1] != days[i])
            chosen = days[i];
    }
    return chosen ? dateOf(*chosen) : QDate();
}

// Follows the same day rule as planOver, but over the table in memory instead of the file.
int CountThrough(const PrescriptionStore &PrescriptionTable, QDate through)
{
    if (!through.isValid())
        return 0;
    const double last = Kolvo::ToDayNumber(through);
    int count = 0;
    for (int n = 1; n <= PrescriptionTable.capacity(); ++n) {
        const PrescriptionRecord &record = PrescriptionTable[n];
        if (record.isFree())
            continue;
        if (const std::optional<double> day = dayNumberOf(record); day && *day <= last)
            ++count;
    }
    return count;
}

// Both new files are staged first, then the journal is written, then the two renames follow and
// the journal is removed. A stop before the journal leaves the old prescriptions in force and
// Recover drops the staged files; a stop after it leaves work that Recover completes.
Outcome Run(const QString &dataFolder, const Plan &plan, const StepHook &hook)
{
    Outcome outcome;
    // A hook that returns false ends the run on the spot, with the files left as that step made
    // them and nothing tidied up. Without a hook the run never stops here.
    const auto stop = [&](Step step) {
        outcome.stopped = hook && !hook(step);
        return outcome.stopped;
    };
    // The name is held to the pattern that Recover demands of a journal; with another name the
    // journal could not be followed later.
    if (plan.archived.empty() || !IsArchiveName(plan.fileName)) {
        outcome.status = IoStatus::failure(prescriptionFile(dataFolder),
                                           u"لا توجد روشتات حتى هذا اليوم للأرشفة"_s);
        return outcome;
    }
    // Settled before the file is read, because completing an earlier archiving replaces the
    // prescriptions, and the journal written below would take the place of the old one.
    if (IoStatus settled = Recover(dataFolder); !settled) {
        outcome.status = settled;
        return outcome;
    }
    // What the renames will need is checked before anything is written: a prescription file the
    // program cannot replace (a link, say) would otherwise be found only past the journal.
    if (IoStatus target = Kolvo::CheckWriteTarget(prescriptionFile(dataFolder)); !target) {
        outcome.status = target;
        return outcome;
    }
    QByteArray old;
    if (IoStatus status = readPrescriptions(dataFolder, old); !status) {
        outcome.status = status;
        return outcome;
    }
    Plan now;
    planOver(old, plan.through, now);
    // Only the record numbers are compared. An edit that leaves a record on its side of the day
    // passes, and its new contents are what gets copied, since the copying below uses the fresh
    // bytes.
    if (now.archived != plan.archived || now.kept != plan.kept) {
        outcome.status = IoStatus::failure(
            prescriptionFile(dataFolder),
            u"تغير ملف الروشتات منذ حساب الأرشفة، فلم يؤرشف شيء. أعد المحاولة."_s);
        return outcome;
    }

    const QString folder = FolderOf(dataFolder);
    IoStatus created;
    // A false result alone is no failure; the run ends only when the status reports one too.
    if (!Kolvo::EnsureFolder(folder, &created) && !created) {
        outcome.status = created;
        return outcome;
    }
    // The name was free when the plan was made, but another archive may have taken it since.
    if (QFileInfo::exists(folder + plan.fileName)) {
        outcome.status
            = IoStatus::failure(folder + plan.fileName, u"يوجد ملف أرشيف بهذا الاسم من قبل"_s);
        return outcome;
    }

    // Can stay uninitialized, because the loop fills exactly one record length for each archived
    // number.
    QByteArray archive(qsizetype(plan.archived.size()) * Length, Qt::Uninitialized);
    for (std::size_t i = 0; i < plan.archived.size(); ++i) {
        const PrescriptionRecord record = recordAt(old, plan.archived[i]);
        std::memcpy(archive.data() + qsizetype(i) * Length, &record, std::size_t(Length));
    }

    const qsizetype keptBytes = qsizetype(plan.kept.size()) * Length;
    // Never shorter than the old file, and zero wherever no kept record lands. It can be longer:
    // if the last record was cut short and nothing is archived before it, completing that record
    // needs more bytes than the file had.
    QByteArray packed(std::max(old.size(), keptBytes), '\0');
    for (std::size_t i = 0; i < plan.kept.size(); ++i) {
        const PrescriptionRecord record = recordAt(old, plan.kept[i]);
        std::memcpy(packed.data() + qsizetype(i) * Length, &record, std::size_t(Length));
    }
    const qsizetype tableBytes = qsizetype(MaxPrescriptions) * Length;
    // Bytes past the table stay at their offsets. Kept records cannot reach them, as there are at
    // most MaxPrescriptions of them.
    if (old.size() > tableBytes)
        std::memcpy(packed.data() + tableBytes, old.constData() + tableBytes,
                    std::size_t(old.size() - tableBytes));
    // Each moved record brought its own slot bytes along, so the old ones go back by position: if
    // record 4 is now record 1, slot 1 still holds what old record 1 had. This must follow the
    // packing, which would overwrite them.
    for (int n = 1; n <= SettingRecords; ++n) {
        const qsizetype at = qsizetype(n - 1) * Length + settingOffset();
        if (at + SettingBytes <= old.size())
            std::memcpy(packed.data() + at, old.constData() + at, std::size_t(SettingBytes));
    }

    const QString archivePath = folder + plan.fileName;
    const QString stagedArchive = archivePath + StagedSuffix;
    const QString stagedPresc = stagedPrescriptions(dataFolder);
    // For failures up to and including the writing of the journal: the staged files go and the
    // prescription file stays as it was.
    const auto failBeforeJournal = [&](const IoStatus &status) {
        dropStaged(dataFolder);
        outcome.status = status;
        return outcome;
    };
    if (IoStatus status = Kolvo::ReplaceFile(stagedArchive, archive); !status)
        return failBeforeJournal(status);
    if (stop(Step::ArchiveStaged))
        return outcome;
    FileWriter::Options sameAsOld;
    // The staged file will replace the old one by a rename, so it must carry the old permissions
    // itself.
    sameAsOld.permissions = QFile::permissions(prescriptionFile(dataFolder));
    if (IoStatus status = Kolvo::ReplaceFile(stagedPresc, packed, sameAsOld); !status)
        return failBeforeJournal(status);
    if (stop(Step::PrescriptionsStaged))
        return outcome;
    // Written only when both staged files are complete, since from here on Recover will put them
    // in place without looking inside them.
    if (IoStatus status = Kolvo::ReplaceFile(journalFile(dataFolder), plan.fileName.toUtf8());
        !status)
        return failBeforeJournal(status);
    if (stop(Step::JournalWritten))
        return outcome;

    // Past the journal the archive has happened; what is left is renaming, which Recover
    // completes should it fail here.
    outcome.committed = true;
    // The archive goes first: a stop between the two renames leaves the archived records in both
    // files, where the other order would leave them in no finished file.
    if (IoStatus status = Kolvo::MoveIntoPlace(stagedArchive, archivePath); !status) {
        outcome.status = status;
        return outcome;
    }
    if (stop(Step::ArchiveInPlace))
        return outcome;
    if (IoStatus status = Kolvo::MoveIntoPlace(stagedPresc, prescriptionFile(dataFolder));
        !status) {
        // Reported with committed already true and the staged file left where it is, so that
        // Recover can still move it.
        outcome.status = status;
        return outcome;
    }
    if (stop(Step::PrescriptionsInPlace))
        return outcome;
    // Both files are in place by now, so the results below are filled in even if the journal
    // cannot be removed. Recover then finds nothing staged and only removes it, and until then
    // ArchiveShelf leaves this archive out.
    outcome.status = removeFile(journalFile(dataFolder));
    outcome.archivePath = archivePath;
    // Indexed by old record number, with place 0 unused; 0 means archived or free. Keeping records
    // 2 and 5 gives newNumber[2] = 1 and newNumber[5] = 2.
    outcome.newNumber.assign(std::size_t(MaxPrescriptions) + 1, 0);
    for (std::size_t i = 0; i < plan.kept.size(); ++i)
        outcome.newNumber[std::size_t(plan.kept[i])] = int(i) + 1;
    stop(Step::Done);
    return outcome;
}

// Can be repeated after a stop at any point, because each rename is made only if its staged file
// is still there.
IoStatus Recover(const QString &dataFolder)
{
    const QString journal = journalFile(dataFolder);
    // A link whose target is gone still counts as a journal, so the staged files are not dropped
    // on its account.
    if (!QFileInfo::exists(journal) && !QFileInfo(journal).isSymLink()) {
        dropStaged(dataFolder);
        return {};
    }
    IoStatus status;
    const std::optional<QByteArray> read = Kolvo::ReadBoundedFile(journal, 4096, &status);
    if (!read)
        return status;
    const QString name = QString::fromUtf8(*read).trimmed();
    // Returns with the journal and the staged files untouched, so nothing is lost while the
    // journal cannot be followed.
    if (!IsArchiveName(name))
        return IoStatus::failure(journal, u"ملف متابعة الأرشفة لا يسمي ملف أرشيف صالحا"_s);
    const QString archivePath = FolderOf(dataFolder) + name;
    const QString stagedArchive = archivePath + StagedSuffix;
    const QString stagedPresc = stagedPrescriptions(dataFolder);
    // The prescriptions file is replaced only once its archived records are safe in their file.
    if (QFileInfo::exists(stagedArchive)) {
        if (IoStatus moved = Kolvo::MoveIntoPlace(stagedArchive, archivePath); !moved)
            return moved;
    } else if (!QFileInfo::exists(archivePath)) {
        // Neither the staged archive nor the finished one exists. Stopping here keeps the old
        // prescription file, which may be the only one still holding those records.
        return IoStatus::failure(archivePath, u"ملف الأرشيف غير موجود، فلم تكتمل الأرشفة"_s);
    }
    if (QFileInfo::exists(stagedPresc)) {
        if (IoStatus moved = Kolvo::MoveIntoPlace(stagedPresc, prescriptionFile(dataFolder));
            !moved)
            return moved;
    }
    // Must come last: without the journal, the next Recover would drop a staged prescription file
    // that had not been moved yet.
    return removeFile(journal);
}

// Only reads the journal and settles nothing. The name is returned unchecked, which is enough for
// ArchiveShelf, as it only compares it with names that passed IsArchiveName; the question mark can
// equal none of those.
QString PendingArchive(const QString &dataFolder)
{
    const QString journal = journalFile(dataFolder);
    if (!QFileInfo::exists(journal))
        return {};
    const std::optional<QByteArray> read = Kolvo::ReadBoundedFile(journal, 4096);
    // A journal that cannot be read names nothing that could be trusted either way.
    return read ? QString::fromUtf8(*read).trimmed() : u"?"_s;
}

} // namespace PrescriptionArchive
