// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// quorvel-data: reads a program folder's record files, never writes them.
//   quorvel-data export drugs|prescriptions|patients|doctors [--json] [--program-folder DIR]
//   quorvel-data check [--program-folder DIR]
//   quorvel-data --help | --version (the version is QCoreApplication::applicationVersion)
// Returns the exit status: 0 done (check: nothing damaged), 1 damage found, 2 usage or file error.
int RunDataTool(const QStringList &arguments, const QString &defaultProgramFolder, QTextStream &out,
                QTextStream &err);
