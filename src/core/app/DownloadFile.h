// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <functional>
#include <optional>

namespace Kolvo {

// Why a download gave nothing usable, for the user to tell a network fault from a refused file.
struct DownloadTrouble
{
    enum class Kind {
        None,
        NoConnection, // no answer, or the connection broke
        ServerError, // the server answered with an error status or an error page
        TooLarge, // more than the limit was announced or sent
        RedirectRefused, // a redirect to an address that is neither HTTPS nor this machine
        NotWritten, // the file could not be written (a full disk, say)
        Cancelled,
    };
    Kind kind = Kind::None;
    int httpStatus = 0; // the server's status, for ServerError
    QString detail; // the network's own words, or the system's reason for the file
    QString path; // the file that could not be written
};

// Told the bytes received so far and the whole length (-1 while unknown) as a download goes;
// answers false to cancel it.
using DownloadProgress = std::function<bool(qint64 received, qint64 total)>;

// DownloadFile's answer when the server sent a short HTML page instead of the file.
inline constexpr qint64 DownloadHtmlPage = -1990;
// DownloadFile's answer when the progress callback cancelled; the target file is gone.
inline constexpr qint64 DownloadCancelled = -2;
// DownloadFile's answer when the server announced or sent more than the limit; the target file
// is gone.
inline constexpr qint64 DownloadTooLarge = -3;
// DownloadFile's answer when the server redirected to an address that is neither HTTPS nor this
// machine over HTTP; the target file is gone.
inline constexpr qint64 DownloadRedirectRefused = -4;

// Downloads the URL into the target file, always from the server (no cache), with up to six
// attempts while an attempt yields at most 1000 bytes. The bytes go to the disk as they arrive,
// through the one file writer, and become the target only when the whole answer came; a body
// longer than maxBytes (by its announced length or by the bytes received) is refused at once.
// A redirect is followed only to HTTPS or to this machine. Returns the length of the file the
// last attempt wrote (0 when it wrote none), DownloadHtmlPage when the server answered with a
// short HTML page (the file is removed and nothing is tried again), DownloadTooLarge,
// DownloadRedirectRefused or DownloadCancelled. Window events keep running meanwhile.
// `trouble`, when given, says why the last attempt failed.
qint64 DownloadFile(const QString &target, const QUrl &url, const DownloadProgress &progress,
                    qint64 maxBytes, DownloadTrouble *trouble = nullptr);

// A small file (a signature, a manifest) whole into memory, with the same attempts, redirect
// rule and limit; nothing when every attempt failed, the server answered with an error status,
// the body passed maxBytes, a redirect was refused or the progress cancelled.
std::optional<QByteArray> DownloadBytes(const QUrl &url, const DownloadProgress &progress,
                                        qint64 maxBytes, DownloadTrouble *trouble = nullptr);

// The file's length in MB (bytes / 1024 / 1024) rounded to two decimals, halves to the even
// neighbour; 0 when the file does not exist.
float FileSizeMB(QStringView path);

} // namespace Kolvo
