// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/DownloadFile.h"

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

constexpr int MaxAttempts = 6;
constexpr qint64 EnoughBytes = 1000;
constexpr qint64 HtmlPageLimit = 50000;
// A server that stops sending for this long has failed the attempt.
constexpr int StallTimeoutMs = 30000;
constexpr int ProgressPollMs = 100;

struct Attempt
{
    enum class Result { Received, HttpError, NetworkError, Cancelled };
    Result result = Result::NetworkError;
    QByteArray body;
};

Attempt downloadOnce(const QUrl &url, const DownloadProgress &progress)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, u"Quorvel-Update/1"_s);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(StallTimeoutMs);

    Attempt attempt;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    auto report = [&] {
        if (!progress || attempt.result == Attempt::Result::Cancelled || reply->isFinished())
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 total = length.isValid() ? length.toLongLong() : -1;
        if (!progress(attempt.body.size(), total)) {
            attempt.result = Attempt::Result::Cancelled;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        attempt.body += reply->readAll();
        report();
    });
    // Asked also while nothing arrives, so that a cancel takes effect on a silent server.
    QTimer poll;
    poll.setInterval(ProgressPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, report);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        poll.start();
        loop.exec();
    }
    if (attempt.result != Attempt::Result::Cancelled) {
        attempt.body += reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400)
            attempt.result = Attempt::Result::HttpError;
        else if (reply->error() != QNetworkReply::NoError)
            attempt.result = Attempt::Result::NetworkError;
        else
            attempt.result = Attempt::Result::Received;
    }
    delete reply;
    return attempt;
}

bool isHtmlPage(const QByteArray &body)
{
    return body.size() < HtmlPageLimit && body.contains("<body>");
}

qint64 downloadOnceInto(const QString &target, const QUrl &url, const DownloadProgress &progress)
{
    QFile::remove(target);
    const Attempt attempt = downloadOnce(url, progress);
    switch (attempt.result) {
    case Attempt::Result::Cancelled:
        return DownloadCancelled;
    case Attempt::Result::NetworkError:
        return 0;
    case Attempt::Result::HttpError:
        // The server's error page says what went wrong; it is never a program.
        return isHtmlPage(attempt.body) ? DownloadHtmlPage : 0;
    case Attempt::Result::Received:
        break;
    }
    if (isHtmlPage(attempt.body))
        return DownloadHtmlPage;
    if (!ReplaceFile(target, attempt.body))
        return 0;
    return QFileInfo(target).size();
}

} // namespace

qint64 DownloadFile(const QString &target, const QUrl &url, const DownloadProgress &progress)
{
    qint64 result = -1;
    int attempts = 0;
    do {
        result = downloadOnceInto(target, url, progress);
        ++attempts;
        QCoreApplication::processEvents();
    } while (result <= EnoughBytes && attempts < MaxAttempts && result != DownloadHtmlPage
             && result != DownloadCancelled);
    return result;
}

std::optional<QByteArray> DownloadBytes(const QUrl &url, const DownloadProgress &progress)
{
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        Attempt answer = downloadOnce(url, progress);
        QCoreApplication::processEvents();
        switch (answer.result) {
        case Attempt::Result::Received:
            return std::move(answer.body);
        case Attempt::Result::NetworkError:
            continue;
        case Attempt::Result::HttpError:
        case Attempt::Result::Cancelled:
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
