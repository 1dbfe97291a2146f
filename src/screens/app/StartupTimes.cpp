// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/StartupTimes.h"

#include "core/common/FileWriter.h"
#include "screens/common/WidgetHelpers.h"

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

// Takes the main window's first paint, then presses the steps in turn, each once the window the
// one before opened has painted. A window's first paint is seen as Kolvo::AfterFirstPaint sees it:
// a zero timer after its first paint event, once Qt has handed the whole window over.
class ScreenTimes final : public QObject
{
public:
    ScreenTimes(QWidget *main, QString file, qint64 mainBegan, QStringList steps)
        : QObject(main)
        , m_file(std::move(file))
        , m_steps(std::move(steps))
    {
        m_lines = "main " + QByteArray::number(mainBegan) + '\n';
        Kolvo::AfterFirstPaint(main, [this] {
            m_lines
                += "painted " + QByteArray::number(StartupTimes::Now()) + '\n' + processorLines();
            next();
        });
    }

protected:
    // The first paint of a window that was not open before the press.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (m_openBefore.contains(window))
            return false;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
            if (m_steps.isEmpty()) {
                m_lines += "opened " + QByteArray::number(StartupTimes::Now()) + '\n';
                if (window)
                    m_lines += "screen " + QByteArray(window->metaObject()->className()) + '\n';
            }
            next();
        });
        return false;
    }

private:
    void next()
    {
        if (m_steps.isEmpty()) {
            finish();
            return;
        }
        // The press comes from the event loop, as a click does: a modal screen it opens runs its
        // own loop inside press(), and the filter goes on seeing its paints.
        QTimer::singleShot(0, this, [this] {
            const QString name = m_steps.takeFirst();
            m_openBefore.clear();
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    m_openBefore.append(window);
            }
            qApp->installEventFilter(this);
            if (m_steps.isEmpty())
                m_lines += "pressed " + QByteArray::number(StartupTimes::Now()) + '\n';
            if (!press(name)) {
                qApp->removeEventFilter(this);
                qWarning("No command or button named %s", qPrintable(name));
                finish();
            }
        });
    }

    void finish()
    {
        m_lines += "peak-kb " + QByteArray::number(peakKilobytes()) + '\n';
        // The benchmark reads the file; without it, it reports the run as failed.
        if (const IoStatus written = Kolvo::ReplaceFile(m_file, m_lines); !written)
            qWarning("%s", qPrintable(written.reason()));
    }

    QString m_file;
    QStringList m_steps;
    QList<QWidget *> m_openBefore; // compared only, never used: a window may close meanwhile
    QByteArray m_lines;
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
    new ScreenTimes(window, file, mainBegan,
                    qEnvironmentVariable("QUORVEL_OPEN_SCREEN").split(u'/', Qt::SkipEmptyParts));
}
