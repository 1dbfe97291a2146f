// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ProgramSettings.h"

#include "core/common/Files.h"

#include <QFileInfo>

namespace {
// A settings file is a few short lines; anything bigger is not ours.
constexpr qint64 MaxSettingsBytes = 64 * 1024;
} // namespace

ProgramSettings::ProgramSettings(QString path)
    : m_path(std::move(path))
{ }

IoStatus ProgramSettings::load()
{
    m_lines.clear();
    // exists() follows links and is false for a broken one. The second test sends such a link on
    // to ReadLines instead of letting it pass for a missing file.
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return {};
    IoStatus status;
    std::optional<QStringList> lines = Kolvo::ReadLines(m_path, MaxSettingsBytes, &status);
    m_lines = lines ? *lines : QStringList();
    return status;
}

// The first matching line wins, and case matters. Lines without "=" or with nothing before it are
// passed over; spaces around the name are ignored, so " a = 1" is found as "a".
qsizetype ProgramSettings::find(QStringView name) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && QStringView(line).first(equals).trimmed() == name)
            return i;
    }
    return -1;
}

QString ProgramSettings::value(QStringView name, const QString &fallback) const
{
    const qsizetype i = find(name);
    if (i < 0)
        return fallback;
    const QString &line = m_lines.at(i);
    // Only the first "=" separates, so a value may contain more of them: "a = b=c" gives "b=c".
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

bool ProgramSettings::flag(QStringView name, bool fallback) const
{
    // A missing setting reads as an empty string, which matches neither digit and so ends at the
    // fallback.
    const QString stored = value(name);
    if (stored == u"1")
        return true;
    if (stored == u"0")
        return false;
    return fallback;
}

IoStatus ProgramSettings::setValue(QStringView name, const QString &value)
{
    return setValues({{name.toString(), value}});
}

IoStatus ProgramSettings::setValues(const QList<std::pair<QString, QString>> &values)
{
    // m_lines is edited in place so that find() also sees lines added earlier in this call: a name
    // given twice ends as one line with the later value. The old lines are put back before the
    // write, and the new ones are taken over only once it has succeeded.
    const QStringList kept = m_lines;
    for (const auto &[name, value] : values) {
        const QString line = name + u'=' + value;
        if (const qsizetype i = find(name); i >= 0)
            m_lines[i] = line;
        else
            m_lines.append(line);
    }
    QStringList lines = m_lines;
    m_lines = kept;
    IoStatus status = Kolvo::WriteLines(m_path, lines);
    if (status)
        m_lines = lines;
    return status;
}

IoStatus ProgramSettings::setFlag(QStringView name, bool on)
{
    return setValue(name, on ? QStringLiteral("1") : QStringLiteral("0"));
}
