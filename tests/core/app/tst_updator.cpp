// SPDX-License-Identifier: LicenseRef-Proprietary
// The start-up check, run by stand-in programs (UpdatorStandIn.cpp) copied into a temporary
// program folder under the names the update uses.
#include "common/FileBytes.h"
#include "common/ScratchMount.h"
#include "common/UpdateServer.h"
#include "core/app/BackupTree.h"
#include "core/app/ProgramState.h"
#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateDownload.h"
#include "core/app/UpdateFiles.h"
#include "core/app/UpdateSource.h"
#include "core/app/Updator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Program names in the rows are written bare and pass through here, so they match the file names
// the update itself uses on the platform.
QString exe(const QString &name)
{
    return UpdateFiles::executableFileName(name);
}

// Anything at the path, a dangling link included.
bool present(const QString &path)
{
    // exists() follows a link and is false when its target is missing, so the link itself has to
    // be asked for too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The process id of a process that has ended.
qint64 deadProcessId()
{
    // Runs this test binary with "-functions", which lists the test functions and exits, so a real
    // process id is used up without a helper program. Gives 0 when the process does not start.
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {u"-functions"_s});
    if (!process.waitForStarted(10000))
        return 0;
    // Taken before the wait: QProcess reports 0 once the process has ended.
    const qint64 pid = process.processId();
    process.waitForFinished(10000);
    return pid;
}

// A lock as QLockFile writes it: pid, program, host name, machine id, boot id.
QByteArray lockBytes(qint64 pid, const QByteArray &host, const QByteArray &machineId,
                     const QByteArray &bootId)
{
    // Without a machine id the text has three lines, for pid 123 and host old-pc
    // "123\nQuorvel\nold-pc\n"; with one, the machine and boot ids follow as lines four and five.
    QByteArray bytes = QByteArray::number(pid) + "\nQuorvel\n" + host + '\n';
    if (!machineId.isEmpty())
        bytes += machineId + '\n' + bootId + '\n';
    return bytes;
}

// A date and time inside an Arabic sentence, as the messages show it.
QString shownTime(const QDateTime &time)
{
    // U+2066 and U+2069 isolate the text as left to right, so the Arabic around it does not
    // reorder the digits. They are part of what the tests search for, so a message showing the
    // bare date would not match.
    return QChar(0x2066) + time.toString(u"yyyy-MM-dd HH:mm") + QChar(0x2069);
}

// The path form of shownTime: native separators inside the same pair of isolating characters.
QString shownPath(const QString &path)
{
    return QChar(0x2066) + QDir::toNativeSeparators(path) + QChar(0x2069);
}

#ifdef Q_OS_LINUX
// Mounts made for one test, undone in reverse order however the test ends.
class Mounts
{
public:
    // Detaches lazily (MNT_DETACH), so a file still open on a mount does not keep it in place.
    ~Mounts()
    {
        // Newest first, because a later mount can lie inside an earlier one, as the records folder
        // bound inside the small disk does.
        for (auto it = m_points.rbegin(); it != m_points.rend(); ++it)
            ::umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
    }
    // Mounts an empty file system in memory that holds at most the given bytes. False when the
    // system refuses the mount, which the caller takes as a reason to skip.
    bool tmpfs(const QString &point, qint64 bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        return add(point,
                   ::mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0,
                           options.constData()));
    }
    // Shows the source folder at the point. The files stay on the source's own file system, so
    // they remain writable when the disk around the point is made read-only.
    bool bind(const QString &source, const QString &point)
    {
        return add(point,
                   ::mount(QFile::encodeName(source).constData(),
                           QFile::encodeName(point).constData(), nullptr, MS_BIND, nullptr));
    }
    // Changes the flags of a mount already made and keeps its files. Nothing is added to the list,
    // as there is no new mount to undo.
    bool readOnly(const QString &tmpfsPoint)
    {
        return ::mount("tmpfs", QFile::encodeName(tmpfsPoint).constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr)
            == 0;
    }

private:
    // Remembers only mounts that succeeded; the destructor must not unmount a point that was never
    // mounted here.
    bool add(const QString &point, int result)
    {
        if (result != 0)
            return false;
        m_points.append(point);
        return true;
    }
    // In the order the mounts were made, which the destructor relies on.
    QStringList m_points;
};
#endif
// The version every stand-in runs as; a release must be newer than it.
constexpr char RunningVersion[] = "2.0.0";
constexpr char Manifest[] = "new.manifest";

// Used on both sides of a folder comparison, so neither the order of QDir's listing nor that of
// the names in a row matters.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}
} // namespace

class TestUpdator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stateTable_data();
    void stateTable();
    void downloadedVersionReplacesTheProgramInThreeStarts();
    void failedStepIsRetriedAndToldAfterThreeStarts_data();
    void failedStepIsRetriedAndToldAfterThreeStarts();
    void failedReplacementHandsBackToTheVersionInPlace();
    void hostileUpdateFileIsDroppedOnce_data();
    void hostileUpdateFileIsDroppedOnce();
    void hostileFailuresCountDoesNotHoldTheStart_data();
    void hostileFailuresCountDoesNotHoldTheStart();
    void oneCopyPerFolderAndAKilledCopyFreesIt();
    void abandonedLockIsTakenOverOnlyWhenConfirmed_data();
    void abandonedLockIsTakenOverOnlyWhenConfirmed();
    void lockThatCannotBeMadeRefusesUnlessTheDataIsReadOnly_data();
    void lockThatCannotBeMadeRefusesUnlessTheDataIsReadOnly();
    void restoredBackupStartsInAnotherFolder();

private:
    void put(const QString &name, const QByteArray &bytes);
    void putNew(const QString &kind);
    // Returns without waiting. The process stays owned by m_processes, so the pointer holds until
    // cleanup() clears the list.
    QProcess *launch(const QString &name, bool oneStep = true, int holdMs = 0,
                     const QString &answers = {});
    // Starts the stand-in under the name and waits for it to end, answering its questions.
    void start(const QString &name, bool oneStep = true, const QString &answers = {});
    // The log's lines without their messages, the executable's hash shown as old or new; and
    // the messages apart.
    QStringList log() const;
    // One entry per log line, empty for a start that said nothing, so an index here matches the
    // same index in log().
    QStringList messages() const;
    // The questions asked, one entry per start.
    QStringList questions() const;
    // The log's fields that start with the prefix, without it, one entry per start.
    QStringList logged(QStringView prefix) const;
    QStringList files() const;
    QString version(const QString &name) const;

    ReleaseSignature::KeyPair m_key;
    QByteArray m_old;
    QByteArray m_new;
    // A third build, signed too.
    QByteArray m_other;
    // Replacing it in init() deletes the previous row's folder with all that was planted in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends with a slash, as names are appended directly. Some tests point it at another folder
    // half-way, and put(), launch(), files() and version() then follow it.
    QString m_program;
    QString m_cwd;
    // Lies outside the program folder, so it never shows up in files().
    QString m_log;
    // Keeps each launched process until cleanup(), so that one still running after a failed check
    // is ended too.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void TestUpdator::initTestCase()
{
#ifdef Q_OS_LINUX
    // The lock table's mounts vanish with this process and its stand-ins, even when a run is
    // killed half-way.
    ScratchMount::keepMountsPrivate();
#endif
    // One pair for the whole run; a build signed in one row is checked with the same key in every
    // other.
    m_key = ReleaseSignature::generateKeyPair();
    m_old = fileBytes(QStringLiteral(UPDATOR_STANDIN));
    // A failure here makes Qt Test skip all the tests, instead of failing each with an empty
    // program.
    QVERIFY(!m_old.isEmpty());
    // The same program with a few bytes more: it runs, and its hash tells it apart.
    m_new = m_old + "\nversion 2\n";
    m_other = m_old + "\nversion 3\n";
}

void TestUpdator::init()
{
    // Every row begins with just the old build in its program folder, and with no log yet.
    m_processes.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_program = m_dir->filePath(u"Clinic"_s) + u'/';
    m_cwd = m_dir->filePath(u"cwd"_s);
    m_log = m_dir->filePath(u"log.txt"_s);
    QVERIFY(QDir().mkpath(m_program));
    QVERIFY(QDir().mkpath(m_cwd));
    put(u"Quorvel"_s, m_old);
}

void TestUpdator::cleanup()
{
    // Runs after failed rows as well. A copy told to hold for a minute would otherwise outlive its
    // row, with its folder deleted beneath it. Waiting after the kill lets QProcess see the end
    // before it is destroyed.
    for (const auto &process : m_processes) {
        process->kill();
        process->waitForFinished(5000);
    }
    m_processes.clear();
}

void TestUpdator::put(const QString &name, const QByteArray &bytes)
{
    // QVERIFY leaves only this helper when it fails: the row is marked as failed, but the calling
    // test carries on.
    QVERIFY(UpdateFiles::writeExecutable(m_program + exe(name), bytes));
}

// signed (a manifest of a newer release and the old-form signature), unsigned (neither),
// tampered (changed after signing), older, same (a manifest of an older release, or of the
// running one), old form (only the detached signature, as the builds before the manifest keep
// it), old form other (the same, of another build than m_new).
void TestUpdator::putNew(const QString &kind)
{
    // The signature and the manifest are made from signedBytes, while the file gets bytes. The two
    // differ only for "tampered".
    const QByteArray signedBytes = kind == u"old form other"_s ? m_other : m_new;
    QByteArray bytes = signedBytes;
    // Flips one bit and keeps the length, so a check of the size alone would not notice the
    // change.
    if (kind == u"tampered"_s)
        bytes[10] = static_cast<char>(bytes[10] ^ 1);
    put(u"new"_s, bytes);
    if (kind == u"unsigned"_s)
        return;
    // Written for every kind but "unsigned"; the old forms stop after it and so have no manifest.
    writeFileBytes(m_program + exe(u"new"_s) + u".sig"_s,
                   ReleaseSignature::sign(signedBytes, m_key.secretKey));
    if (kind.startsWith(u"old form"_s))
        return;
    // Measured against the running 2.0.0: 1.9.9 is older, 2.0 is the same release written with
    // fewer parts, and 2.1.0, used for "signed" and "tampered", is newer.
    const char *release = kind == u"older"_s ? "1.9.9" : kind == u"same"_s ? "2.0" : "2.1.0";
    writeFileBytes(m_program + QLatin1StringView(Manifest),
                   ReleaseManifest::describe(signedBytes, ReleaseManifest::parseVersion(release))
                       .signedText(m_key.secretKey));
}

QProcess *TestUpdator::launch(const QString &name, bool oneStep, int holdMs, const QString &answers)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"STANDIN_KEY"_s, QString::fromLatin1(m_key.publicKey.toHex()));
    environment.insert(u"STANDIN_LOG"_s, m_log);
    environment.insert(u"STANDIN_VERSION"_s, QLatin1StringView(RunningVersion));
    environment.insert(u"STANDIN_HOLD_MS"_s, QString::number(holdMs));
    environment.insert(u"STANDIN_ANSWERS"_s, answers);
    // In one-step mode the log line names the next program as "start:" and the chain stops there,
    // so a row sees a single step. Without it the hand-over really happens and each program logs
    // its own line.
    if (oneStep)
        environment.insert(u"STANDIN_ONE_STEP"_s, u"1"_s);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_cwd);
    process->setProgram(m_program + exe(name));
    process->start();
    m_processes.push_back(std::move(process));
    // The vector owns the process through a pointer, so later launches may move the vector's
    // entries without making this address invalid.
    return m_processes.back().get();
}

// Waits only for the process it launched, not for programs that one starts; a test of a whole
// chain must go on polling the log.
void TestUpdator::start(const QString &name, bool oneStep, const QString &answers)
{
    QProcess *process = launch(name, oneStep, 0, answers);
    // The limit turns a start that hangs into a failed row.
    QVERIFY2(process->waitForFinished(20000), qPrintable(process->errorString()));
    // A start that refuses or hands over must end with 0 as well, not only one that goes on.
    QCOMPARE(process->exitCode(), 0);
}

// Reduces each line to what the rows compare: a line with the fields Quorvel, end, the hash of
// m_old, start:reno and a message becomes "Quorvel end old start:reno". Lines are in the order the
// starts wrote them.
QStringList TestUpdator::log() const
{
    const QString oldHash
        = QString::fromLatin1(QCryptographicHash::hash(m_old, QCryptographicHash::Sha256).toHex());
    const QString newHash
        = QString::fromLatin1(QCryptographicHash::hash(m_new, QCryptographicHash::Sha256).toHex());
    QStringList lines;
    for (const QString &line :
         QString::fromUtf8(fileBytes(m_log)).split(u'\n', Qt::SkipEmptyParts)) {
        // Tab-separated, with the name first, then "end" or "run", then the hash; at least these
        // three must be there, as the third is read by index.
        QStringList fields = line.split(u'\t');
        // Any other hash, that of m_other included, shows as "?", so an unexpected build fails the
        // comparison.
        fields[2] = fields[2] == oldHash ? u"old"_s : fields[2] == newHash ? u"new"_s : u"?"_s;
        fields.removeIf([](const QString &field) {
            return field.startsWith(u"say:"_s) || field.startsWith(u"ask:"_s);
        });
        lines << fields.join(u' ');
    }
    return lines;
}

// Lines without a matching field still give an entry, an empty one, which keeps the index equal to
// the number of the start.
QStringList TestUpdator::logged(QStringView prefix) const
{
    QStringList told;
    for (const QString &line :
         QString::fromUtf8(fileBytes(m_log)).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split(u'\t');
        fields.removeIf([prefix](const QString &field) { return !field.startsWith(prefix); });
        for (QString &field : fields)
            field.remove(0, prefix.size());
        // Two messages of one start come out joined by " | "; a test can look for that mark to
        // prove that only one was given.
        told << fields.join(u" | ");
    }
    return told;
}

QStringList TestUpdator::messages() const
{
    return logged(u"say:");
}

QStringList TestUpdator::questions() const
{
    return logged(u"ask:");
}

QStringList TestUpdator::files() const
{
    // Hidden and System entries are listed too. Without System, pipes and device files are left
    // out on Unix, and a planted one left behind would go unnoticed.
    return sorted(QDir(m_program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                            | QDir::System));
}

// Compares whole contents, so a half-written or altered program reads as "?" and not as one of the
// builds.
QString TestUpdator::version(const QString &name) const
{
    const QByteArray bytes = fileBytes(m_program + exe(name));
    return bytes == m_old  ? u"old"_s
        : bytes == m_new   ? u"new"_s
        : bytes == m_other ? u"other"_s
                           : u"?"_s;
}

void TestUpdator::stateTable_data()
{
    // none, or a kind of putNew
    QTest::addColumn<QString>("newKind");
    // Whether "reno" is there beforehand; it is always planted with the bytes of m_new.
    QTest::addColumn<bool>("reno");
    QTest::addColumn<QString>("startAs");
    // Whether a "Scripts" folder is made in the working directory.
    QTest::addColumn<bool>("scripts");
    QTest::addColumn<QString>("logLine");
    // Part of the message expected; an empty text means that the start must say nothing.
    QTest::addColumn<QString>("says");
    // The whole content of the program folder afterwards, so a forgotten leftover fails the row as
    // much as a missing file.
    QTest::addColumn<QStringList>("filesAfter");
    QTest::addColumn<QString>("programAfter");

    const QString q = exe(u"Quorvel"_s);
    const QString n = exe(u"new"_s);
    const QString r = exe(u"reno"_s);
    const QString m = QLatin1StringView(Manifest);
    // "Not signed with the program's key", the part of the message that all signature failures
    // share.
    const QString unsignedMessage = u"غير موقع بمفتاح البرنامج"_s;
    // "Not newer than the version that is running".
    const QString notNewerMessage = u"ليست أحدث من النسخة التي تعمل"_s;

    QTest::newRow("no update files: goes on")
        << u"none"_s << false << u"Quorvel"_s << false << u"Quorvel run old"_s << QString()
        << QStringList{q} << u"old"_s;
    // The program in place is still the old one after this step: it only prepares "reno", and the
    // replacing is left to that copy.
    QTest::newRow("new: copied to reno, reno started")
        << u"signed"_s << false << u"Quorvel"_s << false << u"Quorvel end old start:"_s + r
        << QString() << QStringList{q, n, n + u".sig"_s, m, r} << u"old"_s;
    // new, its signature and its manifest go once the program is replaced. "reno" cannot be gone
    // yet, as it is the one running; the next start as Quorvel removes it, as in the row below.
    QTest::newRow("new and reno, as reno: program replaced and started")
        << u"signed"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"new"_s;
    QTest::newRow("reno only: removed, goes on")
        << u"none"_s << true << u"Quorvel"_s << false << u"Quorvel run old"_s << QString()
        << QStringList{q} << u"old"_s;
    QTest::newRow("started as new: ends")
        << u"signed"_s << false << u"new"_s << false << u"new end new"_s << QString()
        << QStringList{q, n, n + u".sig"_s, m} << u"old"_s;
    // With no update to put in place it names no next program, and the old one stays untouched.
    QTest::newRow("started as reno without new: ends")
        << u"none"_s << true << u"reno"_s << false << u"reno end new"_s << QString()
        << QStringList{q, r} << u"old"_s;
    QTest::newRow("another name: refuses")
        << u"none"_s << false << u"Copy"_s << false << u"Copy end old"_s
        << u"my name must be "_s + q << QStringList{exe(u"Copy"_s), q} << u"old"_s;
    // The same start as the row above; only the folder in the working directory lifts the rule
    // about the name.
    QTest::newRow("another name with Scripts: goes on")
        << u"none"_s << false << u"Copy"_s << true << u"Copy run old"_s << QString()
        << QStringList{exe(u"Copy"_s), q} << u"old"_s;
#ifndef Q_OS_WIN // one and the same file there
    QTest::newRow("name differing in case only: goes on")
        << u"none"_s << false << u"QUORVEL"_s << false << u"QUORVEL run old"_s << QString()
        << QStringList{exe(u"QUORVEL"_s), q} << u"old"_s;
#endif
    // The refusal costs the user no start: the same run deletes the files, gives the message and
    // goes on with the old version.
    QTest::newRow("unsigned new: deleted, never run")
        << u"unsigned"_s << false << u"Quorvel"_s << false << u"Quorvel run old"_s
        << unsignedMessage << QStringList{q} << u"old"_s;
    QTest::newRow("tampered new: deleted, never run")
        << u"tampered"_s << false << u"Quorvel"_s << false << u"Quorvel run old"_s
        << unsignedMessage << QStringList{q} << u"old"_s;
    QTest::newRow("new of an older release: deleted, never run")
        << u"older"_s << false << u"Quorvel"_s << false << u"Quorvel run old"_s << notNewerMessage
        << QStringList{q} << u"old"_s;
    QTest::newRow("new of the running release: deleted, never run")
        << u"same"_s << false << u"Quorvel"_s << false << u"Quorvel run old"_s << notNewerMessage
        << QStringList{q} << u"old"_s;
    // The program checks the manifest; a detached signature alone says nothing of the version.
    QTest::newRow("new with the old-form signature only: deleted, never run")
        << u"old form"_s << false << u"Quorvel"_s << false << u"Quorvel run old"_s
        << unsignedMessage << QStringList{q} << u"old"_s;
    // Unlike a start as Quorvel, "reno" gives no message; it drops the update and still hands back
    // to the program in place.
    QTest::newRow("new tampered before reno runs: dropped, program kept")
        << u"tampered"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"old"_s;
    QTest::newRow("as reno, new of an older release: dropped, program kept")
        << u"older"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"old"_s;
    // "reno" is itself a copy of new, so a manifest of the release it runs as is no reason to
    // refuse here, while the same manifest is refused in a start as Quorvel.
    QTest::newRow("as reno, new of reno's own release: program replaced")
        << u"same"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"new"_s;
    // What a build from before the manifest leaves: new, new.sig and reno, a copy of new.
    QTest::newRow("as reno after an old build, new equal to reno: program replaced")
        << u"old form"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"new"_s;
    // The signature is good, but the file is not the build that "reno" was copied from, and
    // without a manifest nothing tells its version.
    QTest::newRow("as reno after an old build, new another signed build: dropped")
        << u"old form other"_s << true << u"reno"_s << false << u"reno end new start:"_s + q
        << QString() << QStringList{q, r} << u"old"_s;
}

void TestUpdator::stateTable()
{
    QFETCH(QString, newKind);
    QFETCH(bool, reno);
    QFETCH(QString, startAs);
    QFETCH(bool, scripts);
    QFETCH(QString, logLine);
    QFETCH(QString, says);
    QFETCH(QStringList, filesAfter);
    QFETCH(QString, programAfter);

    if (newKind != u"none"_s)
        putNew(newKind);
    if (reno)
        put(u"reno"_s, m_new);
    // Covers the names that nothing has planted yet, such as Copy or QUORVEL. A new or reno put
    // there above is left alone, so a tampered file is not overwritten with a good one.
    if (!QFileInfo::exists(m_program + exe(startAs)))
        put(startAs, startAs == u"new"_s ? m_new : m_old);
    if (scripts)
        QVERIFY(QDir(m_cwd).mkdir(u"Scripts"_s));

    start(startAs);
    QCOMPARE(log(), QStringList{logLine});
    // Compared first, because any message contains an empty text: the next check alone would
    // accept an unexpected message.
    QCOMPARE(messages().value(0).isEmpty(), says.isEmpty());
    QVERIFY2(messages().value(0).contains(says), qPrintable(messages().value(0)));
    QCOMPARE(files(), sorted(filesAfter));
    QCOMPARE(version(u"Quorvel"_s), programAfter);
    // Where "reno" stays it must be the complete new build and able to run, or the hand-over to it
    // would fail.
    if (filesAfter.contains(exe(u"reno"_s))) {
        QCOMPARE(version(u"reno"_s), u"new"_s);
        QVERIFY(QFileInfo(m_program + exe(u"reno"_s)).isExecutable());
    }
}

void TestUpdator::downloadedVersionReplacesTheProgramInThreeStarts()
{
    UpdateServer server;
    server.answer(u"/900/quorvel"_s, {200, m_new, false});
    // The manifest is served at the program's address with ".manifest" added; it names release
    // 2.1, newer than the running 2.0.0.
    server.answer(
        u"/900/quorvel.manifest"_s,
        {200, ReleaseManifest::describe(m_new, QVersionNumber(2, 1)).signedText(m_key.secretKey)});
    UpdateSource source{server.url(u"/900/quorvel"_s), m_key.publicKey};
    source.runningVersion = ReleaseManifest::parseVersion(RunningVersion);
    // Fills the real program folder, so the starts below work on what the download leaves and not
    // on files planted by putNew().
    QCOMPARE(DownloadNewVersion(source, m_program, u"Quorvel"_s), UpdateDownload::Done);

    // Each start hands over to the next; the last one goes on as the new version.
    start(u"Quorvel"_s, false);
    // start() came back when the first program ended; "reno" and the new Quorvel run on their own,
    // so their lines are waited for.
    QTRY_COMPARE_WITH_TIMEOUT(log().size(), 3, 20000);
    QCOMPARE(log(), QStringList({u"Quorvel end old"_s, u"reno end new"_s, u"Quorvel run new"_s}));
    // Polled as well, as the last copy may still be ending when its line is already in the log. By
    // the end the lock, "reno" and the update's files must all be gone.
    QTRY_COMPARE_WITH_TIMEOUT(files(), QStringList{exe(u"Quorvel"_s)}, 5000);
    QCOMPARE(version(u"Quorvel"_s), u"new"_s);
    QVERIFY(QFileInfo(m_program + exe(u"Quorvel"_s)).isExecutable());
}

void TestUpdator::failedStepIsRetriedAndToldAfterThreeStarts_data()
{
    QTest::addColumn<bool>("withNew");
    QTest::addColumn<QString>("afterRepair");
    // Once the obstacle is gone the fourth start takes up the step that failed: with new present
    // it copies to "reno", without it there is nothing left to do but go on.
    QTest::newRow("copying new to reno") << true << u"Quorvel end old start:"_s + exe(u"reno"_s);
    QTest::newRow("removing reno") << false << u"Quorvel run old"_s;
}

void TestUpdator::failedStepIsRetriedAndToldAfterThreeStarts()
{
    QFETCH(bool, withNew);
    QFETCH(QString, afterRepair);
    if (withNew)
        putNew(u"signed"_s);
    // A folder holding a file where "reno" should be: it can be neither written nor removed.
    const QString reno = m_program + exe(u"reno"_s);
    // The inner entry matters: an empty folder could be removed with a plain rmdir, a filled one
    // cannot.
    QVERIFY(QDir().mkpath(reno + u"/inside"_s));

    for (int i = 0; i < 3; ++i)
        start(u"Quorvel"_s);
    // A failed step never keeps the user out: all three starts go on with the old version.
    QCOMPARE(log(), QStringList(3, u"Quorvel run old"_s));
    // The first two failures stay silent; the third tells, and names the path that is in the way.
    QCOMPARE(messages().mid(0, 2), QStringList(2, QString()));
    QVERIFY2(messages().value(2).contains(QDir::toNativeSeparators(reno)),
             qPrintable(messages().value(2)));

    QVERIFY(QDir(reno).removeRecursively());
    start(u"Quorvel"_s);
    QCOMPARE(log().value(3), afterRepair);
    QCOMPARE(messages().value(3), QString());
    // With new present the update is only half done after the fourth start, so the count is still
    // there; after "reno" alone is removed nothing is pending and the file must be gone.
    QCOMPARE(QFileInfo::exists(m_program + u"update-failures.txt"_s), withNew);
}

void TestUpdator::failedReplacementHandsBackToTheVersionInPlace()
{
    putNew(u"signed"_s);
    put(u"reno"_s, m_new);
    const QString program = m_program + exe(u"Quorvel"_s);
    // A filled folder takes the program's place, so "reno" can neither overwrite nor remove it.
    QVERIFY(QFile::remove(program));
    QVERIFY(QDir().mkpath(program + u"/inside"_s));

    start(u"reno"_s);
    // Even after failing, "reno" names Quorvel as the next start, so the user is not left without
    // a program.
    QCOMPARE(log(), QStringList{u"reno end new start:"_s + exe(u"Quorvel"_s)});

    QVERIFY(QDir(program).removeRecursively());
    put(u"Quorvel"_s, m_old);
    // The start reno hands back to goes on with the version in place; the next one tries again.
    start(u"Quorvel"_s);
    // This second start copies new to "reno" again, which shows that the failed replacement kept
    // the update's files.
    start(u"Quorvel"_s);
    QCOMPARE(log().mid(1),
             QStringList({u"Quorvel run old"_s, u"Quorvel end old start:"_s + exe(u"reno"_s)}));
    // One failure over three starts is below the number at which the user is told.
    QCOMPARE(messages(), QStringList(3, QString()));
}

void TestUpdator::oneCopyPerFolderAndAKilledCopyFreesIt()
{
    // Neither launch is waited for, and each copy holds for a minute if it goes on, so the two are
    // sure to overlap.
    QProcess *first = launch(u"Quorvel"_s, false, 60000);
    QProcess *second = launch(u"Quorvel"_s, false, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(log().size(), 2, 20000);
    QStringList both = log();
    // Either copy may take the lock first, so the lines are compared without regard to their
    // order.
    both.sort();
    QCOMPARE(both, QStringList({u"Quorvel end old"_s, u"Quorvel run old"_s}));
    const QStringList says = messages();
    // Exactly one of the two says that the program is already running; the one that goes on says
    // nothing.
    QVERIFY(says.filter(u"يعمل بالفعل"_s).size() == 1 && says.contains(QString()));

    // The refused copy logs before it exits, so its end is waited for. The != between the two
    // conditions is true when exactly one has ended.
    QTRY_VERIFY_WITH_TIMEOUT((first->state() == QProcess::NotRunning)
                                 != (second->state() == QProcess::NotRunning),
                             5000);
    QProcess *running = first->state() != QProcess::NotRunning ? first : second;
    // A killed process cannot tidy up, so its lock stays behind with the id of a process that no
    // longer exists.
    running->kill();
    QVERIFY(running->waitForFinished(5000));
    QVERIFY(QFileInfo::exists(m_program + u"Quorvel.lock"_s));

    // Takes over that lock with no help and removes its own on ending, which leaves only the
    // program in the folder.
    start(u"Quorvel"_s, false);
    QCOMPARE(log().value(2), u"Quorvel run old"_s);
    QCOMPARE(files(), QStringList{exe(u"Quorvel"_s)});
}

void TestUpdator::abandonedLockIsTakenOverOnlyWhenConfirmed_data()
{
    // The kind of lock planted; the test turns each name into a file, folder, link or pipe.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("answer");
    // What the question must hold ("$lock" the lock's path as shown); empty when none is asked.
    QTest::addColumn<QStringList>("asked");
    // Words the final message must hold, split at the spaces and looked for one by one; empty when
    // nothing may be said.
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("goesOn");

    // Must equal the time the test sets on the planted file, as the question shows when the lock
    // was made.
    const QDateTime planted(QDate(2024, 3, 15), QTime(9, 30));
    // The question must hold "another machine", the host name between U+2068 and U+2069, which
    // isolate it from the Arabic text, and the time of the lock.
    const QStringList otherMachine{u"جهاز آخر"_s, QChar(0x2068) + u"other-pc"_s + QChar(0x2069),
                                   shownTime(planted)};
    // "Damaged", with the path, as there is no host or process to name.
    const QStringList damaged{u"تالف"_s, u"$lock"_s};
    QTest::newRow("another machine, confirmed off")
        << u"other machine"_s << u"yes"_s << otherMachine << QString() << true;
    QTest::newRow("another machine, not confirmed")
        << u"other machine"_s << u"no"_s << otherMachine << QString() << false;
    // With no machine id in the lock, the differing host name is all that tells it comes from
    // elsewhere.
    QTest::newRow("another host name, no machine id")
        << u"other host"_s << u"yes"_s << QStringList{QChar(0x2068) + u"old-pc"_s + QChar(0x2069)}
        << QString() << true;
    QTest::newRow("ended process of this machine: taken silently")
        << u"dead here"_s << QString() << QStringList() << QString() << true;
    QTest::newRow("empty lock, confirmed")
        << u"empty"_s << u"yes"_s << damaged << QString() << true;
    QTest::newRow("empty lock, not confirmed")
        << u"empty"_s << u"no"_s << damaged << QString() << false;
    QTest::newRow("random bytes, confirmed")
        << u"garbage"_s << u"yes"_s << damaged << QString() << true;
    QTest::newRow("empty folder, confirmed")
        << u"folder"_s << u"yes"_s << QStringList{u"مجلد فارغ"_s, u"$lock"_s} << QString() << true;
    // The answer "yes" is there to show that it makes no difference: a folder with files in it is
    // refused without a question.
    QTest::newRow("folder with files: refused, named")
        << u"folder with files"_s << u"yes"_s << QStringList() << u"مجلد فيه ملفات $lock"_s
        << false;
#ifdef Q_OS_UNIX
    QTest::newRow("pipe, confirmed")
        << u"pipe"_s << u"yes"_s << QStringList{u"أنبوب"_s, u"$lock"_s} << QString() << true;
    QTest::newRow("pipe, not confirmed")
        << u"pipe"_s << u"no"_s << QStringList{u"أنبوب"_s} << QString() << false;
    QTest::newRow("dangling link, confirmed")
        << u"dangling link"_s << u"yes"_s << QStringList{u"رابط"_s, u"$lock"_s} << QString()
        << true;
    QTest::newRow("link to /dev/null, confirmed")
        << u"null link"_s << u"yes"_s << QStringList{u"رابط"_s} << QString() << true;
    QTest::newRow("link to /dev/null, not confirmed")
        << u"null link"_s << u"no"_s << QStringList{u"رابط"_s} << QString() << false;
#endif
}

void TestUpdator::abandonedLockIsTakenOverOnlyWhenConfirmed()
{
    QFETCH(QString, planted);
    QFETCH(QString, answer);
    QFETCH(QStringList, asked);
    QFETCH(QString, told);
    QFETCH(bool, goesOn);

    // Any kind of entry may stand here; the start must cope with it and neither hang nor write
    // through it.
    const QString lock = m_program + u"Quorvel.lock"_s;
    const QString nowhere = m_dir->filePath(u"nowhere"_s);
    // Stays empty for folders, links and pipes. The garbage row gives its length, 14, because its
    // zero byte would otherwise end the text after two bytes.
    QByteArray bytes;
    // The process id is dead on this machine as well, and still the question is due: an id from
    // another machine says nothing about processes here.
    if (planted == u"other machine"_s)
        bytes = lockBytes(deadProcessId(), "other-pc", "0123456789abcdef0123456789abcdef", "b");
    else if (planted == u"other host"_s)
        bytes = lockBytes(deadProcessId(), "old-pc", {}, {});
    else if (planted == u"dead here"_s)
        bytes = lockBytes(deadProcessId(), QSysInfo::machineHostName().toUtf8(),
                          QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId());
    else if (planted == u"garbage"_s)
        bytes = QByteArray("\x9c\xf1\x00\x17garbage\xff\n\x01", 14);
    // An empty lock has no bytes either, so it is told from folders, links and pipes by its name.
    if (!bytes.isEmpty() || planted == u"empty"_s) {
        writeFileBytes(lock, bytes);
        // Opened again after the writing, because a write would set the time to now; setFileTime
        // also needs an open file.
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 15), QTime(9, 30)),
                                 QFileDevice::FileModificationTime));
    } else if (planted == u"folder"_s) {
        QVERIFY(QDir().mkpath(lock));
    } else if (planted == u"folder with files"_s) {
        QVERIFY(QDir().mkpath(lock + u"/inside"_s));
    } else if (planted == u"dangling link"_s) {
        // The target does not exist, so anything that wrote through the link would create it, and
        // the last check would find it.
        QVERIFY(QFile::link(nowhere, lock));
    } else if (planted == u"null link"_s) {
        QVERIFY(QFile::link(u"/dev/null"_s, lock));
    } else if (planted == u"pipe"_s) {
#ifdef Q_OS_UNIX
        // Opening a pipe to read waits until somebody opens it to write, which never happens here.
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
#endif
    }

    // A start that waited on the lock for ever would fail here, not hang the suite.
    start(u"Quorvel"_s, false, answer);
    QCOMPARE(log(), QStringList{goesOn ? u"Quorvel run old"_s : u"Quorvel end old"_s});
    const QString question = questions().value(0);
    // Checks both ways: a question that is missing and one that should not have been asked.
    QCOMPARE(question.isEmpty(), asked.isEmpty());
    for (QString part : std::as_const(asked)) {
        part.replace(u"$lock"_s, shownPath(lock));
        QVERIFY2(question.contains(part), qPrintable(question));
    }
    const QString said = messages().value(0);
    QCOMPARE(said.isEmpty(), told.isEmpty());
    for (QString part : told.split(u' ', Qt::SkipEmptyParts)) {
        part.replace(u"$lock"_s, shownPath(lock));
        QVERIFY2(said.contains(part), qPrintable(said));
    }

    if (goesOn) {
        // The copy that went on has ended and taken its own lock with it.
        QVERIFY(!present(lock));
    } else {
        // A refusal leaves the lock as it was found, since its owner may still be running.
        QVERIFY(present(lock));
        // Only plain files are read back; reading a planted pipe would block the test itself.
        if (!bytes.isEmpty() || planted == u"empty"_s)
            QCOMPARE(fileBytes(lock), bytes);
    }
    // Nothing was ever written through a link.
    QVERIFY(!present(nowhere));
}

void TestUpdator::lockThatCannotBeMadeRefusesUnlessTheDataIsReadOnly_data()
{
    QTest::addColumn<QString>("fault");
    // Texts that must all be in the message, divided by "|". The second is the system's own error
    // text, so that the user learns the cause.
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("goesOn");
#ifdef Q_OS_LINUX
    // "The program cannot be started": the records could still be changed, and without a lock two
    // copies might do so at once.
    QTest::newRow("read-only program folder, writable record files")
        << u"read-only folder"_s << u"لا يمكن تشغيل البرنامج"_s + u'|' + qt_error_string(EROFS)
        << false;
    // "For viewing only": nothing can be written to the records, so going on without a lock does
    // no harm to them.
    QTest::newRow("record files read-only too: starts to read only")
        << u"read-only all"_s << u"للعرض فقط"_s + u'|' + qt_error_string(EROFS) << true;
    QTest::newRow("full disk") << u"full"_s
                               << u"لا يمكن تشغيل البرنامج"_s + u'|' + qt_error_string(ENOSPC)
                               << false;
#endif
}

void TestUpdator::lockThatCannotBeMadeRefusesUnlessTheDataIsReadOnly()
{
#ifndef Q_OS_LINUX
    QSKIP("needs Linux mounts");
#else
    QFETCH(QString, fault);
    QFETCH(QString, told);
    QFETCH(bool, goesOn);

    const QString disk = m_dir->filePath(u"disk"_s);
    QVERIFY(QDir().mkpath(disk));
    // Goes out of scope with this function, so the mounts are undone before init() deletes the
    // temporary folder they lie in.
    Mounts mounts;
    const qint64 size = (m_old.size() / 4096 + 64) * 4096;
    if (!mounts.tmpfs(disk, size))
        QSKIP("mounting a file system needs root");
    // From here on the helpers work on the small disk. The program has to be put again, as init()
    // placed it in the usual folder.
    m_program = disk + u"/Clinic/"_s;
    QVERIFY(QDir().mkpath(m_program + u"Files/DBI"_s));
    put(u"Quorvel"_s, m_old);
    const QStringList records{u"Remede.vorq"_s, u"Presc.vorq"_s, u"pat.vorq"_s, u"doctor.vorq"_s};
    for (const QString &record : records)
        writeFileBytes(m_program + u"Files/DBI/"_s + record, "records");

    if (fault == u"read-only folder"_s) {
        // Lies outside the small disk, so it stays writable when that disk is remounted. The
        // records are written again here because the bound folder hides those beneath it.
        const QString data = m_dir->filePath(u"data"_s);
        QVERIFY(QDir().mkpath(data));
        for (const QString &record : records)
            writeFileBytes(data + u'/' + record, "records");
        QVERIFY(mounts.bind(data, m_program + u"Files/DBI"_s));
        QVERIFY(mounts.readOnly(disk));
    } else if (fault == u"read-only all"_s) {
        QVERIFY(mounts.readOnly(disk));
    } else {
        QFile filler(disk + u"/filler"_s);
        // Unbuffered, so each write reaches the file system and its result shows at once when the
        // space runs out.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray chunk(4096, 'f');
        // Ends at the first write that fails or stores less than a whole chunk.
        while (filler.write(chunk) == chunk.size()) { }
        filler.close();
        // Proves the state the row needs: a file can still be created, but not one byte stored in
        // it. It is removed so that only the filler remains.
        QFile probe(disk + u"/probe"_s);
        QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QVERIFY(probe.write("x", 1) != 1);
        probe.close();
        QVERIFY(probe.remove());
    }

    start(u"Quorvel"_s, false);
    QCOMPARE(log(), QStringList{goesOn ? u"Quorvel run old"_s : u"Quorvel end old"_s});
    QCOMPARE(questions().value(0), QString());
    const QString said = messages().value(0);
    // Besides the cause, the message has to name the lock's path in each case.
    const QStringList parts = told.split(u'|') << shownPath(m_program + u"Quorvel.lock"_s);
    for (const QString &part : parts)
        QVERIFY2(said.contains(part), qPrintable(said));
    // On the full disk a lock could be created and then stay empty; no such remains may be left,
    // or the next start would find a damaged lock.
    QVERIFY(!present(m_program + u"Quorvel.lock"_s));
#endif
}

void TestUpdator::restoredBackupStartsInAnotherFolder()
{
    QVERIFY(QDir().mkpath(m_program + u"Files/DBI"_s));
    writeFileBytes(m_program + u"Files/DBI/pat.vorq"_s, "patients");
    QVERIFY(QFileInfo(m_program + exe(u"Quorvel"_s)).isExecutable());
    // Holds for a minute, so the backup is taken while the program runs and its lock is in place.
    QProcess *running = launch(u"Quorvel"_s, false, 60000);
    // Its state is only told through the event loop: without this it may still read "Starting"
    // at the end, on a loaded machine, although the copy runs.
    QVERIFY(running->waitForStarted(20000));
    QTRY_COMPARE_WITH_TIMEOUT(log(), QStringList{u"Quorvel run old"_s}, 20000);
    QVERIFY(present(m_program + u"Quorvel.lock"_s));
    // Left beside the lock by a start that was taking over a stale one.
    writeFileBytes(m_program + u"Quorvel.lock.rmlock"_s, "1\nQuorvel\nhost\n");

    const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    ProgramState state(m_program, u"Quorvel"_s, clock);
    // Inside the row's temporary folder, so the backup never touches the real home folder.
    state.backupRoot = m_dir->filePath(u"home"_s) + u'/';
    QVERIFY(QDir().mkpath(state.backupRoot));
    QVERIFY(Backup::ProgramFolderCopy(state).run());
    // The fixed clock reads 15 March 2024, 14:05, which gives the day folder 240315 and inside it
    // 240315.14, the day with the hour.
    const QString backup = state.backupRoot + u"Quorvel_backup/Daily/240315/240315.14/Clinic/"_s;
    QCOMPARE(fileBytes(backup + u"Files/DBI/pat.vorq"_s), QByteArray("patients"));
    // A lock carried along would make the restored program ask about, or refuse because of, a copy
    // that runs elsewhere.
    QVERIFY(!present(backup + u"Quorvel.lock"_s));
    QVERIFY(!present(backup + u"Quorvel.lock.rmlock"_s));

    // Copied back by hand to another folder, as a clinic restores a backup on a new computer.
    const QString restored = m_dir->filePath(u"restored/Clinic"_s) + u'/';
    // Walks files only, hidden ones included, so a lock that had slipped into the backup would be
    // carried over and noticed.
    QDirIterator files(backup, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Keeps the place below the backup folder: a file at Files/DBI/pat.vorq lands at the same
        // path below the restored one.
        const QString target = restored + QDir(backup).relativeFilePath(file);
        // QFile::copy does not create folders, so the parent is made first.
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(QFile::copy(file, target));
    }
    // The right to execute must survive both copies, into the backup and back out, or the restored
    // program would not start.
    QCOMPARE(QFile::permissions(restored + exe(u"Quorvel"_s)),
             QFile::permissions(m_program + exe(u"Quorvel"_s)));
    QVERIFY(QFileInfo(restored + exe(u"Quorvel"_s)).isExecutable());

    m_program = restored;
    start(u"Quorvel"_s, false);
    // Index 1, as the log is shared and the copy still running wrote the first line.
    QCOMPARE(log().value(1), u"Quorvel run old"_s);
    QCOMPARE(messages().value(1), QString());
    // The lock belongs to a folder, so a start in the restored one neither disturbs nor ends the
    // first copy.
    QCOMPARE(running->state(), QProcess::Running);
}

void TestUpdator::hostileUpdateFileIsDroppedOnce_data()
{
    // Chooses the set of update files too: Quorvel gets new with a manifest, "reno" the old form
    // with new.sig.
    QTest::addColumn<QString>("startAs");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("planted"); // link to /dev/zero, sparse, pipe, folder

    const QString n = exe(u"new"_s);
    const QString m = QLatin1StringView(Manifest);
    for (const QString &file : {n, m}) {
#ifdef Q_OS_UNIX
        for (const QString &planted : {u"link to /dev/zero"_s, u"sparse"_s, u"pipe"_s}) {
            QTest::addRow("%s, %s", qPrintable(file), qPrintable(planted))
                << u"Quorvel"_s << file << planted;
        }
#endif
        // A folder can be made on every platform, so these rows stand outside the Unix condition.
        QTest::addRow("%s, folder", qPrintable(file)) << u"Quorvel"_s << file << u"folder"_s;
    }
    // "reno" after a build from before the manifest reads new and new.sig.
    for (const QString &file : {n, n + u".sig"_s}) {
#ifdef Q_OS_UNIX
        for (const QString &planted : {u"link to /dev/zero"_s, u"sparse"_s, u"pipe"_s}) {
            QTest::addRow("as reno, %s, %s", qPrintable(file), qPrintable(planted))
                << u"reno"_s << file << planted;
        }
#endif
        QTest::addRow("as reno, %s, folder", qPrintable(file)) << u"reno"_s << file << u"folder"_s;
    }
}

void TestUpdator::hostileUpdateFileIsDroppedOnce()
{
    QFETCH(QString, startAs);
    QFETCH(QString, file);
    QFETCH(QString, planted);

    const bool asReno = startAs == u"reno"_s;
    putNew(asReno ? u"old form"_s : u"signed"_s);
    if (asReno)
        put(u"reno"_s, m_new);
    const QString path = m_program + file;
    // The good file has to go first: making a link, pipe or folder fails where something already
    // exists.
    QVERIFY(QFile::remove(path));
    if (planted == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
    } else if (planted == u"link to /dev/zero"_s) {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (planted == u"sparse"_s) {
        // Past any limit, without taking the space.
        QFile sparse(path);
        // 8 << 30 is 8,589,934,592 bytes. The cast comes before the shift because the result does
        // not fit in a 32-bit int. File systems that refuse the size skip the row.
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        if (!sparse.resize(qint64(8) << 30))
            QSKIP("This file system cannot hold an 8 GB sparse file");
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
#endif
    }

    // A start that read the planted file whole would run out of memory or wait on the pipe for
    // ever; it goes on with the version in place.
    start(startAs);
    if (asReno) {
        QCOMPARE(log(), QStringList{u"reno end new start:"_s + exe(u"Quorvel"_s)});
        // "reno" drops the update without a word, as in the state table, and hands back.
        QCOMPARE(messages(), QStringList{QString()});
        QCOMPARE(files(), sorted({exe(u"Quorvel"_s), exe(u"reno"_s)}));
    } else {
        QCOMPARE(log(), QStringList{u"Quorvel run old"_s});
        const QString said = messages().value(0);
        // "Is not a regular file" and "was deleted" must both be there, and no " | ", which would
        // mean that a second message was given for the same fault.
        QVERIFY2(said.contains(u"ليس ملفا عاديا"_s) && said.contains(u"وتم حذفه"_s)
                     && !said.contains(u" | "_s),
                 qPrintable(said));
        // All of the update goes, not only the planted file: a new without its manifest, or the
        // reverse, is of no use.
        QCOMPARE(files(), QStringList{exe(u"Quorvel"_s)});
        // Said once: the next start finds nothing of it.
        start(startAs);
        QCOMPARE(log().value(1), u"Quorvel run old"_s);
        QCOMPARE(messages().value(1), QString());
    }
    QCOMPARE(version(u"Quorvel"_s), u"old"_s);
}

void TestUpdator::hostileFailuresCountDoesNotHoldTheStart_data()
{
    QTest::addColumn<QString>("planted");
#ifdef Q_OS_UNIX
    // The value is itself the target of the link, which is what the last branch of the test makes.
    QTest::newRow("link to /dev/zero") << u"/dev/zero"_s;
    QTest::newRow("pipe") << u"pipe"_s;
#endif
    QTest::newRow("folder") << u"folder"_s;
}

void TestUpdator::hostileFailuresCountDoesNotHoldTheStart()
{
    QFETCH(QString, planted);
    // A good update is waiting, so a start that gets past the count has a step to carry out and
    // log.
    putNew(u"signed"_s);
    // The name comes from Updator itself, so the trap lies exactly where the start looks for its
    // count.
    const QString path = m_program + QString::fromUtf16(Updator::FailuresFileName);
    if (planted == u"folder"_s)
        QVERIFY(QDir().mkdir(path));
    else if (planted == u"pipe"_s)
        QCOMPARE(QProcess::execute(u"mkfifo"_s, {path}), 0);
    else
        QVERIFY(QFile::link(planted, path));

    // Read whole, the device would never end and the pipe would wait for a writer: the count
    // is taken as none and the step goes on.
    start(u"Quorvel"_s);
    // The step was carried out: neither a wait on the planted entry nor a wrong count made the
    // start put it off.
    QCOMPARE(log(), QStringList{u"Quorvel end old start:"_s + exe(u"reno"_s)});
}

// Runs with a QCoreApplication and no display, which is enough for QProcess and for
// applicationFilePath() in deadProcessId().
QTEST_GUILESS_MAIN(TestUpdator)
#include "tst_updator.moc"
