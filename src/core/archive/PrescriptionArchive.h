// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/store/PrescriptionRecord.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

// Making room in the prescription file: the prescriptions up to a chosen day move, byte for byte
// and in their order, into an archive file of the same record layout in Files/DBI/Archive/, and
// the ones that stay are packed to the front of the prescription file. Older copies of the
// program, and other programs, read both files as ever. Image folders are named by serial number
// and stay where they are.
//
// The two files change together or not at all. Both new files are first written whole under
// staged names and synced; a journal naming them is the point of no return; then each is renamed
// into place and the journal removed. A stop at any moment is settled by Recover at the next
// start: before the journal the staged files are dropped (the state before), after it the renames
// are completed (the state after). No prescription is ever in both files or in neither.
namespace PrescriptionArchive {

// The archives' folder below the data folder.
inline constexpr QLatin1StringView FolderName{"Archive"};
// Files/DBI/Archive/ of a data folder that ends with "/".
QString FolderOf(const QString &dataFolder);
// True for a name this program gives an archive ("Presc-20250104-20250630.vorq", "…-2.vorq"):
// only those are read as archives, and only those are renamed by a recovery.
bool IsArchiveName(const QString &name);

// What an archive up to a day would do to the prescription file as it is on the disk.
struct Plan
{
    QDate through; // the last day archived, whole
    // Record numbers, in their order, of the prescriptions that move and of those that stay.
    std::vector<int> archived;
    std::vector<int> kept;
    QDate first; // the days of the oldest and newest prescriptions archived
    QDate last;
    // "Presc-20250104-20250630.vorq", or with "-2", "-3"... when the folder has that name already.
    QString fileName;
};

// Reads the prescription file and plans the archive of every prescription in use dated on or
// before `through`. A prescription without a readable date stays.
IoStatus MakePlan(const QString &dataFolder, QDate through, Plan &plan);

// The day that keeps the newest half of the prescriptions in use: the latest day on or before
// which at most half of them were written. Invalid when there is no such day (no prescription, or
// more than half written on the oldest day).
QDate DefaultDay(const PrescriptionStore &PrescriptionTable);
// How many prescriptions in use an archive through that day would move.
int CountThrough(const PrescriptionStore &PrescriptionTable, QDate through);

// The steps of an archive, in their order; a test stops the run after any of them, as a power
// cut would.
enum class Step {
    ArchiveStaged,
    PrescriptionsStaged,
    JournalWritten,
    ArchiveInPlace,
    PrescriptionsInPlace,
    Done,
};
// Called after each step; returning false stops the run there, leaving the files as they are.
using StepHook = std::function<bool(Step)>;

struct Outcome
{
    IoStatus status;
    // The archive file's path once it is in place.
    QString archivePath;
    // The prescriptions' new record numbers: newNumber[old] for old 1 to 5000, 0 for one that was
    // archived or was free.
    std::vector<int> newNumber;
    bool stopped = false; // a hook stopped the run
    // The journal was written: whatever failed after it, the archive is made, and Recover at the
    // next start completes it.
    bool committed = false;
};

// Carries out the plan over the files of the data folder. The prescription file must not have
// changed since the plan was made (it is read again and compared). The caller reloads its table
// afterwards, whatever the outcome.
Outcome Run(const QString &dataFolder, const Plan &plan, const StepHook &hook = {});

// Settles an archive that a stop interrupted; called at start-up before the prescription file is
// read. Ok when there was nothing to settle or it was settled.
IoStatus Recover(const QString &dataFolder);

// The archive file that an unsettled journal names, which is not yet an archive; empty when none.
QString PendingArchive(const QString &dataFolder);

} // namespace PrescriptionArchive
