// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>

// A full disk that works as root: while a FileSizeLimit lives, no file of this process may grow
// past the limit. A write across it stores what fits and then fails with "File too large", as a
// write on a full disk stores what fits and then fails; a file already past the limit cannot grow.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 limit)
    {
        // Without this the process would be killed instead of the write failing.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        const rlimit limited{rlim_t(limit), m_saved.rlim_max};
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }
    // The reason the system gives for a write past the limit.
    static QString reason() { return qt_error_string(EFBIG); }

private:
    rlimit m_saved{};
    bool m_active = false;
};
#endif
