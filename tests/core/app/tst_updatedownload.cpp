// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "common/FileSizeLimit.h"
#include "common/UpdateServer.h"
#include "core/app/DownloadFile.h"
#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"
#include "core/app/UpdateDownload.h"
#include "core/app/UpdateFiles.h"
#include "core/app/UpdateSource.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

// Tests the update download against a local HTTP server: signatures, size and address limits,
// retries, cancelling and what stays on disk. A fresh program folder with one running executable
// is made before each test or data row, while one signing key serves them all. Most download tests
// publish a sound release first and then overwrite one answer to bring in a fault, so that order
// matters. They judge the outcome by the result, the folder's entries and the server's request
// counts. The two metatypes let these types be used as data columns.
Q_DECLARE_METATYPE(UpdateServer::Answer)
Q_DECLARE_METATYPE(UpdateDownload)

namespace {
// A program of 2,000,000 bytes (1.91 MB) whose bytes differ from place to place.
QByteArray programBytes(qsizetype size, char version)
{
    QByteArray bytes(size, '\0');
    // At one position, versions 1 and 2 give values one apart modulo 251, so the running and the
    // new program differ in every byte: at position 0 they hold 1 and 2.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + version) % 251);
    return bytes;
}

// Uses the manifest's own parser, so that expected versions are read by the same rules as
// published ones.
QVersionNumber version(const char *text)
{
    return ReleaseManifest::parseVersion(text);
}

// The running program's version in these tests; the build's own does not matter here.
const QVersionNumber Running = QVersionNumber(1, 9, 0);

// The limit passed to DownloadFile: a body of exactly this size is accepted, and one byte more is
// refused.
constexpr qint64 Megabyte = 1 << 20;

// This machine's address on its network, when it has one: plain HTTP to it is not loopback.
QString networkAddress()
{
    // Only IPv4 is considered, because the redirect test listens on IPv4 addresses. A machine with
    // nothing but loopback or IPv6 gives an empty string.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return {};
}
} // namespace

// Qt Test runs initTestCase once and init before every test function and data row. A slot ending
// in _data fills the table for the slot of the same name and runs before init has made the folder
// of its first row.
class TestUpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newVersionIsKeptOnlyWhenItsManifestVouchesForIt_data();
    void newVersionIsKeptOnlyWhenItsManifestVouchesForIt();
    void oversizedAnswersAreRefusedAsTheyCome_data();
    void oversizedAnswersAreRefusedAsTheyCome();
    void redirectsAreFollowedOnlyToSafeAddresses_data();
    void redirectsAreFollowedOnlyToSafeAddresses();
    void manifestIsTakenOnlyWhenSignedAndWellFormed_data();
    void manifestIsTakenOnlyWhenSignedAndWellFormed();
    void versionsCompareByNumbers_data();
    void versionsCompareByNumbers();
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
    // Publishes the executable with its manifest (signed by the test's key) and its detached
    // signature on the server.
    void publish(UpdateServer &server, const QByteArray &executable, const char *version) const;
    UpdateSource sourceOf(const UpdateServer &server) const;
    QString newPath() const;
    // Every file and folder in the program folder.
    QStringList folderEntries() const;

    // One pair for the whole run: the secret half signs what publish puts up, and the public half
    // goes into the source, so signatures verify unless a test breaks them.
    ReleaseSignature::KeyPair m_key;
    // Replacing it in init deletes the previous row's folder with all its contents, so leftovers
    // cannot reach the next row.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends in a slash, so file names are appended to it directly.
    QString m_folder;
    QString m_program;
    // The bytes written to m_program. They give the size that sizeRatio is applied to, and the
    // file must still hold them after a download.
    QByteArray m_running;
};

void TestUpdateDownload::initTestCase()
{
    m_key = ReleaseSignature::generateKeyPair();
    // When this fails, Qt Test runs none of the test functions, so no signature test runs with an
    // unusable key.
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

// Size and hash in the manifest are taken from the very bytes served, so the three answers agree
// until a test replaces one. The last parameter is called release here because the name version
// would hide the helper that the body calls.
void TestUpdateDownload::publish(UpdateServer &server, const QByteArray &executable,
                                 const char *release) const
{
    server.answer(u"/900/quorvel"_s, {200, executable});
    server.answer(
        u"/900/quorvel.manifest"_s,
        {200, ReleaseManifest::describe(executable, version(release)).signedText(m_key.secretKey)});
    server.answer(u"/900/quorvel.sig"_s,
                  {200, ReleaseSignature::sign(executable, m_key.secretKey)});
}

UpdateSource TestUpdateDownload::sourceOf(const UpdateServer &server) const
{
    UpdateSource source{server.url(u"/900/quorvel"_s), m_key.publicKey};
    source.runningVersion = Running;
    return source;
}

QString TestUpdateDownload::newPath() const
{
    return m_folder + UpdateFiles::executableFileName(u"new"_s);
}

// Hidden and system entries are listed too, so that a temporary file with a leading dot does not
// escape the checks. Sorting by name gives a fixed order to compare with.
QStringList TestUpdateDownload::folderEntries() const
{
    return QDir(m_folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

void TestUpdateDownload::newVersionIsKeptOnlyWhenItsManifestVouchesForIt_data()
{
    // Size of the new executable as a share of the running one's 2,000,000 bytes.
    QTest::addColumn<double>("sizeRatio");
    QTest::addColumn<QString>("release"); // the manifest's version
    // good, none, executable changed, manifest changed, other key, HTML page, unreachable
    QTest::addColumn<QString>("fault");
    QTest::addColumn<UpdateDownload>("result");
    // What the user is told under "فشلت المحاولة": the network, the server, the signature and
    // the file each read apart.
    QTest::addColumn<QString>("why");

    const auto done = UpdateDownload::Done;
    const auto failed = UpdateDownload::Failed;
    const auto notNewer = UpdateDownload::NotNewer;
    QTest::newRow("newer, same size") << 1.0 << u"1.9.1"_s << u"good"_s << done << QString();
    QTest::newRow("newer, 95 %") << 0.95 << u"2.0.0"_s << u"good"_s << done << QString();
    // As text 1.10.0 sorts before 1.9.0, but its second number, 10, is greater than 9.
    QTest::newRow("newer by number, not by text")
        << 1.0 << u"1.10.0"_s << u"good"_s << done << QString();
    // 85 % of 2,000,000 bytes is 1,700,000, which divided by 1,048,576 gives the 1.62 in the
    // message. As the 95 % row passes, the smallest accepted share lies between the two.
    QTest::newRow("newer, 85 %") << 0.85 << u"2.0.0"_s << u"good"_s << failed
                                 << u"أصغر من أن يكون البرنامج: \u20661.62\u2069 ميجابايت"_s;
    QTest::newRow("the running version") << 1.0 << u"1.9.0"_s << u"good"_s << notNewer << QString();
    QTest::newRow("the running version, written short")
        << 1.0 << u"1.9"_s << u"good"_s << notNewer << QString();
    QTest::newRow("an older version") << 1.0 << u"1.8.12"_s << u"good"_s << notNewer << QString();
    QTest::newRow("no manifest") << 1.0 << u"2.0.0"_s << u"none"_s << failed
                                 << u"رد خادم التحديث بخطأ (رقم \u2066404\u2069)"_s;
    // The manifest and its signature are sound in this row; only the served bytes differ from what
    // it describes.
    QTest::newRow("executable changed after signing")
        << 1.0 << u"2.0.0"_s << u"executable changed"_s << failed
        << u"لا يطابق بيان الإصدار الموقع"_s;
    // An older release's manifest with a higher version written in after signing.
    QTest::newRow("manifest changed after signing")
        << 1.0 << u"1.8.0"_s << u"manifest changed"_s << failed << u"لم يتحقق توقيع"_s;
    QTest::newRow("signed by another key")
        << 1.0 << u"2.0.0"_s << u"other key"_s << failed << u"لم يتحقق توقيع"_s;
    QTest::newRow("HTML error page")
        << 1.0 << u"2.0.0"_s << u"HTML page"_s << failed << u"بصفحة خطأ"_s;
    QTest::newRow("unreachable server")
        << 1.0 << u"2.0.0"_s << u"unreachable"_s << failed << u"تعذر الاتصال بخادم التحديث"_s;
#ifdef Q_OS_LINUX
    // The path stays as %1 because the row's folder does not exist yet when the table is filled;
    // the test puts it in before comparing.
    QTest::newRow("full disk") << 1.0 << u"2.0.0"_s << u"full disk"_s << failed
                               << u"تعذرت كتابة الملف\n\u2066"_s + QDir::toNativeSeparators(u"%1"_s)
            + u"\u2069\nالسبب: "_s + FileSizeLimit::reason();
#endif
}

// Starts from a sound release, applies the row's fault to it and downloads. Then it checks the
// message, the folder and the running program, which no outcome may alter.
void TestUpdateDownload::newVersionIsKeptOnlyWhenItsManifestVouchesForIt()
{
    QFETCH(double, sizeRatio);
    QFETCH(QString, release);
    QFETCH(QString, fault);
    QFETCH(UpdateDownload, result);
    QFETCH(QString, why);

    const QByteArray newVersion
        = programBytes(static_cast<qsizetype>(m_running.size() * sizeRatio), 2);
    UpdateServer server;
    publish(server, newVersion, release.toLatin1().constData());
    if (fault == u"none"_s)
        server.answer(u"/900/quorvel.manifest"_s, {404, "<html><body>Not here</body></html>"});
    // Flipping one bit leaves the size as it was, so only the hash can reveal the change.
    if (fault == u"executable changed"_s) {
        QByteArray changed = newVersion;
        changed[1000] = static_cast<char>(changed[1000] ^ 1);
        server.answer(u"/900/quorvel"_s, {200, changed});
    }
    // At 2.8.0 the edited text would pass as newer than 1.9.0, and its size and hash still fit the
    // executable, so only the signature can turn it down.
    if (fault == u"manifest changed"_s) {
        const QByteArray text
            = ReleaseManifest::describe(newVersion, version("1.8.0")).signedText(m_key.secretKey);
        server.answer(u"/900/quorvel.manifest"_s,
                      {200, QByteArray(text).replace("version 1.8.0", "version 2.8.0")});
    }
    // The manifest is correctly signed, but by a pair made on the spot whose public half the
    // source does not hold.
    if (fault == u"other key"_s) {
        server.answer(u"/900/quorvel.manifest"_s,
                      {200,
                       ReleaseManifest::describe(newVersion, version("2.0.0"))
                           .signedText(ReleaseSignature::generateKeyPair().secretKey)});
    }
    // Sent with status 200, so the page has to be recognised by its content.
    if (fault == u"HTML page"_s)
        server.answer(u"/900/quorvel"_s, {200, "<html><body>Service unavailable</body></html>"});
    UpdateSource source = sourceOf(server);
    if (fault == u"unreachable"_s)
        source.url = UpdateServer::unreachable(u"/900/quorvel"_s);

    // Declared outside the block because it is read after it. The block ends the life of the size
    // limit object before the checks that follow.
    QString told;
    {
#ifdef Q_OS_LINUX
        // The new version stops part way, as on a full disk.
        std::optional<FileSizeLimit> full;
        if (fault == u"full disk"_s) {
            // With a new version of 2,000,000 bytes the limit is 1,000,000, so writing fails half
            // way through.
            full.emplace(newVersion.size() / 2);
            if (!full->active())
                QSKIP("no file size limit can be set here");
        }
#endif
        QCOMPARE(DownloadNewVersion(source, m_folder, u"Quorvel"_s, {}, &told), result);
    }
    if (fault == u"full disk"_s)
        why = why.arg(newPath());
    // An empty why demands that nothing was told, as in the Done and NotNewer rows. Otherwise the
    // message only has to contain the expected part.
    QVERIFY2(why.isEmpty() ? told.isEmpty() : told.contains(why), qPrintable(told));
    const bool accepted = result == UpdateDownload::Done;
    if (accepted) {
        // Capitals sort before small letters, so the program comes ahead of the new executable and
        // its manifest.
        QCOMPARE(folderEntries(),
                 QStringList({QFileInfo(m_program).fileName(), QFileInfo(newPath()).fileName(),
                              u"new.manifest"_s}));
        QCOMPARE(fileBytes(newPath()), newVersion);
        QVERIFY(QFileInfo(newPath()).isExecutable());
        // The manifest is kept as signed text, so it can be verified again from disk and matched
        // with the executable beside it.
        const std::optional<ReleaseManifest> kept
            = ReleaseManifest::verify(fileBytes(m_folder + u"new.manifest"_s), m_key.publicKey);
        QVERIFY(kept && kept->matches(newVersion));
        QCOMPARE(kept->version, version(release.toLatin1().constData()));
    } else {
        // Neither outcome without an accepted release may leave an executable, a manifest or a
        // temporary file.
        QCOMPARE(folderEntries(), QStringList{QFileInfo(m_program).fileName()});
    }
    // A release that is not newer is not fetched at all; an error page is not tried again.
    if (result == UpdateDownload::NotNewer || fault == u"HTML page"_s)
        QCOMPARE(server.requests(u"/900/quorvel"_s), result == UpdateDownload::NotNewer ? 0 : 1);
    QCOMPARE(fileBytes(m_program), m_running);
}

void TestUpdateDownload::oversizedAnswersAreRefusedAsTheyCome_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("endless");
    // -1 means that the answer announces no length, so the excess can only be noticed while the
    // bytes arrive.
    QTest::addColumn<qint64>("declaredLength");
    QTest::addColumn<int>("extraBytes");

    const QString executable = u"/900/quorvel"_s;
    const QString manifest = u"/900/quorvel.manifest"_s;
    const qint64 terabyte = qint64(1000000) * 1000000;
    QTest::newRow("executable announced at a terabyte") << executable << true << terabyte << 0;
    QTest::newRow("executable without end or length") << executable << true << qint64(-1) << 0;
    // The body has 2,000,001 bytes against 2,000,000 in the signed manifest. It is barely larger
    // than a valid one, so the manifest's size has to serve as the exact limit.
    QTest::newRow("executable one byte longer than its manifest says")
        << executable << false << qint64(-1) << 1;
    QTest::newRow("manifest announced at a terabyte") << manifest << true << terabyte << 0;
    QTest::newRow("manifest without end or length") << manifest << true << qint64(-1) << 0;
}

void TestUpdateDownload::oversizedAnswersAreRefusedAsTheyCome()
{
    QFETCH(QString, path);
    QFETCH(bool, endless);
    QFETCH(qint64, declaredLength);
    QFETCH(int, extraBytes);

    const QByteArray newVersion = programBytes(m_running.size(), 2);
    UpdateServer server;
    publish(server, newVersion, "2.0.0");
    // The oversized body begins as the genuine file would, so its first bytes give no other reason
    // to refuse it.
    const QByteArray start = path == u"/900/quorvel"_s ? newVersion : QByteArray("version 2.0.0\n");
    // Replaces one of the published answers; the other files stay sound, so a failure comes from
    // this one.
    server.answer(path,
                  endless ? UpdateServer::endlessBody(start, declaredLength)
                          : UpdateServer::Answer(200, start + QByteArray(extraBytes, 'x')));

    QCOMPARE(DownloadNewVersion(sourceOf(server), m_folder, u"Quorvel"_s), UpdateDownload::Failed);
    // Refused, not tried again; nothing kept, no temporary file left.
    QCOMPARE(server.requests(path), 1);
    QCOMPARE(folderEntries(), QStringList{QFileInfo(m_program).fileName()});
}

void TestUpdateDownload::redirectsAreFollowedOnlyToSafeAddresses_data()
{
    QTest::addColumn<QString>("redirected"); // the file the first server sends elsewhere
    QTest::addColumn<bool>("toLoopback");
    QTest::addColumn<UpdateDownload>("result");

    QTest::newRow("executable to loopback") << u"/900/quorvel"_s << true << UpdateDownload::Done;
    QTest::newRow("manifest to loopback")
        << u"/900/quorvel.manifest"_s << true << UpdateDownload::Done;
    // The target serves a complete, properly signed release, so the address alone decides these
    // two refusals.
    QTest::newRow("executable to another address over plain HTTP")
        << u"/900/quorvel"_s << false << UpdateDownload::Failed;
    QTest::newRow("manifest to another address over plain HTTP")
        << u"/900/quorvel.manifest"_s << false << UpdateDownload::Failed;
}

void TestUpdateDownload::redirectsAreFollowedOnlyToSafeAddresses()
{
    QFETCH(QString, redirected);
    QFETCH(bool, toLoopback);
    QFETCH(UpdateDownload, result);

    const QString address = networkAddress();
    // Without such an address the refused redirect cannot be set up, so the row is reported as
    // skipped and not as passed.
    if (!toLoopback && address.isEmpty())
        QSKIP("This machine has no network address besides loopback");
    const QByteArray newVersion = programBytes(m_running.size(), 2);
    // The same release where the redirect leads, reachable there on every address.
    UpdateServer elsewhere(QHostAddress::AnyIPv4);
    publish(elsewhere, newVersion, "2.0.0");
    UpdateServer server;
    publish(server, newVersion, "2.0.0");
    // Only the named file is sent elsewhere; the first server still answers for the others.
    server.answer(redirected,
                  UpdateServer::redirect(toLoopback ? elsewhere.url(redirected)
                                                    : elsewhere.url(address, redirected)));

    QCOMPARE(DownloadNewVersion(sourceOf(server), m_folder, u"Quorvel"_s), result);
    // One request, since only the redirected file is fetched there. Zero shows that a refused
    // address is not contacted at all, which the result alone would not tell.
    QCOMPARE(elsewhere.allRequests(), toLoopback ? 1 : 0);
    QCOMPARE(QFileInfo::exists(newPath()), result == UpdateDownload::Done);
    if (result == UpdateDownload::Done)
        QCOMPARE(fileBytes(newPath()), newVersion);
}

void TestUpdateDownload::manifestIsTakenOnlyWhenSignedAndWellFormed_data()
{
    QTest::addColumn<QByteArray>("fields"); // the lines before the signature
    QTest::addColumn<QString>("change"); // what happens to the signed text
    QTest::addColumn<QString>("version"); // empty when refused

    // A SHA-256 hash has 32 bytes, written as 64 hexadecimal digits.
    const QByteArray hash = QByteArray(64, 'a');
    const QByteArray good = "version 0.2.0\nsize 5\nsha256 " + hash + '\n';
    QTest::newRow("well formed") << good << QString() << u"0.2.0"_s;
    // Neither the order of the fields nor an unknown one matters. The version 3.10 must keep its
    // second number as 10 and not turn into 3.1.
    QTest::newRow("fields in another order, an unknown one among them") << "sha256 " + hash
            + "\nchannel stable\nsize 5\nversion 3.10\n" << QString() << u"3.10"_s;
    // This row and the next four keep good fields and alter the text after signing, or leave the
    // signature out.
    QTest::newRow("version changed after signing") << good << u"version"_s << QString();
    QTest::newRow("signature not the last line") << good << u"trailing line"_s << QString();
    QTest::newRow("CR LF line ends after signing") << good << u"crlf"_s << QString();
    QTest::newRow("no line end at the end") << good << u"no last line end"_s << QString();
    QTest::newRow("no signature") << good << u"unsigned"_s << QString();
    // From here on the signature is valid for the fields as they stand, so each refusal has to
    // come from the size or the form of the text.
    QTest::newRow("past the size limit") << good + "note " + QByteArray(5000, 'x') + '\n'
                                         << QString() << QString();
    // Two versions are refused outright; neither the first nor the last one wins.
    QTest::newRow("version twice") << good + "version 9.0.0\n" << QString() << QString();
    QTest::newRow("no size") << "version 0.2.0\nsha256 " + hash + '\n' << QString() << QString();
    QTest::newRow("version with a letter") << "version 0.2.0a\nsize 5\nsha256 " + hash + '\n'
                                           << QString() << QString();
    QTest::newRow("version with an empty part") << "version 0..2\nsize 5\nsha256 " + hash + '\n'
                                                << QString() << QString();
    QTest::newRow("negative size") << "version 0.2.0\nsize -5\nsha256 " + hash + '\n'
                                   << QString() << QString();
    // 62 digits are still valid hexadecimal but give only 31 bytes.
    QTest::newRow("short hash") << "version 0.2.0\nsize 5\nsha256 " + QByteArray(62, 'a') + '\n'
                                << QString() << QString();
}

void TestUpdateDownload::manifestIsTakenOnlyWhenSignedAndWellFormed()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, change);
    QFETCH(QString, version);

    // The signature covers the field lines with their final line end, and goes into the text as
    // hexadecimal on a line of its own.
    const QByteArray signature = ReleaseSignature::sign(fields, m_key.secretKey).toHex();
    QByteArray text = fields + "signature " + signature + '\n';
    // The changes come after signing, so the signature still belongs to the unaltered fields.
    if (change == u"version"_s)
        text.replace("version 0.2.0", "version 0.3.0");
    if (change == u"trailing line"_s)
        text += "size 6\n";
    if (change == u"crlf"_s)
        text.replace("\n", "\r\n");
    if (change == u"no last line end"_s)
        text.chop(1);
    if (change == u"unsigned"_s)
        text = fields;

    const std::optional<ReleaseManifest> manifest = ReleaseManifest::verify(text, m_key.publicKey);
    // An empty version column means that verify must return nothing. The local variable hides the
    // helper of the same name here.
    QCOMPARE(manifest.has_value(), !version.isEmpty());
    if (manifest) {
        QCOMPARE(manifest->version.toString(), version);
        // Both accepted rows carry size 5 and the same hash, so these values are fixed here and
        // need no columns.
        QCOMPARE(manifest->size, qint64(5));
        QCOMPARE(manifest->sha256, QByteArray::fromHex(QByteArray(64, 'a')));
    }
}

void TestUpdateDownload::versionsCompareByNumbers_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("newer");
    QTest::newRow("next patch") << u"0.1.1"_s << u"0.1.0"_s << true;
    QTest::newRow("ten after nine") << u"0.10.0"_s << u"0.9.0"_s << true;
    QTest::newRow("major beats minor") << u"1.0.0"_s << u"0.99.99"_s << true;
    QTest::newRow("equal") << u"0.2.0"_s << u"0.2.0"_s << false;
    QTest::newRow("trailing zeros do not count") << u"0.2.0.0"_s << u"0.2"_s << false;
    QTest::newRow("older") << u"0.1.9"_s << u"0.2.0"_s << false;
}

void TestUpdateDownload::versionsCompareByNumbers()
{
    QFETCH(QString, candidate);
    QFETCH(QString, running);
    QFETCH(bool, newer);
    QCOMPARE(ReleaseManifest::isNewer(ReleaseManifest::parseVersion(candidate.toLatin1()),
                                      ReleaseManifest::parseVersion(running.toLatin1())),
             newer);
    // The build's own version is one the release tool can write.
    QVERIFY(!ReleaseManifest::programVersion().isNull());
}

void TestUpdateDownload::downloadFileAttempts_data()
{
    QTest::addColumn<UpdateServer::Answer>("answer");
    // The number of bytes received, or one of the Kolvo codes when the download was refused; 0
    // stands for a failure worth another try.
    QTest::addColumn<qint64>("result");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("fileLeft");

    const QByteArray page = "<html><body>Not here</body></html>";
    const UpdateServer::Answer whole{200, QByteArray(5000, 'x')};
    QTest::newRow("whole file") << whole << qint64(5000) << 1 << true;
    // 1,000 bytes are asked for again while 5,000 are not, so the size that counts as short lies
    // between them. After the sixth try the short file is kept all the same, and its size is the
    // result.
    QTest::newRow("short answer, tried six times")
        << UpdateServer::Answer{200, QByteArray(1000, 'x')} << qint64(1000) << 6 << true;
    QTest::newRow("HTML page, tried once")
        << UpdateServer::Answer{200, page} << Kolvo::DownloadHtmlPage << 1 << false;
    // An HTML body ends the attempts with the same result whether its status is 200 or 404.
    QTest::newRow("HTML error status, tried once")
        << UpdateServer::Answer{404, page} << Kolvo::DownloadHtmlPage << 1 << false;
    // An error without an HTML page may pass, so it uses up all six attempts, and its body is not
    // kept as the file.
    QTest::newRow("server error, tried six times")
        << UpdateServer::Answer{500, "failure"} << qint64(0) << 6 << false;
    // An HTML page past 50000 bytes may be the file itself.
    const QByteArray large = "<body>" + QByteArray(60000, 'x');
    QTest::newRow("large file with <body>")
        << UpdateServer::Answer{200, large} << qint64(large.size()) << 1 << true;
    QTest::newRow("exactly the limit")
        << UpdateServer::Answer{200, QByteArray(Megabyte, 'x')} << Megabyte << 1 << true;
    QTest::newRow("a byte past the limit, tried once")
        << UpdateServer::Answer{200, QByteArray(Megabyte + 1, 'x')} << Kolvo::DownloadTooLarge << 1
        << false;
    // Refused on the announcement alone: the server sends one byte and waits.
    UpdateServer::Answer announced(200, "xx", true);
    // 2 to the power of 40 bytes against a limit of 2 to the power of 20.
    announced.declaredLength = qint64(1) << 40;
    QTest::newRow("announced past the limit, tried once")
        << announced << Kolvo::DownloadTooLarge << 1 << false;
    QTest::newRow("no end and no length, tried once")
        << UpdateServer::endlessBody("x") << Kolvo::DownloadTooLarge << 1 << false;
    QTest::newRow("redirect to plain HTTP elsewhere, tried once")
        << UpdateServer::redirect(QUrl(u"http://update.example.com/file"_s))
        << Kolvo::DownloadRedirectRefused << 1 << false;
}

void TestUpdateDownload::downloadFileAttempts()
{
    QFETCH(UpdateServer::Answer, answer);
    QFETCH(qint64, result);
    QFETCH(int, attempts);
    QFETCH(bool, fileLeft);

    UpdateServer server;
    server.answer(u"/file"_s, answer);
    const QString target = m_folder + u"target"_s;
    // An older file is already there, so the rows that expect no file also prove that a failed
    // download removes it. Otherwise a caller could take it for the new one.
    writeFileBytes(target, "an earlier download");
    QCOMPARE(Kolvo::DownloadFile(target, server.url(u"/file"_s), {}, Megabyte), result);
    QCOMPARE(server.requests(u"/file"_s), attempts);
    QCOMPARE(QFileInfo::exists(target), fileLeft);
    if (fileLeft)
        QCOMPARE(fileBytes(target), answer.body);
    // Only the target, never a half-written temporary file beside it.
    QCOMPARE(folderEntries().size(), fileLeft ? 2 : 1);

    // Runs on whatever the first download left: an unreachable server gives 0 and removes even a
    // file that had arrived whole.
    QCOMPARE(Kolvo::DownloadFile(target, UpdateServer::unreachable(u"/file"_s), {}, Megabyte),
             qint64(0));
    QVERIFY(!QFileInfo::exists(target));
}

void TestUpdateDownload::cancelledDownloadLeavesNothing()
{
    UpdateServer server;
    const QByteArray newVersion = programBytes(2000000, 2);
    publish(server, newVersion, "2.0.0");
    // The third value makes the server hold the answer back part way until release, so the
    // download is still running when the callback cancels it.
    server.answer(u"/900/quorvel"_s, {200, newVersion, true});
    qint64 seen = 0;
    // The callback returns true to go on and false to cancel. The manifest's total is far below
    // 1,000,000 and passes, while the executable's 2,000,000 does not.
    const UpdateDownload result = DownloadNewVersion(sourceOf(server), m_folder, u"Quorvel"_s,
                                                     [&seen](qint64 received, qint64 total) {
                                                         seen = received;
                                                         // The manifest goes through; the
                                                         // executable is cancelled once it is
                                                         // coming.
                                                         return total < 1000000;
                                                     });
    server.release();
    QCOMPARE(result, UpdateDownload::Cancelled);
    // Bytes had already arrived at the cancel, so there was something to clean up.
    QVERIFY(seen > 0);
    // Cancelling is not treated as a failed attempt, so there is no second request.
    QCOMPARE(server.requests(u"/900/quorvel"_s), 1);
    QCOMPARE(folderEntries(), QStringList{QFileInfo(m_program).fileName()});
}

void TestUpdateDownload::stuckOldDownloadStopsBeforeDownloading()
{
    // A folder where "new" should be: it cannot be deleted as a file.
    const QString newPath = m_folder + UpdateFiles::executableFileName(u"new"_s);
    // The inner folder keeps the outer one from being empty, so removing it as an empty folder
    // fails as well.
    QVERIFY(QDir().mkpath(newPath + u"/inside"_s));
    UpdateServer server;
    // runningVersion can stay at its default because no manifest is reached to compare it with.
    UpdateSource source{server.url(u"/900/quorvel"_s), m_key.publicKey};
    QCOMPARE(DownloadNewVersion(source, m_folder, u"Quorvel"_s), UpdateDownload::OldDownloadStuck);
    // The old download is cleared before any network access, so not even the manifest is
    // requested.
    QCOMPARE(server.allRequests(), 0);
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
    // An address in the local network gets no exception: apart from loopback, plain HTTP is
    // refused.
    QTest::newRow("http to a LAN address") << u"http://192.168.1.5/900/quorvel"_s << 32 << false;
    QTest::newRow("ftp") << u"ftp://update.example.com/900/quorvel"_s << 32 << false;
    // This row and the next fail by their key alone. Their https address is acceptable in itself,
    // which is why the test's last check expects a safe address wherever the key is not 32 bytes
    // long.
    QTest::newRow("no key built in") << u"https://update.example.com/900/quorvel"_s << 0 << false;
    QTest::newRow("short key") << u"https://update.example.com/900/quorvel"_s << 31 << false;
}

void TestUpdateDownload::sourceNeedsHttpsOrLoopbackAndAKey()
{
    QFETCH(QString, url);
    QFETCH(int, keyBytes);
    QFETCH(bool, usable);
    // Only the key's length varies between rows, and nothing is verified with it, so any filler
    // byte will do.
    const UpdateSource source{QUrl(url), QByteArray(keyBytes, '\x07')};
    QCOMPARE(source.isUsable(), usable);
    QCOMPARE(source.signatureUrl().toString(), url + u".sig"_s);
    QCOMPARE(source.manifestUrl().toString(), url + u".manifest"_s);
    // A redirect is judged by the same rule, key or not.
    QCOMPARE(UpdateSource::isSafeAddress(QUrl(url)), usable || keyBytes != 32);
}

void TestUpdateDownload::builtInServerCanBeReplacedForTests()
{
    qputenv("QUORVEL_UPDATE_SERVER", "http://127.0.0.1:8080/");
    const UpdateSource local = UpdateSource::builtIn();
    // Unset before the first comparison: a failing QCOMPARE returns at once and would leave the
    // variable set for the tests that follow in this process.
    qunsetenv("QUORVEL_UPDATE_SERVER");
    // The slash that ends the variable's value must not be doubled when the path is added.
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
    // 1,179,648 / 1,048,576 is exactly 1.125, midway between 1.12 and 1.13. The even last digit
    // wins, where rounding halves up would give 1.13.
    QTest::newRow("1.125 MB, half to even below") << qint64(1179648) << 1.12F;
    // 1.375 is also a tie, and here the even digit is the upper one, 8. The two rows together rule
    // out always rounding a half down or always up.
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
    // A missing file gives the same 0 as an empty one, so the size alone cannot tell a caller
    // which it was.
    QCOMPARE(Kolvo::FileSizeMB(m_folder + u"missing"_s), 0.0F);
}

// Provides a QCoreApplication, whose event loop the network classes need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
