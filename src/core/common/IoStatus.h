// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

// The outcome of a file operation. A failure carries the file's path and the system's reason,
// so that the screen can tell the user both and keep the unsaved change in memory.
class IoStatus
{
public:
    IoStatus() = default;
    static IoStatus failure(const QString &path, const QString &reason)
    {
        IoStatus status;
        status.m_failed = true;
        status.m_path = path;
        status.m_reason = reason;
        return status;
    }

    // A save refused because another PC saved the same record first: the table already holds that
    // PC's copy, and the user's change is to be made again over it.
    static IoStatus changedElsewhere(const QString &path, const QString &reason)
    {
        IoStatus status = failure(path, reason);
        status.m_changedElsewhere = true;
        return status;
    }

    bool ok() const { return !m_failed; }
    bool isChangedElsewhere() const { return m_changedElsewhere; }
    explicit operator bool() const { return ok(); }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    bool m_failed = false;
    bool m_changedElsewhere = false;
    QString m_path;
    QString m_reason;
};
