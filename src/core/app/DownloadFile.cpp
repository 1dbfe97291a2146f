// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/DownloadFile.h"

#include "core/app/UpdateSource.h"
#include "core/common/FileWriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cfenv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Kolvo {

namespace {

// Fetches an address into a file or into memory, with limits on size, redirects and silence. One
// function runs a single request in a nested event loop and hands each piece of the body to a
// sink; the two public downloads differ in the sink they pass and in what they try again. A
// request ends by itself or because a handler stopped it, and the outcome goes into an Attempt,
// from which the DownloadTrouble is made. For a file, the old target is removed first and the new
// one is committed only after the answer has been judged.
constexpr int MaxAttempts = 6;
constexpr qint64 EnoughBytes = 1000;
constexpr qint64 HtmlPageLimit = 50000;
// A server that stops sending for this long has failed the attempt.
constexpr int StallTimeoutMs = 30000;
constexpr int ProgressPollMs = 100;
// Each hop is checked; a chain longer than this is no update server's.
constexpr int MaxRedirects = 5;
// What Qt holds unread for us at most; the rest waits in the network.
constexpr qint64 ReadBufferBytes = 1 << 20;

// Takes each piece of the body as it arrives; false when it cannot keep it.
using Sink = std::function<bool(QByteArrayView)>;

struct Attempt
{
    enum class Result {
        Received,
        HttpError,
        NetworkError,
        Cancelled,
        TooLarge,
        RedirectRefused,
        NotKept
    };
    Result result = Result::NetworkError;
    // The body's first bytes, enough to tell an HTML page.
    QByteArray head;
    // Counted for this attempt alone, so the progress starts again from 0 when a download is
    // retried.
    qint64 received = 0;
    int httpStatus = 0;
    QString networkError;
};

// Leaves the path empty, since an Attempt knows nothing of files: downloadOnceInto replaces the
// whole trouble when its writer failed.
DownloadTrouble troubleOf(const Attempt &attempt)
{
    DownloadTrouble trouble;
    trouble.httpStatus = attempt.httpStatus;
    switch (attempt.result) {
    case Attempt::Result::Received:
        break;
    case Attempt::Result::HttpError:
        trouble.kind = DownloadTrouble::Kind::ServerError;
        break;
    case Attempt::Result::NetworkError:
        trouble.kind = DownloadTrouble::Kind::NoConnection;
        trouble.detail = attempt.networkError;
        break;
    case Attempt::Result::Cancelled:
        trouble.kind = DownloadTrouble::Kind::Cancelled;
        break;
    case Attempt::Result::TooLarge:
        trouble.kind = DownloadTrouble::Kind::TooLarge;
        break;
    case Attempt::Result::RedirectRefused:
        trouble.kind = DownloadTrouble::Kind::RedirectRefused;
        break;
    case Attempt::Result::NotKept:
        trouble.kind = DownloadTrouble::Kind::NotWritten;
        break;
    }
    return trouble;
}

Attempt downloadOnce(const QUrl &url, const DownloadProgress &progress, qint64 maxBytes,
                     const Sink &sink)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, u"Quorvel-Update/1"_s);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    // A compressed body would be inflated in memory before any limit could look at it.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(StallTimeoutMs);
    // Every hop is judged by the rule the first address passed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);

    Attempt attempt;
    // Set once a handler ends the request. It outranks the reply's own error, because an abort of
    // ours also shows there as an error.
    std::optional<Attempt::Result> stopped;
    QNetworkReply *reply = manager.get(request);
    reply->setReadBufferSize(ReadBufferBytes);
    QEventLoop loop;
    // The first reason wins. It is recorded before abort(), which emits finished() at once and so
    // may bring other handlers back in here.
    auto stop = [&](Attempt::Result why) {
        if (stopped)
            return;
        stopped = why;
        reply->abort();
    };
    auto total = [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? length.toLongLong() : qint64(-1);
    };
    // A finished reply is not asked about: a cancel at that moment would turn a whole answer into
    // a cancelled one.
    auto report = [&] {
        if (!progress || stopped || reply->isFinished())
            return;
        if (!progress(attempt.received, total()))
            stop(Attempt::Result::Cancelled);
    };
    // The limit is tested before the piece is counted or kept, so the sink never gets more than
    // maxBytes in all; a body of exactly maxBytes passes. The head stops at HtmlPageLimit: with
    // 49000 bytes in it and a piece of 4000, only 1000 are added.
    auto take = [&] {
        while (!stopped && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(qMin(reply->bytesAvailable(), ReadBufferBytes));
            if (chunk.isEmpty())
                break;
            if (attempt.received + chunk.size() > maxBytes) {
                stop(Attempt::Result::TooLarge);
                return;
            }
            attempt.received += chunk.size();
            if (attempt.head.size() < HtmlPageLimit)
                attempt.head
                    += chunk.first(qMin(chunk.size(), HtmlPageLimit - attempt.head.size()));
            if (!sink(chunk)) {
                stop(Attempt::Result::NotKept);
                return;
            }
        }
    };
    // Under this policy the reply waits at each redirect until redirectAllowed is emitted. A
    // relative target is resolved against the address that sent it, so the check sees a full
    // address.
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        if (UpdateSource::isSafeAddress(reply->url().resolved(target)))
            emit reply->redirectAllowed();
        else
            stop(Attempt::Result::RedirectRefused);
    });
    // Refused on the announced length alone, before a byte of the body is taken.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // An unknown length is -1 and passes here; take() then holds the body to the limit as it
        // arrives.
        if (total() > maxBytes)
            stop(Attempt::Result::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        take();
        report();
    });
    // Asked also while nothing arrives, so that a cancel takes effect on a silent server.
    QTimer poll;
    poll.setInterval(ProgressPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, report);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished will not emit finished() again, and the loop would wait for
    // it without end.
    if (!reply->isFinished()) {
        poll.start();
        loop.exec();
    }
    // Picks up what was still unread when the reply finished. This can itself stop the attempt, so
    // it comes before the result is chosen.
    if (!stopped)
        take();
    attempt.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stopped) {
        attempt.result = *stopped;
    } else {
        // The status goes first because Qt reports a 404 or a 500 as a reply error too, and
        // DownloadBytes retries network errors but not error statuses. A stall timeout leaves
        // `stopped` empty, so after a status of 200 it counts as a network error.
        if (attempt.httpStatus >= 400)
            attempt.result = Attempt::Result::HttpError;
        else if (reply->error() != QNetworkReply::NoError)
            attempt.result = Attempt::Result::NetworkError;
        else
            attempt.result = Attempt::Result::Received;
        attempt.networkError = reply->errorString();
    }
    delete reply;
    return attempt;
}

// Below the limit the head is the whole body, so the search misses no part of it. A program of
// 50000 bytes or more is not taken for a page even if it contains the tag.
bool isHtmlPage(const Attempt &attempt)
{
    return attempt.received < HtmlPageLimit && attempt.head.contains("<body>");
}

qint64 downloadOnceInto(const QString &target, const QUrl &url, const DownloadProgress &progress,
                        qint64 maxBytes, DownloadTrouble &trouble)
{
    QFile::remove(target);
    FileWriter writer(target);
    IoStatus written = writer.open();
    // Reads `written` by reference, so it reports whichever of open, write or commit failed last.
    // It returns 0, as a failed request does; only the kind in `trouble` tells the two apart.
    const auto notWritten = [&trouble, &written] {
        trouble = {};
        trouble.kind = DownloadTrouble::Kind::NotWritten;
        trouble.path = written.path();
        trouble.detail = written.reason();
        return qint64(0);
    };
    if (!written)
        return notWritten();
    const Attempt attempt = downloadOnce(url, progress, maxBytes, [&](QByteArrayView chunk) {
        written = writer.write(chunk);
        return written.ok();
    });
    trouble = troubleOf(attempt);
    if (attempt.result == Attempt::Result::NotKept)
        return notWritten();
    switch (attempt.result) {
    case Attempt::Result::Cancelled:
        return DownloadCancelled;
    case Attempt::Result::TooLarge:
        return DownloadTooLarge;
    case Attempt::Result::RedirectRefused:
        return DownloadRedirectRefused;
    case Attempt::Result::NetworkError:
    case Attempt::Result::NotKept:
        return 0;
    case Attempt::Result::HttpError:
        // The server's error page says what went wrong; it is never a program.
        return isHtmlPage(attempt) ? DownloadHtmlPage : 0;
    case Attempt::Result::Received:
        break;
    }
    // A page can also come with a success status. The kind is set here because troubleOf saw a
    // received answer and left it at None. Returning before commit keeps the page from becoming
    // the target.
    if (isHtmlPage(attempt)) {
        trouble.kind = DownloadTrouble::Kind::ServerError;
        return DownloadHtmlPage;
    }
    if (written = writer.commit(); !written)
        return notWritten();
    return QFileInfo(target).size();
}

} // namespace

// A file of 1000 bytes is fetched again and one of 1001 ends the loop, so a file that really is
// small is fetched six times and the last copy stays. The special answers are negative and fall
// outside the range; an unwritable file gives 0 and needs the test of its kind.
qint64 DownloadFile(const QString &target, const QUrl &url, const DownloadProgress &progress,
                    qint64 maxBytes, DownloadTrouble *trouble)
{
    qint64 result = 0;
    int attempts = 0;
    DownloadTrouble last;
    // Only a short or failed answer is tried again; a page, a refusal, a cancel or a file that
    // cannot be written is final.
    do {
        result = downloadOnceInto(target, url, progress, maxBytes, last);
        ++attempts;
        QCoreApplication::processEvents();
    } while (result >= 0 && result <= EnoughBytes && attempts < MaxAttempts
             && last.kind != DownloadTrouble::Kind::NotWritten);
    if (trouble)
        *trouble = last;
    return result;
}

std::optional<QByteArray> DownloadBytes(const QUrl &url, const DownloadProgress &progress,
                                        qint64 maxBytes, DownloadTrouble *trouble)
{
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        // New for each attempt, so the part received before a broken connection is not joined to
        // the next answer.
        QByteArray body;
        Attempt answer = downloadOnce(url, progress, maxBytes, [&body](QByteArrayView chunk) {
            body += chunk;
            return true;
        });
        QCoreApplication::processEvents();
        if (trouble)
            *trouble = troubleOf(answer);
        // Unlike DownloadFile, an error status is final here, and a short or empty body is
        // accepted at the first attempt.
        switch (answer.result) {
        case Attempt::Result::Received:
            return body;
        case Attempt::Result::NetworkError:
        case Attempt::Result::NotKept:
            continue;
        case Attempt::Result::HttpError:
        case Attempt::Result::Cancelled:
        case Attempt::Result::TooLarge:
        case Attempt::Result::RedirectRefused:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

float FileSizeMB(QStringView path)
{
    const QFileInfo info(path.toString());
    if (!info.isFile())
        return 0.0F;
    const double megabytes = static_cast<double>(info.size()) / 1024.0 / 1024.0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(megabytes * 100.0) / 100.0;
    std::fesetround(previous);
    return static_cast<float>(rounded);
}

} // namespace Kolvo
