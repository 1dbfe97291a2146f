// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/StartupTimes.h"

#include "core/common/FileWriter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// The most memory the process has held since it began. Linux counts it from the start of the
// program (VmHWM); the rusage figure elsewhere also counts what the starting process held before
// it became this program.
qint64 peakKilobytes()
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
#endif
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return qint64(usage.ru_maxrss);
#endif
    return 0;
}

// The processor time the process has taken so far, in milliseconds, and its page faults: on a
// machine busy with other work, these measure the start where clock time measures the machine.
QByteArray processorLines()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        const double ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        return "cpu-ms " + QByteArray::number(ms, 'f', 1) + "\npage-faults "
            + QByteArray::number(qint64(usage.ru_minflt + usage.ru_majflt)) + '\n';
    }
#endif
    return {};
}

// Presses the command or button of that object name in any open window; false when none has it.
bool press(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *action = window->findChild<QAction *>(name)) {
            action->trigger();
            return true;
        }
        if (auto *button = window->findChild<QAbstractButton *>(name)) {
            button->click();
            return true;
        }
    }
    return false;
}

// Waits for a window's first paint. Qt paints every widget of a window and then flushes the whole
// of it to the window system, so each moment is taken by a zero timer after that paint: the first
// thing the event loop does once the flush is done.
class FirstPaint final : public QObject
{
public:
    FirstPaint(QWidget *main, QString file, qint64 mainBegan, QStringList steps)
        : QObject(main)
        , m_file(std::move(file))
        , m_steps(std::move(steps))
        , m_main(main)
    {
        m_lines = "main " + QByteArray::number(mainBegan) + '\n';
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_waiting || !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        // The main window first; after that, the first window that was not open before the press.
        if (m_mainPainted ? m_known.contains(window) : window != m_main)
            return false;
        m_waiting = false;
        QTimer::singleShot(0, this,
                           [this, window = QPointer<QWidget>(window)] { painted(window); });
        return false;
    }

private:
    void painted(QWidget *window)
    {
        const QByteArray now = QByteArray::number(StartupTimes::Now());
        if (!m_mainPainted) {
            m_mainPainted = true;
            m_lines += "painted " + now + '\n' + processorLines();
        } else if (m_steps.isEmpty()) {
            m_lines += "opened " + now + '\n';
            if (window)
                m_lines += "screen " + QByteArray(window->metaObject()->className()) + '\n';
        }
        if (window)
            m_known.append(window);
        if (m_steps.isEmpty()) {
            finish();
            return;
        }
        // The next press comes from the event loop, as a click does: a modal screen it opens runs
        // its own loop inside press(), and this filter goes on seeing its paints.
        QTimer::singleShot(0, this, [this] {
            const QString name = m_steps.takeFirst();
            if (m_steps.isEmpty())
                m_lines += "pressed " + QByteArray::number(StartupTimes::Now()) + '\n';
            m_waiting = true;
            if (!press(name)) {
                qWarning("No command or button named %s", qPrintable(name));
                finish();
            }
        });
    }

    void finish()
    {
        m_waiting = false;
        qApp->removeEventFilter(this);
        m_lines += "peak-kb " + QByteArray::number(peakKilobytes()) + '\n';
        // The benchmark reads the file; without it, it reports the run as failed.
        if (const IoStatus written = Kolvo::ReplaceFile(m_file, m_lines); !written)
            qWarning("%s", qPrintable(written.reason()));
    }

    QString m_file;
    QStringList m_steps;
    QWidget *m_main;
    QList<QWidget *> m_known;
    QByteArray m_lines;
    bool m_mainPainted = false;
    bool m_waiting = true;
};

} // namespace

qint64 StartupTimes::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StartupTimes::ReportFirstPaint(QWidget *window, qint64 mainBegan)
{
    const QString file = qEnvironmentVariable("QUORVEL_STARTUP_TIMES");
    if (file.isEmpty())
        return;
    new FirstPaint(window, file, mainBegan,
                   qEnvironmentVariable("QUORVEL_OPEN_SCREEN").split(u'/', Qt::SkipEmptyParts));
}
