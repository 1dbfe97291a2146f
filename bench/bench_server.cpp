// SPDX-License-Identifier: LicenseRef-Proprietary
// The clinic's data on a PostgreSQL server, measured on a throwaway cluster of this program's
// own: a save's round trip, the start-up from a full-size database beside the start-up from the
// same files, another PC's save seen, and five processes editing the same records at once.
#include "FullFolder.h"
#include "common/ThrowawayServer.h"
#include "core/app/ProgramState.h"
#include "core/common/Clock.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/prescription/PrescriptionCommands.h"
#include "core/server/ServerSession.h"
#include "core/server/ServerTransfer.h"
#include "core/store/ModPresc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const FixedClock BenchClock{QDateTime(QDate(2024, 3, 15), QTime(14, 5))};
constexpr int Workers = 5;
constexpr int EditsEach = 1000;
constexpr int SharedPrescriptions = 50;
constexpr int SharedPatients = 20;
// Where each worker keeps its counter in a record: reserved bytes of a prescription, the chronic
// diseases of a patient. Each worker owns four bytes, so that no edit needs another's to survive.
constexpr int PrescriptionCounters = 100;
constexpr int PatientCounters = 400;

struct Fixture
{
    ThrowawayServer *server = nullptr;
    QString fullFolder;
    ServerSettings full;
    ServerSettings busy;
};
Fixture *fixture = nullptr;

// One PC: a program folder of its own, its tables on the server.
struct Computer
{
    // folder: the PC's program folder, kept between runs; a folder of its own when empty.
    explicit Computer(const ServerSettings &settings, const QString &folder = QString())
        : state(folder.isEmpty() ? dir.filePath(u"Clinic"_s) : folder, u"Quorvel"_s, BenchClock)
        , session(state)
    {
        QDir().mkpath(state.folders.DataFolder);
        started = session.start(settings);
        if (started)
            started = state.loadStores();
    }
    QTemporaryDir dir;
    ProgramState state;
    ServerSession session;
    IoStatus started;
};

quint32 counterAt(const void *record, int offset, int worker)
{
    quint32 value = 0;
    std::memcpy(&value, static_cast<const char *>(record) + offset + 4 * worker, 4);
    return value;
}
void setCounter(void *record, int offset, int worker, quint32 value)
{
    std::memcpy(static_cast<char *>(record) + offset + 4 * worker, &value, 4);
}

// A worker process: EditsEach random edits of the shared records and some new prescriptions,
// each line of its output one saved edit ("p n k", "a n k"), one new prescription ("new n") or
// one failure ("fail reason").
int workerRun(const ServerSettings &settings, int worker)
{
    Computer pc(settings);
    QTextStream out(stdout);
    if (!pc.started) {
        out << "fail " << pc.started.reason() << Qt::endl;
        return 1;
    }
    QRandomGenerator random(quint32(1000 + worker));
    std::map<std::pair<char, int>, quint32> counters;
    const QString mobile = u"0105555000%1"_s.arg(worker);
    for (int edit = 0; edit < EditsEach; ++edit) {
        const int roll = int(random.bounded(100));
        if (roll < 5) {
            int n = 0;
            const CommandResult made = PrescriptionCommands::NewPrescription(
                pc.state.PrescriptionTable, mobile, u"01222222222"_s, BenchClock.now(), &n);
            if (made.isDone())
                out << "new " << n << '\n';
            else
                out << "fail new " << made.status.reason() << '\n';
            continue;
        }
        const bool prescription = roll < 75;
        const int n = 1 + int(random.bounded(prescription ? SharedPrescriptions : SharedPatients));
        const quint32 value = ++counters[{prescription ? 'p' : 'a', n}];
        for (int attempt = 1;; ++attempt) {
            IoStatus saved;
            if (prescription) {
                setCounter(&pc.state.PrescriptionTable[n], PrescriptionCounters, worker, value);
                saved = pc.state.PrescriptionTable.saveOne(n);
            } else {
                setCounter(&pc.state.PatientTable[n], PatientCounters, worker, value);
                saved = pc.state.PatientTable.saveOne(n);
            }
            if (saved) {
                out << (prescription ? "p " : "a ") << n << ' ' << value << '\n';
                break;
            }
            // Refused because another PC saved first: the table holds its copy now, and the
            // edit is made again over it, as a user would.
            if (!saved.isChangedElsewhere() || attempt == 100) {
                out << "fail " << saved.reason() << '\n';
                --counters[{prescription ? 'p' : 'a', n}];
                break;
            }
        }
    }
    out.flush();
    return 0;
}

QStringList settingsArguments(const ServerSettings &s)
{
    return {s.host, QString::number(s.port), s.database, s.user};
}

// The small clinic the five processes share: 50 prescriptions and 20 patients in use, 4950 free
// prescription records for New Script.
bool makeBusyClinic(const QString &folder)
{
    QDir().mkpath(folder + u"/Files/DBI"_s);
    ProgramState state(folder, u"Quorvel"_s, BenchClock);
    for (int n = 1; n <= SharedPrescriptions; ++n)
        state.PrescriptionTable[n].PatientMobile.setText(
            u"010000000%1"_s.arg(n, 2, 10, QChar(u'0')));
    for (int n = 1; n <= SharedPatients; ++n) {
        state.PatientTable[n].Name.setText(u"Patient %1"_s.arg(n));
        state.PatientTable[n].Mobile.setText(u"010000000%1"_s.arg(n, 2, 10, QChar(u'0')));
    }
    state.DoctorTable[1].Name.setText(u"Hany"_s);
    state.DoctorTable[1].Mobile.setText(u"01222222222"_s);
    return SaveAllPrescriptions(state.PrescriptionTable) && SaveAllPatients(state.PatientTable)
        && SaveAllDoctors(state.DoctorTable);
}

void FiveComputersEditTheSameRecords(benchmark::State &run)
{
    for (auto _ : run) {
        QList<QProcess *> workers;
        for (int w = 0; w < Workers; ++w) {
            auto *process = new QProcess;
            process->start(QCoreApplication::applicationFilePath(),
                           QStringList{u"--worker"_s, QString::number(w)}
                               + settingsArguments(fixture->busy));
            workers.append(process);
        }
        std::map<std::tuple<char, int, int>, quint32> lastSaved;
        QList<int> created;
        int saved = 0;
        int failed = 0;
        for (int w = 0; w < Workers; ++w) {
            workers[w]->waitForFinished(-1);
            const QStringList lines = QString::fromUtf8(workers[w]->readAllStandardOutput())
                                          .split(u'\n', Qt::SkipEmptyParts);
            for (const QString &line : lines) {
                const QStringList parts = line.split(u' ');
                if (parts[0] == u"new") {
                    created.append(parts[1].toInt());
                } else if (parts[0] == u"p" || parts[0] == u"a") {
                    ++saved;
                    lastSaved[{parts[0][0].toLatin1(), parts[1].toInt(), w}] = parts[2].toUInt();
                } else {
                    ++failed;
                }
            }
            delete workers[w];
        }
        // Every edit reported saved is on the server at the end; every new prescription has a
        // record of its own, holding that process's patient.
        Computer check(fixture->busy);
        int lost = 0;
        for (const auto &[key, value] : lastSaved) {
            const auto &[kind, n, w] = key;
            const void *record = kind == 'p'
                ? static_cast<const void *>(&check.state.PrescriptionTable[n])
                : static_cast<const void *>(&check.state.PatientTable[n]);
            if (counterAt(record, kind == 'p' ? PrescriptionCounters : PatientCounters, w) != value)
                ++lost;
        }
        const QSet<int> distinct(created.begin(), created.end());
        run.counters["edits_saved"] = saved;
        run.counters["failed"] = failed;
        run.counters["lost_updates"] = lost;
        run.counters["new_scripts"] = double(created.size());
        run.counters["slots_taken_twice"] = double(created.size() - distinct.size());
    }
}
BENCHMARK(FiveComputersEditTheSameRecords)->Iterations(1)->Unit(benchmark::kSecond);

void ServerSaveRoundTrip(benchmark::State &run)
{
    Computer pc(fixture->full);
    if (!pc.started) {
        run.SkipWithError(qPrintable(pc.started.reason()));
        return;
    }
    quint32 value = 0;
    for (auto _ : run) {
        setCounter(&pc.state.PatientTable[7], PatientCounters, 0, ++value);
        if (!SavePatient(pc.state.PatientTable, 7))
            run.SkipWithError("the save failed");
    }
}
BENCHMARK(ServerSaveRoundTrip)->Unit(benchmark::kMillisecond);

// A PC's first start: every record read from the server, and its copy written.
void FirstStartFromServer(benchmark::State &run)
{
    for (auto _ : run) {
        auto pc = std::make_unique<Computer>(fixture->full);
        if (!pc->started)
            run.SkipWithError(qPrintable(pc->started.reason()));
        run.PauseTiming();
        pc.reset();
        run.ResumeTiming();
    }
}
BENCHMARK(FirstStartFromServer)->Unit(benchmark::kMillisecond);

// Every later start: the PC's copy, and the records another PC changed since (here 20).
void StartUpFromServer(benchmark::State &run)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Clinic"_s);
    {
        Computer first(fixture->full, folder);
    }
    Computer other(fixture->full);
    quint32 value = 0;
    for (auto _ : run) {
        run.PauseTiming();
        for (int n = 1; n <= 20; ++n) {
            setCounter(&other.state.PrescriptionTable[n], PrescriptionCounters, 2, ++value);
            other.state.PrescriptionTable.saveOne(n);
        }
        run.ResumeTiming();
        auto pc = std::make_unique<Computer>(fixture->full, folder);
        if (!pc->started)
            run.SkipWithError(qPrintable(pc->started.reason()));
        // The end of the run (the copy's versions written) is not part of the start.
        run.PauseTiming();
        pc.reset();
        run.ResumeTiming();
    }
}
BENCHMARK(StartUpFromServer)->Unit(benchmark::kMillisecond);

void StartUpFromFiles(benchmark::State &run)
{
    for (auto _ : run) {
        ProgramState state(fixture->fullFolder, u"Quorvel"_s, BenchClock);
        if (!state.loadStores())
            run.SkipWithError("the full folder could not be read");
    }
}
BENCHMARK(StartUpFromFiles)->Unit(benchmark::kMillisecond);

// From one PC's save returning to the other PC's table holding it, heard through the server.
void OtherComputersSaveSeen(benchmark::State &run)
{
    Computer reception(fixture->full);
    Computer doctor(fixture->full);
    quint32 value = 0;
    for (auto _ : run) {
        setCounter(&reception.state.PatientTable[9], PatientCounters, 1, ++value);
        if (!SavePatient(reception.state.PatientTable, 9))
            run.SkipWithError("the save failed");
        QElapsedTimer waited;
        waited.start();
        while (counterAt(&doctor.state.PatientTable[9], PatientCounters, 1) != value) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (waited.elapsed() > 5000) {
                run.SkipWithError("not heard within 5 s");
                return;
            }
        }
    }
}
BENCHMARK(OtherComputersSaveSeen)->Unit(benchmark::kMillisecond);

bool push(const QString &folder, const ServerSettings &settings)
{
    ServerLink link;
    IoStatus status = link.open(settings);
    if (status)
        status = ServerTransfer::Push(link, folder);
    if (!status)
        fprintf(stderr, "push: %s\n", qPrintable(status.reason()));
    return status.ok();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--generate") == 0)
        return FullFolder::Generate(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc == 7 && qstrcmp(argv[1], "--worker") == 0) {
        ServerSettings settings;
        settings.host = QString::fromLocal8Bit(argv[3]);
        settings.port = QByteArray(argv[4]).toInt();
        settings.database = QString::fromLocal8Bit(argv[5]);
        settings.user = QString::fromLocal8Bit(argv[6]);
        settings.sslMode = u"disable"_s;
        return workerRun(settings, QByteArray(argv[2]).toInt());
    }
    ThrowawayServer server;
    if (!server.failure().isEmpty()) {
        fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(server.failure()));
        return 1;
    }
    QTemporaryDir dir;
    Fixture data;
    data.server = &server;
    data.fullFolder = dir.filePath(u"Full"_s);
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {u"--generate"_s, data.fullFolder})
            != 0
        || !makeBusyClinic(dir.filePath(u"Busy"_s))) {
        fprintf(stderr, "could not write the program folders\n");
        return 1;
    }
    QString why;
    if (!server.createDatabase(u"full"_s, &why) || !server.createDatabase(u"busy"_s, &why)) {
        fprintf(stderr, "createdb: %s\n", qPrintable(why));
        return 1;
    }
    data.full = server.settings(u"full"_s);
    data.busy = server.settings(u"busy"_s);
    if (!push(data.fullFolder, data.full) || !push(dir.filePath(u"Busy"_s), data.busy))
        return 1;
    fixture = &data;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
