// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataTool.h"
#include "UpdateBuildSettings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-data"));
    // The program's own version: the tool reads the files of the program it came with.
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_PROGRAM_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    return RunDataTool(QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath(),
                       out, err);
}
