// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/FolderCopy.h"
#include "core/common/IoStatus.h"

#include <QString>
#include <functional>

class ProgramState;

// Bringing a backup's data back in place of the program folder's Files. The backup's Files is
// first copied whole into a staging folder beside it, <program folder>/Files.restore/Files; a
// journal written there then says that the staged copy is complete; the program's Files is renamed
// to Files.restore/OldFiles and the staged copy renamed to Files; the journal goes, then the
// staging folder. A rename moves a whole folder at once, so the program folder holds either its
// old Files or the new one whenever it is stopped; a start that finds a journal completes the
// swap (CompleteInterrupted), and one that finds no journal drops the staging folder.
namespace Restore {

// The copy of the program folder's Files taken before a restore, into
// <tree>/BeforeRestore/<yyMMdd.HHmmss>/<program folder>/ ("-2", "-3"... after the moment when a
// copy of that second is already there). Never into this hour's Daily folder: the backup being
// restored may be that very folder, which a backup would overwrite.
FolderCopy BeforeRestoreCopy(const ProgramState &state);

// <program folder>/Files.restore/, beside Files.
QString StagingFolder(const QString &programFolder);

// Clears the way for a new staging copy: a staging folder left by an attempt that never completed
// is removed. Refused while the journal of an interrupted swap is there: only the start-up may
// complete it.
IoStatus PrepareStaging(const QString &programFolder);
// The copy of the backup's Files (backupFolder: the copy of the program folder in the tree) into
// the staging folder.
FolderCopy StagingCopy(const QString &programFolder, const QString &backupFolder);
// Removes the staging folder after a staging copy that did not complete.
void DropStaging(const QString &programFolder);

// The steps of the swap, each reached once the one before it is on the disk.
enum class Step { Staged, JournalWritten, OldFilesAside, NewFilesIn, JournalRemoved };
// Asked at each step; false stops the swap there, as a power cut would (for tests).
using GoOn = std::function<bool(Step reached)>;

// Puts the complete staged copy in place of the program's Files. On a failure the program's own
// Files is put back and the staging folder dropped; only when even that fails is the journal
// left, for the next start to complete.
IoStatus SwapStaged(const QString &programFolder, const GoOn &goOn = {});

// True while the journal of a swap that did not complete is there: the program folder may lack
// its Files until the next start completes the swap.
bool Interrupted(const QString &programFolder);

// The staging copy and the swap together, for callers that show no progress.
IoStatus ReplaceFiles(const QString &programFolder, const QString &backupFolder,
                      const FolderCopy::Progress &progress = {}, const GoOn &goOn = {});

struct Recovery
{
    enum class Outcome {
        Nothing, // no restore was interrupted
        StagingDropped, // a staging copy had not completed: Files is the old one, untouched
        Completed, // the swap was completed: Files is the restored backup's
        Failed, // the folders are not as any step leaves them, or a rename failed: left as found
    };
    Outcome outcome = Outcome::Nothing;
    IoStatus failure;
};
// Completes a restore that was stopped at any step. Called at start-up under the single-copy lock
// before the data folder is looked at.
Recovery CompleteInterrupted(const QString &programFolder);

} // namespace Restore
