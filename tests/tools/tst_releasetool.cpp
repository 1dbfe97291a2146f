// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the release tool as a separate process and checks its output files with the program's own
// ReleaseSignature and ReleaseManifest code, so the two sides cannot drift apart unnoticed. One
// test walks through key creation, signing, verifying and refusals in a temporary folder. Its
// steps depend on each other: later ones reuse the key, executable and manifest left by earlier
// ones.
class TestReleaseTool : public QObject
{
    Q_OBJECT
private slots:
    void keyPairSignsWhatTheProgramAccepts();

private:
    int run(const QStringList &arguments, QByteArray *out = nullptr);
};

// Returns -1 when the tool does not start or finish within 10 seconds, which matches none of the
// exit codes expected here (0, 1 and 2). Output is trimmed so that a trailing newline does not
// count in comparisons.
int TestReleaseTool::run(const QStringList &arguments, QByteArray *out)
{
    QProcess tool;
    tool.start(QStringLiteral(RELEASE_TOOL), arguments);
    if (!tool.waitForFinished(10000))
        return -1;
    if (out)
        *out = tool.readAllStandardOutput().trimmed();
    return tool.exitCode();
}

void TestReleaseTool::keyPairSignsWhatTheProgramAccepts()
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(u"release.key"_s);
    const QString executable = dir.filePath(u"quorvel"_s);
    writeFileBytes(executable, QByteArray(300000, 'x') + "release 2");

    QByteArray publicHex;
    QCOMPARE(run({u"keygen"_s, secret}, &publicHex), 0);
    // 64 hex digits decode to a 32-byte key.
    QCOMPARE(publicHex.size(), 64);
#ifndef Q_OS_WIN
    // Qt also reports the current user's rights as the User flags, so they are masked out before
    // comparing; any group or other permission still fails.
    QCOMPARE(QFile::permissions(secret) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
#endif
    // A release key is never overwritten.
    const QByteArray secretBytes = fileBytes(secret);
    QCOMPARE(run({u"keygen"_s, secret}), 1);
    QCOMPARE(fileBytes(secret), secretBytes);

    QCOMPARE(run({u"sign"_s, secret, executable, u"0.2.0"_s}), 0);
    QByteArray program = fileBytes(executable);
    const QByteArray publicKey = QByteArray::fromHex(publicHex);
    // The signature the builds before the manifest check, and the manifest the program checks.
    QVERIFY(ReleaseSignature::verify(program, fileBytes(executable + u".sig"_s), publicKey));
    const std::optional<ReleaseManifest> manifest
        = ReleaseManifest::verify(fileBytes(executable + u".manifest"_s), publicKey);
    // QVERIFY leaves the test on failure, so the next line never dereferences an empty manifest.
    QVERIFY(manifest && manifest->matches(program));
    QCOMPARE(manifest->version, QVersionNumber(0, 2, 0));
    QByteArray said;
    QCOMPARE(run({u"verify"_s, QString::fromLatin1(publicHex), executable}, &said), 0);
    QVERIFY2(said.contains("0.2.0"), said.constData());

    // The manifest of another build beside this one.
    const QByteArray manifestBytes = fileBytes(executable + u".manifest"_s);
    // Signed with the real key and the same version, so only the mismatch with the executable's
    // bytes can cause the refusal.
    writeFileBytes(executable + u".manifest"_s,
                   ReleaseManifest::describe("another build", QVersionNumber(0, 2, 0))
                       .signedText(QByteArray::fromHex(fileBytes(secret).trimmed())));
    QCOMPARE(run({u"verify"_s, QString::fromLatin1(publicHex), executable}), 1);
    // Without the right manifest back, the next refusal would not show that the changed byte was
    // noticed.
    writeFileBytes(executable + u".manifest"_s, manifestBytes);

    // One byte changed after signing.
    program[10] = 'y';
    writeFileBytes(executable, program);
    QCOMPARE(run({u"verify"_s, QString::fromLatin1(publicHex), executable}), 1);
    // No version, or one that is no version: nothing is signed.
    QCOMPARE(run({u"sign"_s, secret, executable}), 2);
    QCOMPARE(run({u"sign"_s, secret, executable, u"v0.3"_s}), 2);
    QCOMPARE(fileBytes(executable + u".manifest"_s), manifestBytes);
    QCOMPARE(run({u"sign"_s}), 2);
}

QTEST_GUILESS_MAIN(TestReleaseTool)
#include "tst_releasetool.moc"
