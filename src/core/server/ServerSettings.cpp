// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/server/ServerSettings.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Loads, checks and stores the values for reaching the clinic's database server. Read takes them
// from the program settings without judging them, fault returns the first problem it finds, and
// write stores them unchecked, so fault has to be asked before a connection is tried. The sslmode
// names listed here are the ones fault accepts.
QStringList ServerSettings::SslModes()
{
    return {u"disable"_s, u"allow"_s, u"prefer"_s, u"require"_s, u"verify-ca"_s, u"verify-full"_s};
}

QString ServerSettings::fault() const
{
    // The values become a connection string of the client library; a space, a quote or a
    // backslash in one could add options the user never chose.
    static const QRegularExpression plain(u"^[A-Za-z0-9._:\\-]+$"_s);
    if (!plain.match(host.trimmed()).hasMatch())
        return u"اسم الخادم غير صالح"_s;
    if (port < 1 || port > 65535)
        return u"رقم المنفذ يجب أن يكون بين 1 و 65535"_s;
    if (!plain.match(database).hasMatch())
        return u"اسم قاعدة البيانات غير صالح"_s;
    if (!plain.match(user).hasMatch())
        return u"اسم المستخدم غير صالح"_s;
    if (!SslModes().contains(sslMode))
        return u"طريقة التشفير غير معروفة"_s;
    return {};
}

ServerSettings ServerSettings::Read(const ProgramSettings &settings)
{
    ServerSettings server;
    server.host = settings.value(HostKey).trimmed();
    bool number = false;
    const int port = settings.value(PortKey).toInt(&number);
    // Missing or non-numeric text gives 5432, but a number out of range, such as 70000, is kept
    // for fault to report.
    server.port = number ? port : DefaultPort;
    server.database = settings.value(DatabaseKey).trimmed();
    server.user = settings.value(UserKey).trimmed();
    server.sslMode = settings.value(SslModeKey, server.sslMode).trimmed();
    return server;
}

IoStatus ServerSettings::write(ProgramSettings &settings) const
{
    // Without a host only the host is blanked; the other values stay stored for when a server is
    // set again.
    return settings.setValues({
        {QString::fromUtf16(HostKey), isSet() ? host.trimmed() : QString()},
        {QString::fromUtf16(PortKey), QString::number(port)},
        {QString::fromUtf16(DatabaseKey), database.trimmed()},
        {QString::fromUtf16(UserKey), user.trimmed()},
        {QString::fromUtf16(SslModeKey), sslMode},
    });
}
