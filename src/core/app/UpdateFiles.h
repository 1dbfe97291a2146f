// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QVersionNumber>
#include <optional>

// The files of the program update in the program folder, and the careful ways of handling
// them: only bytes whose signature verifies are ever written as an executable, and only regular
// files of a bounded size are ever read, so that a link to a device, a pipe or a huge file
// planted under an update name cannot stop a start.
namespace UpdateFiles {

// The downloaded new version and the copy of it that puts it in place.
inline constexpr char16_t NewName[] = u"new";
inline constexpr char16_t RenoName[] = u"reno";
// Beside an executable, its detached signature.
inline constexpr char16_t SignatureSuffix[] = u".sig";
// Beside an executable, its signed manifest (ReleaseManifest). In the program folder it is
// "new.manifest" on every system: Windows would read "new.exe.manifest" as the executable's own
// application manifest.
inline constexpr char16_t ManifestSuffix[] = u".manifest";

// A detached signature is 64 bytes; anything past this is no signature.
inline constexpr qint64 SignatureLimit = 4096;

// The largest new executable taken while no signed manifest states its size: a few times the
// running program, and never less than a floor that any real build stays under.
qint64 executableLimit(qint64 runningSize);

// The executable's file name on this platform: the name itself on Linux, with ".exe" on Windows.
QString executableFileName(const QString &name);

// The downloaded new version's files in the program folder (ending with "/").
struct NewFiles
{
    QString executable;
    QString signature;
    QString manifest;

    static NewFiles in(const QString &programFolder);
    // Removes the three; true when the executable is gone afterwards.
    bool remove() const;
};

// The bytes of a regular file (not a link, a folder, a device or a pipe) of at most limit bytes;
// nothing otherwise or when it cannot be read. The type and the size are looked at before a byte
// is read.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit);
// True when nothing at all is at the path, not even a dangling link.
bool isAbsent(const QString &path);

// The file's bytes when its signature beside it (path + ".sig") verifies against the key;
// nothing when either file is no regular file, is larger than its limit, or the signature does
// not verify.
std::optional<QByteArray> readVerified(const QString &path, const QByteArray &publicKey,
                                       qint64 limit);

// A new version checked against its signed manifest.
struct CheckedRelease
{
    // The executable's bytes, when the manifest verified and describes exactly them.
    std::optional<QByteArray> bytes;
    // The manifest's version, when the manifest verified.
    QVersionNumber version;
    // When it failed: the file at fault, and whether that file could not be read safely (no
    // regular file, or too large) rather than failing its signature or hash.
    QString file;
    bool unreadable = false;
};
// The executable checked against the manifest: its signature, then the executable's size (never
// more than limit) and its SHA-256.
CheckedRelease readRelease(const QString &executable, const QString &manifest,
                           const QByteArray &publicKey, qint64 limit);

// Replaces the file with the bytes in one step (a half-written executable never exists under
// its name) and makes it executable.
bool writeExecutable(const QString &path, const QByteArray &bytes);
// Lets owner, group and others run the file (on Linux; nothing to do on Windows).
bool makeExecutable(const QString &path);
// True when the file is gone afterwards. A link is removed, never followed; an empty folder is
// removed, a folder with anything in it is left. On Windows an executable stays locked for a
// moment after its process ended, so the removal is tried a few times there.
bool removeFile(const QString &path);

} // namespace UpdateFiles
