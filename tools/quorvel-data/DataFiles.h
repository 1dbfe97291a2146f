// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <optional>

// Why the path is no data file, in the words of the tool's reports; nothing when it is one. The
// test is the program's own (Kolvo::KindOfPath): a link is followed, so that a link to /dev/zero
// counts as the device it reaches.
std::optional<QString> NotDataFile(const QString &path);

// "path: problem", the path as the system writes it.
QString FileProblem(const QString &path, const QString &problem);
