// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataTool.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    return RunDataTool(QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath(),
                       out, err);
}
