// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/UpdateSource.h"

#include "UpdateBuildSettings.h"
#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateFiles.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace {
QUrl beside(const QUrl &url, const QString &suffix)
{
    QUrl address = url;
    address.setPath(url.path() + suffix);
    return address;
}
} // namespace

QUrl UpdateSource::signatureUrl() const
{
    return beside(url, QString::fromUtf16(UpdateFiles::SignatureSuffix));
}

QUrl UpdateSource::manifestUrl() const
{
    return beside(url, QString::fromUtf16(UpdateFiles::ManifestSuffix));
}

bool UpdateSource::isUsable() const
{
    return publicKey.size() == ReleaseSignature::PublicKeyBytes && isSafeAddress(url);
}

bool UpdateSource::isSafeAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    if (url.scheme() != u"http"_s)
        return false;
    const QString host = url.host();
    // QHostAddress only parses a literal address and looks no name up, so a host name other than
    // localhost gives a null address, which is not loopback.
    return host == u"localhost"_s || QHostAddress(host).isLoopback();
}

QUrl UpdateSource::executableUrl(const QString &server)
{
    QString base = server.trimmed();
    // Trailing slashes go first, since the path added below brings its own.
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + u"/900/"_s + UpdateFiles::executableFileName(u"quorvel"_s));
}

UpdateSource UpdateSource::builtIn()
{
    UpdateSource source;
    QString server = qEnvironmentVariable("QUORVEL_UPDATE_SERVER");
    // A variable holding only spaces counts as unset.
    if (server.trimmed().isEmpty())
        server = QStringLiteral(QUORVEL_UPDATE_SERVER_DEFAULT);
    source.url = executableUrl(server);
    // fromHex reports no error; isUsable turns down a constant that decodes to another length.
    source.publicKey = QByteArray::fromHex(QByteArrayLiteral(QUORVEL_UPDATE_PUBLIC_KEY_HEX));
    return source;
}
