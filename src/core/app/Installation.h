// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QString>

// Where this copy of the program keeps its data, and how it was installed.
//
// A portable copy is one folder: the executable with its data beside it, and it may update
// itself. A packaged copy runs read-only from the system's program folder; its launcher hands
// over the clinic's own program folder (by default ~/Quorvel) in QUORVEL_PROGRAM_FOLDER, and
// updates come through the system's package manager.
struct Installation
{
    QString programFolder;
    bool packaged = false;

    static constexpr const char *FolderVariable = "QUORVEL_PROGRAM_FOLDER";

    // The installation of an executable in executableFolder, with the launcher's folder (empty
    // when the program was started directly).
    static Installation Locate(const QString &executableFolder, const QString &launcherFolder);
    // The same, reading the launcher's folder from the environment.
    static Installation Current(const QString &executableFolder);

    // On a packaged copy's first start the launcher has just made an empty program folder; a
    // clinic coming from an older installation points it at its existing folder instead. The
    // new folder, still exactly as the launcher made it, gives way to a link to the earlier
    // one, whose data is never touched (only missing data folders are made). Refused when the
    // earlier folder holds no Files/DBI or the new one already holds anything.
    static IoStatus AdoptEarlierFolder(const QString &newFolder, const QString &earlierFolder);
};
