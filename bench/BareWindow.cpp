// SPDX-License-Identifier: LicenseRef-Proprietary
// The yardstick of the whole-process start-up: an empty main window, nothing else, timed to its
// first paint exactly as the program times its own (QUORVEL_STARTUP_TIMES).
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <sys/resource.h>

namespace {
// On Linux the steady clock counts from a point that all processes share until the next boot, so a
// reading taken here can be subtracted from one taken by the process that launched this one.
qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

int main(int argc, char *argv[])
{
    // Taken before the application object is built, so that its construction counts in the
    // measured span.
    const qint64 began = now();
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(900, 600);
    struct Painted : QObject
    {
        qint64 began = 0;
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Later paints pass by, so the report is written once, for the first.
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                // The filter sees the event before the window handles it. The zero timer fires
                // only once control is back in the event loop, so the second reading includes the
                // paint itself.
                QTimer::singleShot(0, this, [this] {
                    QByteArray lines = "main " + QByteArray::number(began) + "\npainted "
                        + QByteArray::number(now()) + '\n';
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    // User and system time together, in ms: 0 s 120000 us and 0 s 30000 us give
                    // 150.0.
                    lines += "cpu-ms "
                        + QByteArray::number((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                                                 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)
                                                     / 1e3,
                                             'f', 1)
                        + "\npage-faults "
                        + QByteArray::number(qint64(usage.ru_minflt + usage.ru_majflt)) + '\n';
                    QFile status(QStringLiteral("/proc/self/status"));
                    if (status.open(QIODevice::ReadOnly)) {
                        for (const QByteArray &line : status.readAll().split('\n')) {
                            // Drops the six-character label and the padding, then keeps the number
                            // before the unit.
                            if (line.startsWith("VmHWM:"))
                                lines += "peak-kb " + line.mid(6).trimmed().split(' ').value(0)
                                    + '\n';
                        }
                    }
                    // Whole or not at all: the benchmark reads it as soon as the name exists.
                    const QString name = qEnvironmentVariable("QUORVEL_STARTUP_TIMES");
                    QFile file(name + QStringLiteral(".part"));
                    if (file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size()) {
                        file.close();
                        // QFile::rename does not overwrite, so the final name must not exist
                        // beforehand.
                        file.rename(name);
                    }
                });
            }
            return false;
        }
    } painted;
    painted.began = began;
    window.installEventFilter(&painted);
    window.show();
    // Nothing quits after the report: the loop runs until the window is closed or the process is
    // ended from outside.
    return app.exec();
}
