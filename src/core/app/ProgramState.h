// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ProgramFolders.h"
#include "core/common/Clock.h"
#include "core/common/Dates.h"

#include <QString>

// Everything the program shares between its screens for the whole run: the folders, the
// program-wide tables, the control panel's switch and the answer values through which modal
// screens hand back their choice. main creates one; each test creates its own over a temporary
// program folder.
class ProgramState
{
public:
    ProgramState(const QString &programFolder, QString programName, const Clock &clock);

    const ProgramFolders folders;
    // The executable's file name without its extension; the backup tree is named after it.
    const QString programName;
    const Clock &clock;
    // Where the daily backup tree starts: the program's drive root on Windows, the user's home
    // folder elsewhere (a file system's root is not writable there).
    QString backupRoot;

    // Set by the control panel, read by the lab screen; never stored.
    bool LabCaptionsEditable = false;

    // Answers of the modal screens; each screen sets its own when it opens.
    QString ReturnText;
    int SelectedDrug = 0;
    QString ChosenDose;
    Kolvo::DayNumber ChosenDate = 0.0;
};
