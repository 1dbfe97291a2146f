// SPDX-License-Identifier: LicenseRef-Proprietary
// The start a clinic sees: the real program started as a new process, from the moment it is
// started to the first paint of its main window (the program times itself, StartupTimes), beside
// an empty Qt main window built in the same folder and timed the same way. Then each screen of
// the full folder, from the press of its command to its first paint, each in a new process.
#include "FullFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Run
{
    double startMs = 0; // process started to main window painted
    double loadMs = 0; // of which before main began: loading the executable and its libraries
    double screenMs = 0; // command pressed to its screen painted
    double peakMb = 0; // at the last paint
    double cpuMs = 0; // processor time to the main window painted
    double faults = 0; // page faults to the main window painted
    QString screen;
};

struct Case
{
    QString label;
    QString program;
    QString steps; // QUORVEL_OPEN_SCREEN
    QString screen; // the class of the screen that must open
};

// One cold start of program; nothing when it did not paint within 30 s.
std::optional<Run> startOnce(const Case &c, const QString &home, QString *why)
{
    const QString times = home + u"/times"_s;
    QFile::remove(times);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QUORVEL_STARTUP_TIMES"_s, times);
    environment.insert(u"HOME"_s, home);
    if (!c.steps.isEmpty())
        environment.insert(u"QUORVEL_OPEN_SCREEN"_s, c.steps);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setProgram(c.program);
    const qint64 started = now();
    process.start();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(times) && waited.elapsed() < 30000
           && process.state() != QProcess::NotRunning)
        QThread::msleep(1);
    process.kill();
    process.waitForFinished();
    // The lock a killed program leaves is taken over at its next start; a clinic's program
    // usually ended well, and so it starts here.
    for (const QString &lock : QDir(QFileInfo(c.program).path()).entryList({u"*.lock*"_s}))
        QFile::remove(QFileInfo(c.program).path() + u'/' + lock);
    QFile file(times);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = u"no times written (the program ended or did not paint)"_s;
        return std::nullopt;
    }
    std::map<QByteArray, QByteArray> values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            values[line.left(space)] = line.mid(space + 1);
    }
    const auto ms = [&](const char *key, qint64 from) {
        return double(values[key].toLongLong() - from) / 1e6;
    };
    Run run;
    run.startMs = ms("painted", started);
    run.loadMs = ms("main", started);
    run.peakMb = values["peak-kb"].toDouble() / 1024.0;
    run.cpuMs = values["cpu-ms"].toDouble();
    run.faults = values["page-faults"].toDouble();
    if (!c.steps.isEmpty()) {
        run.screenMs = ms("opened", values["pressed"].toLongLong());
        run.screen = QString::fromLatin1(values["screen"]);
        if (run.screen != c.screen) {
            *why = u"opened %1 instead of %2"_s.arg(run.screen, c.screen);
            return std::nullopt;
        }
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QString programIn(const QString &folder, const QString &program)
{
    QDir().mkpath(folder + u"/Files/DBI"_s);
    const QString copy = folder + u'/' + QFileInfo(program).fileName();
    QFile::copy(program, copy);
    return copy;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 9;
    const QStringList arguments = application.arguments();
    if (const qsizetype at = arguments.indexOf(u"--runs"_s); at > 0 && at + 1 < arguments.size())
        runs = std::max(1, arguments[at + 1].toInt());

    QTemporaryDir root;
    // Keeps the folders for a look at a start by hand, under a profiler for instance.
    if (arguments.contains(u"--keep"_s)) {
        root.setAutoRemove(false);
        std::fprintf(stderr, "The program folders stay in %s\n", qPrintable(root.path()));
    }
    const QString home = root.path() + u"/home"_s;
    QDir().mkpath(home);
    // The executables are copied alone: the program folder is the executable's, and without the
    // starter catalogue beside it an empty folder starts without its question.
    const QString bare = QStringLiteral(QUORVEL_BARE_WINDOW);
    const QString empty = programIn(root.path() + u"/empty"_s, QStringLiteral(QUORVEL_PROGRAM));
    const QString full = programIn(root.path() + u"/full"_s, QStringLiteral(QUORVEL_PROGRAM));
    // The same with the archives of ten earlier periods, read by the history and the accounts.
    const QString archived
        = programIn(root.path() + u"/archived"_s, QStringLiteral(QUORVEL_PROGRAM));
    if (!FullFolder::Generate(root.path() + u"/full"_s)
        || !FullFolder::Generate(root.path() + u"/archived"_s)
        || !FullFolder::AddArchives(root.path() + u"/archived"_s, QDate(2024, 1, 1))) {
        std::fprintf(stderr, "The program folders could not be written\n");
        return 1;
    }

    const std::vector<Case> cases = {
        {u"Bare Qt window"_s, bare, {}, {}},
        {u"Empty folder"_s, empty, {}, {}},
        {u"Full folder"_s, full, {}, {}},
        {u"Prescription screen"_s, full, u"PrescreptionsWriteone"_s, u"FormWritePresc"_s},
        {u"Drug search (from the catalogue editor)"_s, full, u"mnuMedicationsEditors/CmdSearch"_s,
         u"FFFDS"_s},
        {u"Lab screen"_s, full, u"PrescreptionsWriteone/CustomButton8"_s, u"FormLabs"_s},
        {u"Accounts screen"_s, full, u"mnuhisabatScreen"_s, u"FormMohasib"_s},
        {u"Patients' history"_s, full, u"mnuPatientHistory"_s, u"FormPatientReport"_s},
        {u"Catalogue editor"_s, full, u"mnuMedicationsEditors"_s, u"FormDrugsEditor"_s},
        {u"Accounts screen, ten archives beside"_s, archived, u"mnuhisabatScreen"_s,
         u"FormMohasib"_s},
        {u"Patients' history, ten archives beside"_s, archived, u"mnuPatientHistory"_s,
         u"FormPatientReport"_s},
    };
    std::map<QString, std::vector<Run>> results;
    // The cases take turns, so that whatever else the machine does falls on all of them alike.
    for (int r = 0; r < runs; ++r) {
        for (const Case &c : cases) {
            QString why;
            if (const std::optional<Run> run = startOnce(c, home, &why)) {
                results[c.label].push_back(*run);
            } else {
                std::fprintf(stderr, "%s: %s\n", qPrintable(c.label), qPrintable(why));
                return 1;
            }
        }
    }
    const auto medianOf = [&](const QString &label, double Run::*field) {
        std::vector<double> values;
        for (const Run &run : results[label])
            values.push_back(run.*field);
        return median(values);
    };

    QTextStream out(stdout);
    const double bareMs = medianOf(cases[0].label, &Run::startMs);
    out << u"\nWhole-process start, median of %1 runs each (platform %2)\n\n"_s.arg(runs).arg(
        qEnvironmentVariable("QT_QPA_PLATFORM", u"default"_s));
    out << "| Start | Started to main window painted | Of which loading, before main | Beside "
           "the bare window | Target | Processor time | Page faults | Peak memory |\n"
           "|---|---|---|---|---|---|---|---|\n";
    for (const auto &[index, target] : {std::pair{0, 0.0}, {1, 60.0}, {2, 100.0}}) {
        const QString &label = cases[std::size_t(index)].label;
        const double ms = medianOf(label, &Run::startMs);
        const QString verdict = index == 0 ? u"yardstick"_s
                                           : u"at most +%1 ms: %2"_s.arg(target).arg(
                                               ms - bareMs <= target ? u"met"_s : u"MISSED"_s);
        out << u"| %1 | %2 ms | %3 ms | %4 | %5 | %6 ms | %7 | %8 MB |\n"_s.arg(label)
                   .arg(ms, 0, 'f', 1)
                   .arg(medianOf(label, &Run::loadMs), 0, 'f', 1)
                   .arg(index == 0 ? u"-"_s : u"+%1 ms"_s.arg(ms - bareMs, 0, 'f', 1))
                   .arg(verdict)
                   .arg(medianOf(label, &Run::cpuMs), 0, 'f', 1)
                   .arg(medianOf(label, &Run::faults), 0, 'f', 0)
                   .arg(medianOf(label, &Run::peakMb), 0, 'f', 1);
    }
    out << "\n| Screen, full folder | Command pressed to screen painted | Target | Memory then "
           "|\n|---|---|---|---|\n";
    for (std::size_t i = 3; i < cases.size(); ++i) {
        const double ms = medianOf(cases[i].label, &Run::screenMs);
        out << u"| %1 | %2 ms | at most 100 ms: %3 | %4 MB |\n"_s.arg(cases[i].label)
                   .arg(ms, 0, 'f', 1)
                   .arg(ms <= 100 ? u"met"_s : u"MISSED"_s)
                   .arg(medianOf(cases[i].label, &Run::peakMb), 0, 'f', 1);
    }
    return 0;
}
