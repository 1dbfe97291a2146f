// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Files and folders. Paths may be written with "\" or "/" on every system; both separate
// folders. Text files are code page 1256 with CR LF line ends.
namespace Kolvo {

// "\" becomes "/", so that a path built the way the clinic's files name them works everywhere.
QString NormalisePath(QStringView path);

// A normal file (not hidden, not a folder) matches the cleaned path; "*" and "?" in the last
// part match as the file system's own wildcards do. Any error gives false.
bool FileExists(QStringView path);
// False for empty text; otherwise true when the folder exists. A relative path starts from the
// current folder.
bool FolderExists(QStringView path);
// Creates the folder (one level) when it does not exist yet. True when it was created; false when
// it already existed or could not be created, in which case status (when given) tells why.
bool EnsureFolder(QStringView path, IoStatus *status = nullptr);

// The whole file, each byte one character of code page 1256, CR LF kept; empty text when the file
// does not exist. A file that exists but cannot be read sets status.
QString ReadTextFile(QStringView path, IoStatus *status = nullptr);
// Creates or truncates the file and writes the text followed by CR LF.
IoStatus WriteTextFile(QStringView path, QStringView text);
// The file's lines without their line ends (CR LF, LF or a lone CR each end one line).
std::optional<QStringList> ReadLines(QStringView path, IoStatus *status = nullptr);
// Creates or truncates the file and writes every non-empty entry as one line.
IoStatus WriteLines(QStringView path, const QStringList &lines);

// Copies the file, replacing the target; false on any error.
bool TryCopyFile(QStringView source, QStringView target);
// Makes the file writable and deletes it; false on any error.
bool DeleteFileForce(QStringView path);
// Deletes the file and ignores every error.
void DeleteFileQuiet(QStringView path);

// The user's desktop folder, ending with a separator (USERPROFILE\Desktop\ on Windows).
QString DesktopFolder();

} // namespace Kolvo
