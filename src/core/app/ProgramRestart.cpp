// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ProgramRestart.h"

#include <QCoreApplication>
#include <QProcess>

// Restarts the program, or notes the attempt when a Recorder is registered here. A Recorder
// registers itself when constructed and clears the pointer when destroyed, so only one should live
// at a time.
ProgramRestart::Recorder *ProgramRestart::s_recorder = nullptr;

bool ProgramRestart::start()
{
    const QString program = QCoreApplication::applicationFilePath();
    // The first argument is the program's own name, which startDetached supplies itself.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (s_recorder) {
        s_recorder->starts.append({program, arguments});
        if (s_recorder->atStart)
            s_recorder->atStart();
        return s_recorder->succeeds;
    }
    return QProcess::startDetached(program, arguments);
}

ProgramRestart::Recorder::Recorder()
{
    s_recorder = this;
}

ProgramRestart::Recorder::~Recorder()
{
    s_recorder = nullptr;
}
