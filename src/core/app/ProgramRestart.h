// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts the program again as it was started: the same executable with the same arguments, from
// the same working folder, detached, so that it outlives this process. While a Recorder lives,
// the start is recorded instead (tests).
class ProgramRestart
{
public:
    // False when the program could not be started.
    static bool start();

    class Recorder
    {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder &) = delete;
        Recorder &operator=(const Recorder &) = delete;

        struct Start
        {
            QString program;
            QStringList arguments;
        };
        QList<Start> starts;
        // Called at each start, at the moment the program would begin.
        std::function<void()> atStart;
        // What start() answers.
        bool succeeds = true;
    };

private:
    static Recorder *s_recorder;
};
