// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataFiles.h"

#include "core/common/Files.h"

#include <QDir>

using namespace Qt::StringLiterals;

// Other has no words of its own and ends at the general answer after the switch.
std::optional<QString> NotDataFile(const QString &path)
{
    switch (Kolvo::KindOfPath(path)) {
    case Kolvo::PathKind::RegularFile:
        return std::nullopt;
    case Kolvo::PathKind::Nothing:
        return u"no such file"_s;
    case Kolvo::PathKind::Folder:
        return u"is a directory, not a data file"_s;
    case Kolvo::PathKind::Device:
        return u"is a device, not a data file"_s;
    case Kolvo::PathKind::Pipe:
        return u"is a pipe, not a data file"_s;
    case Kolvo::PathKind::Other:
        break;
    }
    return u"is not a regular file"_s;
}

// Both values are filled in by one call to arg, so a path that itself contains %2 is kept as it
// is. Two chained calls would put the problem into the path.
QString FileProblem(const QString &path, const QString &problem)
{
    return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), problem);
}
