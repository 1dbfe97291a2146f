// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QFile>
#include <cerrno>
#include <sched.h>
#include <sys/mount.h>

// A small tmpfs of the test's own, for a disk that fills up or a file system that is read-only
// even for root. Mounted over a folder the test made (unique, so tests may run side by side) and
// always unmounted again, also when the test fails half-way.
class ScratchMount
{
public:
    // Mounts made after this are seen by this process alone and vanish with it, even when it is
    // killed; without the right to do so they are still unmounted by each ScratchMount.
    static void keepMountsPrivate()
    {
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    }

    ScratchMount(const QString &folder, qint64 bytes)
        : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            == 0) {
            m_mounted = true;
        } else {
            m_error = qt_error_string(errno);
        }
    }
    ~ScratchMount()
    {
        // Detached: a file still open (a failed test's) does not keep the mount alive.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool mounted() const { return m_mounted; }
    // Why the mount failed (no root, no right to mount).
    const QString &error() const { return m_error; }

    bool makeReadOnly()
    {
        if (::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            return true;
        m_error = qt_error_string(errno);
        return false;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};
#endif
