// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "common/UpdateServer.h"
#include "core/app/DownloadFile.h"
#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateDownload.h"
#include "core/app/UpdateFiles.h"
#include "core/app/UpdateSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A program of 2,000,000 bytes (1.91 MB) whose bytes differ from place to place.
QByteArray programBytes(qsizetype size, char version)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + version) % 251);
    return bytes;
}
} // namespace

class TestUpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newVersionIsKeptOnlyWhenSignedAndLargeEnough_data();
    void newVersionIsKeptOnlyWhenSignedAndLargeEnough();
    void downloadFileAttempts_data();
    void downloadFileAttempts();
    void cancelledDownloadLeavesNothing();
    void stuckOldDownloadStopsBeforeDownloading();
    void sourceNeedsHttpsOrLoopbackAndAKey_data();
    void sourceNeedsHttpsOrLoopbackAndAKey();
    void builtInServerCanBeReplacedForTests();
    void fileSizeMB_data();
    void fileSizeMB();

private:
    ReleaseSignature::KeyPair m_key;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    QString m_program;
    QByteArray m_running;
};

void TestUpdateDownload::initTestCase()
{
    m_key = ReleaseSignature::generateKeyPair();
    QCOMPARE(m_key.publicKey.size(), ReleaseSignature::PublicKeyBytes);
}

void TestUpdateDownload::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->path() + u'/';
    m_program = m_folder + UpdateFiles::executableFileName(u"Quorvel"_s);
    m_running = programBytes(2000000, 1);
    writeFileBytes(m_program, m_running);
}

void TestUpdateDownload::newVersionIsKeptOnlyWhenSignedAndLargeEnough_data()
{
    QTest::addColumn<double>("sizeRatio");
    QTest::addColumn<QString>("signature"); // good, none, tampered, other key
    QTest::addColumn<bool>("htmlPage");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("signed, same size") << 1.0 << u"good"_s << false << true << true;
    QTest::newRow("signed, 95 %") << 0.95 << u"good"_s << false << true << true;
    QTest::newRow("signed, 85 %") << 0.85 << u"good"_s << false << true << false;
    QTest::newRow("unsigned") << 1.0 << u"none"_s << false << true << false;
    QTest::newRow("tampered after signing") << 1.0 << u"tampered"_s << false << true << false;
    QTest::newRow("signed by another key") << 1.0 << u"other key"_s << false << true << false;
    QTest::newRow("HTML error page") << 1.0 << u"good"_s << true << true << false;
    QTest::newRow("unreachable server") << 1.0 << u"good"_s << false << false << false;
}

void TestUpdateDownload::newVersionIsKeptOnlyWhenSignedAndLargeEnough()
{
    QFETCH(double, sizeRatio);
    QFETCH(QString, signature);
    QFETCH(bool, htmlPage);
    QFETCH(bool, reachable);
    QFETCH(bool, accepted);

    const QByteArray newVersion
        = programBytes(static_cast<qsizetype>(m_running.size() * sizeRatio), 2);
    QByteArray served = newVersion;
    QByteArray signatureBytes = ReleaseSignature::sign(newVersion, m_key.secretKey);
    if (signature == u"tampered"_s)
        served[1000] = static_cast<char>(served[1000] ^ 1);
    if (signature == u"other key"_s)
        signatureBytes
            = ReleaseSignature::sign(newVersion, ReleaseSignature::generateKeyPair().secretKey);
    if (htmlPage)
        served = "<html><body>Service unavailable</body></html>";

    UpdateServer server;
    server.answer(u"/900/quorvel"_s, {200, served, false});
    if (signature != u"none"_s)
        server.answer(u"/900/quorvel.sig"_s, {200, signatureBytes, false});
    UpdateSource source;
    source.url
        = reachable ? server.url(u"/900/quorvel"_s) : UpdateServer::unreachable(u"/900/quorvel"_s);
    source.publicKey = m_key.publicKey;

    const UpdateDownload result = DownloadNewVersion(source, m_folder, u"Quorvel"_s);
    const QString newPath = m_folder + UpdateFiles::executableFileName(u"new"_s);
    QCOMPARE(result, accepted ? UpdateDownload::Done : UpdateDownload::Failed);
    QCOMPARE(QFileInfo::exists(newPath), accepted);
    QCOMPARE(QFileInfo::exists(newPath + u".sig"_s), accepted);
    if (accepted) {
        QCOMPARE(fileBytes(newPath), newVersion);
        QVERIFY(ReleaseSignature::verify(fileBytes(newPath), fileBytes(newPath + u".sig"_s),
                                         m_key.publicKey));
        QVERIFY(QFileInfo(newPath).isExecutable());
    }
    if (htmlPage)
        QCOMPARE(server.requests(u"/900/quorvel"_s), 1);
    QCOMPARE(fileBytes(m_program), m_running);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), accepted ? 3 : 1);
}

void TestUpdateDownload::downloadFileAttempts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("fileLeft");

    const QByteArray page = "<html><body>Not here</body></html>";
    QTest::newRow("whole file") << 200 << QByteArray(5000, 'x') << qint64(5000) << 1 << true;
    QTest::newRow("short answer, tried six times")
        << 200 << QByteArray(1000, 'x') << qint64(1000) << 6 << true;
    QTest::newRow("HTML page, tried once") << 200 << page << Kolvo::DownloadHtmlPage << 1 << false;
    QTest::newRow("HTML error status, tried once")
        << 404 << page << Kolvo::DownloadHtmlPage << 1 << false;
    QTest::newRow("server error, tried six times")
        << 500 << QByteArray("failure") << qint64(0) << 6 << false;
    // An HTML page past 50000 bytes may be the file itself.
    const QByteArray large = "<body>" + QByteArray(60000, 'x');
    QTest::newRow("large file with <body>") << 200 << large << qint64(large.size()) << 1 << true;
}

void TestUpdateDownload::downloadFileAttempts()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(qint64, result);
    QFETCH(int, attempts);
    QFETCH(bool, fileLeft);

    UpdateServer server;
    server.answer(u"/file"_s, {status, body, false});
    const QString target = m_folder + u"target"_s;
    writeFileBytes(target, "an earlier download");
    QCOMPARE(Kolvo::DownloadFile(target, server.url(u"/file"_s)), result);
    QCOMPARE(server.requests(u"/file"_s), attempts);
    QCOMPARE(QFileInfo::exists(target), fileLeft);
    if (fileLeft)
        QCOMPARE(fileBytes(target), body);

    QCOMPARE(Kolvo::DownloadFile(target, UpdateServer::unreachable(u"/file"_s)), qint64(0));
    QVERIFY(!QFileInfo::exists(target));
}

void TestUpdateDownload::cancelledDownloadLeavesNothing()
{
    UpdateServer server;
    server.answer(u"/900/quorvel"_s, {200, programBytes(2000000, 2), true});
    UpdateSource source{server.url(u"/900/quorvel"_s), m_key.publicKey};
    qint64 seen = 0;
    const UpdateDownload result
        = DownloadNewVersion(source, m_folder, u"Quorvel"_s, [&seen](qint64 received, qint64) {
              seen = received;
              return false;
          });
    QCOMPARE(result, UpdateDownload::Cancelled);
    QVERIFY(seen > 0);
    QCOMPARE(server.requests(u"/900/quorvel"_s), 1);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{QFileInfo(m_program).fileName()});
}

void TestUpdateDownload::stuckOldDownloadStopsBeforeDownloading()
{
    // A folder where "new" should be: it cannot be deleted as a file.
    const QString newPath = m_folder + UpdateFiles::executableFileName(u"new"_s);
    QVERIFY(QDir().mkpath(newPath + u"/inside"_s));
    UpdateServer server;
    UpdateSource source{server.url(u"/900/quorvel"_s), m_key.publicKey};
    QCOMPARE(DownloadNewVersion(source, m_folder, u"Quorvel"_s), UpdateDownload::OldDownloadStuck);
    QCOMPARE(server.requests(u"/900/quorvel"_s), 0);
}

void TestUpdateDownload::sourceNeedsHttpsOrLoopbackAndAKey_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("keyBytes");
    QTest::addColumn<bool>("usable");
    QTest::newRow("https") << u"https://update.example.com/900/quorvel"_s << 32 << true;
    QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:8080/900/quorvel"_s << 32 << true;
    QTest::newRow("http to localhost") << u"http://localhost/900/quorvel"_s << 32 << true;
    QTest::newRow("http to ::1") << u"http://[::1]:8080/900/quorvel"_s << 32 << true;
    QTest::newRow("http elsewhere") << u"http://update.example.com/900/quorvel"_s << 32 << false;
    QTest::newRow("http to a LAN address") << u"http://192.168.1.5/900/quorvel"_s << 32 << false;
    QTest::newRow("ftp") << u"ftp://update.example.com/900/quorvel"_s << 32 << false;
    QTest::newRow("no key built in") << u"https://update.example.com/900/quorvel"_s << 0 << false;
    QTest::newRow("short key") << u"https://update.example.com/900/quorvel"_s << 31 << false;
}

void TestUpdateDownload::sourceNeedsHttpsOrLoopbackAndAKey()
{
    QFETCH(QString, url);
    QFETCH(int, keyBytes);
    QFETCH(bool, usable);
    const UpdateSource source{QUrl(url), QByteArray(keyBytes, '\x07')};
    QCOMPARE(source.isUsable(), usable);
    QCOMPARE(source.signatureUrl().toString(), url + u".sig"_s);
}

void TestUpdateDownload::builtInServerCanBeReplacedForTests()
{
    qputenv("QUORVEL_UPDATE_SERVER", "http://127.0.0.1:8080/");
    const UpdateSource local = UpdateSource::builtIn();
    qunsetenv("QUORVEL_UPDATE_SERVER");
    QCOMPARE(local.url.toString(),
             u"http://127.0.0.1:8080/900/"_s + UpdateFiles::executableFileName(u"quorvel"_s));
    const UpdateSource built = UpdateSource::builtIn();
    QCOMPARE(built.url.scheme(), u"https"_s);
    QCOMPARE(built.publicKey, UpdateSource::builtIn().publicKey);
}

void TestUpdateDownload::fileSizeMB_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<float>("megabytes");
    QTest::newRow("empty") << qint64(0) << 0.0F;
    QTest::newRow("one MB") << qint64(1048576) << 1.0F;
    QTest::newRow("1.125 MB, half to even below") << qint64(1179648) << 1.12F;
    QTest::newRow("1.375 MB, half to even above") << qint64(1441792) << 1.38F;
    QTest::newRow("1.906 MB") << qint64(2000000) << 1.91F;
}

void TestUpdateDownload::fileSizeMB()
{
    QFETCH(qint64, bytes);
    QFETCH(float, megabytes);
    const QString path = m_folder + u"sized"_s;
    writeFileBytes(path, QByteArray(bytes, 'x'));
    QCOMPARE(Kolvo::FileSizeMB(path), megabytes);
    QCOMPARE(Kolvo::FileSizeMB(m_folder + u"missing"_s), 0.0F);
}

QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
