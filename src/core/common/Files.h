// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class QFileDevice;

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

// What a path names, links followed: a link to nothing names nothing.
enum class PathKind { Nothing, RegularFile, Folder, Device, Pipe, Other };
PathKind KindOfPath(QStringView path);

// Ok when the path names a regular file, directly or through links. A folder, a device, a pipe or
// a socket fails, and so does a path that names nothing, each with a reason that says which: a
// data file that is a device reads garbage or never ends, and what is written to it is lost.
IoStatus CheckRegularFile(QStringView path);

// Writes every byte, going on after a short write: a full disk first takes part of a write
// without a reason, and only the next attempt fails with the system's reason.
bool WriteAll(QFileDevice &file, QByteArrayView bytes);

// Ok when the regular file at the path (links followed) holds at most maxBytes: a reader of a file
// that others may put in the folder reads no more than its format can hold, so that a link to
// /dev/zero or a sparse file of gigabytes is refused rather than loaded. The failure says which.
IoStatus CheckReadableFile(QStringView path, qint64 maxBytes);

// Whether a read goes through a link to a regular file. The program's update files are never
// read through one; the clinic's data files may be links.
enum class Links { Follow, Refuse };
// At most maxBytes of a regular file, or nothing with status (when given) saying why. The type
// and the size are checked on the opened file itself, the open never waits for a pipe's writer,
// and the read stops past the limit, so a link to /dev/zero, a pipe, a huge sparse file or a file
// grown since its check is refused, never loaded.
std::optional<QByteArray> ReadBoundedFile(QStringView path, qint64 maxBytes,
                                          IoStatus *status = nullptr, Links links = Links::Follow);

// The whole file, each byte one character of code page 1256, CR LF kept; empty text when the file
// does not exist. A file that exists but cannot be read, is no regular file or holds more than
// maxBytes sets status and gives empty text.
QString ReadTextFile(QStringView path, qint64 maxBytes, IoStatus *status = nullptr);
// Writes the text followed by CR LF as the whole file. Text files are replaced whole: the new
// content goes to a temporary file beside the old one and takes its place only when every byte is
// on the disk, so a failure leaves the old file as it was. A folder or device at the path is
// refused.
IoStatus WriteTextFile(QStringView path, QStringView text);
// The file's lines without their line ends (CR LF, LF or a lone CR each end one line). Only a
// regular file of at most maxBytes is read.
std::optional<QStringList> ReadLines(QStringView path, qint64 maxBytes, IoStatus *status = nullptr);
// Writes every non-empty entry as one line, as the whole file, replaced as WriteTextFile does.
IoStatus WriteLines(QStringView path, const QStringList &lines);
// The lines of a text file's bytes, as ReadLines gives them.
QStringList SplitLines(QByteArrayView bytes);
// A text file's bytes for the non-empty lines, as WriteLines writes them.
QByteArray LinesBytes(const QStringList &lines);

// Copies the file, replacing the target only with a complete copy (written beside it first);
// false on any error, which leaves the target as it was.
bool TryCopyFile(QStringView source, QStringView target);
// Makes the file writable and deletes it; false on any error.
bool DeleteFileForce(QStringView path);
// Deletes the file and ignores every error.
void DeleteFileQuiet(QStringView path);

// The user's desktop folder, ending with a separator (USERPROFILE\Desktop\ on Windows).
QString DesktopFolder();

} // namespace Kolvo
