// SPDX-License-Identifier: LicenseRef-Proprietary
// The start-up check, run by stand-in programs (UpdatorStandIn.cpp) copied into a temporary
// program folder under the names the update uses.
#include "common/FileBytes.h"
#include "common/UpdateServer.h"
#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateDownload.h"
#include "core/app/UpdateFiles.h"
#include "core/app/UpdateSource.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {
QString exe(const QString &name)
{
    return UpdateFiles::executableFileName(name);
}

// The version every stand-in runs as; a release must be newer than it.
constexpr char RunningVersion[] = "2.0.0";
constexpr char Manifest[] = "new.manifest";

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
    void oneCopyPerFolderAndAKilledCopyFreesIt();

private:
    void put(const QString &name, const QByteArray &bytes);
    void putNew(const QString &kind);
    QProcess *launch(const QString &name, bool oneStep = true, int holdMs = 0);
    // Starts the stand-in under the name and waits for it to end.
    void start(const QString &name, bool oneStep = true);
    // The log's lines without their messages, the executable's hash shown as old or new; and
    // the messages apart.
    QStringList log() const;
    QStringList messages() const;
    QStringList files() const;
    QString version(const QString &name) const;

    ReleaseSignature::KeyPair m_key;
    QByteArray m_old;
    QByteArray m_new;
    // A third build, signed too.
    QByteArray m_other;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_cwd;
    QString m_log;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void TestUpdator::initTestCase()
{
    m_key = ReleaseSignature::generateKeyPair();
    m_old = fileBytes(QStringLiteral(UPDATOR_STANDIN));
    QVERIFY(!m_old.isEmpty());
    // The same program with a few bytes more: it runs, and its hash tells it apart.
    m_new = m_old + "\nversion 2\n";
    m_other = m_old + "\nversion 3\n";
}

void TestUpdator::init()
{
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
    for (const auto &process : m_processes) {
        process->kill();
        process->waitForFinished(5000);
    }
    m_processes.clear();
}

void TestUpdator::put(const QString &name, const QByteArray &bytes)
{
    QVERIFY(UpdateFiles::writeExecutable(m_program + exe(name), bytes));
}

// signed (a manifest of a newer release and the old-form signature), unsigned (neither),
// tampered (changed after signing), older, same (a manifest of an older release, or of the
// running one), old form (only the detached signature, as the builds before the manifest keep
// it), old form other (the same, of another build than m_new).
void TestUpdator::putNew(const QString &kind)
{
    const QByteArray signedBytes = kind == u"old form other"_s ? m_other : m_new;
    QByteArray bytes = signedBytes;
    if (kind == u"tampered"_s)
        bytes[10] = static_cast<char>(bytes[10] ^ 1);
    put(u"new"_s, bytes);
    if (kind == u"unsigned"_s)
        return;
    writeFileBytes(m_program + exe(u"new"_s) + u".sig"_s,
                   ReleaseSignature::sign(signedBytes, m_key.secretKey));
    if (kind.startsWith(u"old form"_s))
        return;
    const char *release = kind == u"older"_s ? "1.9.9" : kind == u"same"_s ? "2.0" : "2.1.0";
    writeFileBytes(m_program + QLatin1StringView(Manifest),
                   ReleaseManifest::describe(signedBytes, ReleaseManifest::parseVersion(release))
                       .signedText(m_key.secretKey));
}

QProcess *TestUpdator::launch(const QString &name, bool oneStep, int holdMs)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"STANDIN_KEY"_s, QString::fromLatin1(m_key.publicKey.toHex()));
    environment.insert(u"STANDIN_LOG"_s, m_log);
    environment.insert(u"STANDIN_VERSION"_s, QLatin1StringView(RunningVersion));
    environment.insert(u"STANDIN_HOLD_MS"_s, QString::number(holdMs));
    if (oneStep)
        environment.insert(u"STANDIN_ONE_STEP"_s, u"1"_s);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_cwd);
    process->setProgram(m_program + exe(name));
    process->start();
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

void TestUpdator::start(const QString &name, bool oneStep)
{
    QProcess *process = launch(name, oneStep);
    QVERIFY2(process->waitForFinished(20000), qPrintable(process->errorString()));
    QCOMPARE(process->exitCode(), 0);
}

QStringList TestUpdator::log() const
{
    const QString oldHash
        = QString::fromLatin1(QCryptographicHash::hash(m_old, QCryptographicHash::Sha256).toHex());
    const QString newHash
        = QString::fromLatin1(QCryptographicHash::hash(m_new, QCryptographicHash::Sha256).toHex());
    QStringList lines;
    for (const QString &line :
         QString::fromUtf8(fileBytes(m_log)).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split(u'\t');
        fields[2] = fields[2] == oldHash ? u"old"_s : fields[2] == newHash ? u"new"_s : u"?"_s;
        fields.removeIf([](const QString &field) { return field.startsWith(u"say:"_s); });
        lines << fields.join(u' ');
    }
    return lines;
}

QStringList TestUpdator::messages() const
{
    QStringList says;
    for (const QString &line :
         QString::fromUtf8(fileBytes(m_log)).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split(u'\t').filter(u"say:"_s);
        for (QString &field : fields)
            field.remove(0, 4);
        says << fields.join(u" | ");
    }
    return says;
}

QStringList TestUpdator::files() const
{
    return sorted(QDir(m_program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                            | QDir::System));
}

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
    QTest::addColumn<bool>("reno");
    QTest::addColumn<QString>("startAs");
    QTest::addColumn<bool>("scripts");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QStringList>("filesAfter");
    QTest::addColumn<QString>("programAfter");

    const QString q = exe(u"Quorvel"_s);
    const QString n = exe(u"new"_s);
    const QString r = exe(u"reno"_s);
    const QString m = QLatin1StringView(Manifest);
    const QString unsignedMessage = u"غير موقع بمفتاح البرنامج"_s;
    const QString notNewerMessage = u"ليست أحدث من النسخة التي تعمل"_s;

    QTest::newRow("no update files: goes on")
        << u"none"_s << false << u"Quorvel"_s << false << u"Quorvel run old"_s << QString()
        << QStringList{q} << u"old"_s;
    QTest::newRow("new: copied to reno, reno started")
        << u"signed"_s << false << u"Quorvel"_s << false << u"Quorvel end old start:"_s + r
        << QString() << QStringList{q, n, n + u".sig"_s, m, r} << u"old"_s;
    QTest::newRow("new and reno, as reno: program replaced and started")
        << u"signed"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"new"_s;
    QTest::newRow("reno only: removed, goes on")
        << u"none"_s << true << u"Quorvel"_s << false << u"Quorvel run old"_s << QString()
        << QStringList{q} << u"old"_s;
    QTest::newRow("started as new: ends")
        << u"signed"_s << false << u"new"_s << false << u"new end new"_s << QString()
        << QStringList{q, n, n + u".sig"_s, m} << u"old"_s;
    QTest::newRow("started as reno without new: ends")
        << u"none"_s << true << u"reno"_s << false << u"reno end new"_s << QString()
        << QStringList{q, r} << u"old"_s;
    QTest::newRow("another name: refuses")
        << u"none"_s << false << u"Copy"_s << false << u"Copy end old"_s
        << u"my name must be "_s + q << QStringList{exe(u"Copy"_s), q} << u"old"_s;
    QTest::newRow("another name with Scripts: goes on")
        << u"none"_s << false << u"Copy"_s << true << u"Copy run old"_s << QString()
        << QStringList{exe(u"Copy"_s), q} << u"old"_s;
#ifndef Q_OS_WIN // one and the same file there
    QTest::newRow("name differing in case only: goes on")
        << u"none"_s << false << u"QUORVEL"_s << false << u"QUORVEL run old"_s << QString()
        << QStringList{exe(u"QUORVEL"_s), q} << u"old"_s;
#endif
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
    QTest::newRow("new tampered before reno runs: dropped, program kept")
        << u"tampered"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"old"_s;
    QTest::newRow("as reno, new of an older release: dropped, program kept")
        << u"older"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"old"_s;
    QTest::newRow("as reno, new of reno's own release: program replaced")
        << u"same"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"new"_s;
    // What a build from before the manifest leaves: new, new.sig and reno, a copy of new.
    QTest::newRow("as reno after an old build, new equal to reno: program replaced")
        << u"old form"_s << true << u"reno"_s << false << u"reno end new start:"_s + q << QString()
        << QStringList{q, r} << u"new"_s;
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
    if (!QFileInfo::exists(m_program + exe(startAs)))
        put(startAs, startAs == u"new"_s ? m_new : m_old);
    if (scripts)
        QVERIFY(QDir(m_cwd).mkdir(u"Scripts"_s));

    start(startAs);
    QCOMPARE(log(), QStringList{logLine});
    QCOMPARE(messages().value(0).isEmpty(), says.isEmpty());
    QVERIFY2(messages().value(0).contains(says), qPrintable(messages().value(0)));
    QCOMPARE(files(), sorted(filesAfter));
    QCOMPARE(version(u"Quorvel"_s), programAfter);
    if (filesAfter.contains(exe(u"reno"_s))) {
        QCOMPARE(version(u"reno"_s), u"new"_s);
        QVERIFY(QFileInfo(m_program + exe(u"reno"_s)).isExecutable());
    }
}

void TestUpdator::downloadedVersionReplacesTheProgramInThreeStarts()
{
    UpdateServer server;
    server.answer(u"/900/quorvel"_s, {200, m_new, false});
    server.answer(
        u"/900/quorvel.manifest"_s,
        {200, ReleaseManifest::describe(m_new, QVersionNumber(2, 1)).signedText(m_key.secretKey)});
    UpdateSource source{server.url(u"/900/quorvel"_s), m_key.publicKey};
    source.runningVersion = ReleaseManifest::parseVersion(RunningVersion);
    QCOMPARE(DownloadNewVersion(source, m_program, u"Quorvel"_s), UpdateDownload::Done);

    // Each start hands over to the next; the last one goes on as the new version.
    start(u"Quorvel"_s, false);
    QTRY_COMPARE_WITH_TIMEOUT(log().size(), 3, 20000);
    QCOMPARE(log(), QStringList({u"Quorvel end old"_s, u"reno end new"_s, u"Quorvel run new"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(files(), QStringList{exe(u"Quorvel"_s)}, 5000);
    QCOMPARE(version(u"Quorvel"_s), u"new"_s);
    QVERIFY(QFileInfo(m_program + exe(u"Quorvel"_s)).isExecutable());
}

void TestUpdator::failedStepIsRetriedAndToldAfterThreeStarts_data()
{
    QTest::addColumn<bool>("withNew");
    QTest::addColumn<QString>("afterRepair");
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
    QVERIFY(QDir().mkpath(reno + u"/inside"_s));

    for (int i = 0; i < 3; ++i)
        start(u"Quorvel"_s);
    QCOMPARE(log(), QStringList(3, u"Quorvel run old"_s));
    QCOMPARE(messages().mid(0, 2), QStringList(2, QString()));
    QVERIFY2(messages().value(2).contains(QDir::toNativeSeparators(reno)),
             qPrintable(messages().value(2)));

    QVERIFY(QDir(reno).removeRecursively());
    start(u"Quorvel"_s);
    QCOMPARE(log().value(3), afterRepair);
    QCOMPARE(messages().value(3), QString());
    QCOMPARE(QFileInfo::exists(m_program + u"update-failures.txt"_s), withNew);
}

void TestUpdator::failedReplacementHandsBackToTheVersionInPlace()
{
    putNew(u"signed"_s);
    put(u"reno"_s, m_new);
    const QString program = m_program + exe(u"Quorvel"_s);
    QVERIFY(QFile::remove(program));
    QVERIFY(QDir().mkpath(program + u"/inside"_s));

    start(u"reno"_s);
    QCOMPARE(log(), QStringList{u"reno end new start:"_s + exe(u"Quorvel"_s)});

    QVERIFY(QDir(program).removeRecursively());
    put(u"Quorvel"_s, m_old);
    // The start reno hands back to goes on with the version in place; the next one tries again.
    start(u"Quorvel"_s);
    start(u"Quorvel"_s);
    QCOMPARE(log().mid(1),
             QStringList({u"Quorvel run old"_s, u"Quorvel end old start:"_s + exe(u"reno"_s)}));
    QCOMPARE(messages(), QStringList(3, QString()));
}

void TestUpdator::oneCopyPerFolderAndAKilledCopyFreesIt()
{
    QProcess *first = launch(u"Quorvel"_s, false, 60000);
    QProcess *second = launch(u"Quorvel"_s, false, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(log().size(), 2, 20000);
    QStringList both = log();
    both.sort();
    QCOMPARE(both, QStringList({u"Quorvel end old"_s, u"Quorvel run old"_s}));
    const QStringList says = messages();
    QVERIFY(says.filter(u"يعمل بالفعل"_s).size() == 1 && says.contains(QString()));

    QTRY_VERIFY_WITH_TIMEOUT((first->state() == QProcess::NotRunning)
                                 != (second->state() == QProcess::NotRunning),
                             5000);
    QProcess *running = first->state() == QProcess::Running ? first : second;
    running->kill();
    QVERIFY(running->waitForFinished(5000));
    QVERIFY(QFileInfo::exists(m_program + u"Quorvel.lock"_s));

    start(u"Quorvel"_s, false);
    QCOMPARE(log().value(2), u"Quorvel run old"_s);
    QCOMPARE(files(), QStringList{exe(u"Quorvel"_s)});
}

void TestUpdator::hostileUpdateFileIsDroppedOnce_data()
{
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
    QVERIFY(QFile::remove(path));
    if (planted == u"folder"_s) {
        QVERIFY(QDir().mkdir(path));
    } else if (planted == u"link to /dev/zero"_s) {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (planted == u"sparse"_s) {
        // Past any limit, without taking the space.
        QFile sparse(path);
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
        QCOMPARE(messages(), QStringList{QString()});
        QCOMPARE(files(), sorted({exe(u"Quorvel"_s), exe(u"reno"_s)}));
    } else {
        QCOMPARE(log(), QStringList{u"Quorvel run old"_s});
        const QString said = messages().value(0);
        QVERIFY2(said.contains(u"ليس ملفا عاديا"_s) && said.contains(u"وتم حذفه"_s)
                     && !said.contains(u" | "_s),
                 qPrintable(said));
        QCOMPARE(files(), QStringList{exe(u"Quorvel"_s)});
        // Said once: the next start finds nothing of it.
        start(startAs);
        QCOMPARE(log().value(1), u"Quorvel run old"_s);
        QCOMPARE(messages().value(1), QString());
    }
    QCOMPARE(version(u"Quorvel"_s), u"old"_s);
}

QTEST_GUILESS_MAIN(TestUpdator)
#include "tst_updator.moc"
