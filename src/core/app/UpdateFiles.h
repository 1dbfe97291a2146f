// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The files of the program update in the program folder, and the careful ways of handling
// them: only bytes whose signature verifies are ever written as an executable.
namespace UpdateFiles {

// The downloaded new version and the copy of it that puts it in place.
inline constexpr char16_t NewName[] = u"new";
inline constexpr char16_t RenoName[] = u"reno";
// Beside an executable, its detached signature.
inline constexpr char16_t SignatureSuffix[] = u".sig";

// The executable's file name on this platform: the name itself on Linux, with ".exe" on Windows.
QString executableFileName(const QString &name);

// The file's bytes when its signature beside it (path + ".sig") verifies against the key;
// nothing when either file cannot be read or the signature does not verify.
std::optional<QByteArray> readVerified(const QString &path, const QByteArray &publicKey);

// Replaces the file with the bytes in one step (a half-written executable never exists under
// its name) and makes it executable.
bool writeExecutable(const QString &path, const QByteArray &bytes);
// Lets owner, group and others run the file (on Linux; nothing to do on Windows).
bool makeExecutable(const QString &path);
// True when the file is gone afterwards. On Windows an executable stays locked for a moment
// after its process ended, so the removal is tried a few times there.
bool removeFile(const QString &path);

} // namespace UpdateFiles
