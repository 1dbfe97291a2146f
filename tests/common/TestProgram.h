// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ProgramState.h"

#include <QDir>
#include <QTemporaryDir>

// A program folder of its own with its data folder, and the program's state over it.
struct TestProgram
{
    TestProgram()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Clinic/Files/DBI")));
        QDir().mkpath(dir.filePath(QStringLiteral("Clinic/images/pat")));
        state = std::make_unique<ProgramState>(dir.filePath(QStringLiteral("Clinic")),
                                               QStringLiteral("Quorvel"), clock);
        // Backups (and the catalogue copies of imports) go into the test's folder, not the home.
        state->backupRoot = dir.filePath(QStringLiteral("home")) + u'/';
    }

    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(14, 5))};
    std::unique_ptr<ProgramState> state;
};
