// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QString>
#include <QStringList>
#include <utility>

// What a clinic chooses once and keeps between runs, in the program folder's Quorvel.ini: one
// "name=value" line each. Lines this version does not know are kept as they are, so that a
// later version's choices survive a save by this one.
class ProgramSettings
{
public:
    static constexpr char16_t FileName[] = u"Quorvel.ini";
    // The prescription screen's warnings about an ingredient given twice: on unless turned off.
    static constexpr char16_t DuplicateTherapyChecks[] = u"DuplicateTherapyChecks";

    explicit ProgramSettings(QString path);

    const QString &path() const { return m_path; }
    // Reads the file; a missing file is no settings at all. On failure every setting keeps its
    // default and the status says why.
    IoStatus load();
    // The value, or fallback when the file does not set it.
    QString value(QStringView name, const QString &fallback = {}) const;
    // "1" or "0"; anything else is the fallback.
    bool flag(QStringView name, bool fallback) const;
    // Sets the value and writes the whole file; on failure the setting and the file stay as they
    // were.
    IoStatus setValue(QStringView name, const QString &value);
    // Sets every value in one write of the file: all of them or, on failure, none.
    IoStatus setValues(const QList<std::pair<QString, QString>> &values);
    IoStatus setFlag(QStringView name, bool on);

private:
    qsizetype find(QStringView name) const;

    QString m_path;
    QStringList m_lines;
};
