// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "core/app/ReleaseSignature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestReleaseTool : public QObject
{
    Q_OBJECT
private slots:
    void keyPairSignsWhatTheProgramAccepts();

private:
    int run(const QStringList &arguments, QByteArray *out = nullptr);
};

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
    QCOMPARE(publicHex.size(), 64);
#ifndef Q_OS_WIN
    QCOMPARE(QFile::permissions(secret) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
#endif
    // A release key is never overwritten.
    const QByteArray secretBytes = fileBytes(secret);
    QCOMPARE(run({u"keygen"_s, secret}), 1);
    QCOMPARE(fileBytes(secret), secretBytes);

    QCOMPARE(run({u"sign"_s, secret, executable}), 0);
    QByteArray program = fileBytes(executable);
    QVERIFY(ReleaseSignature::verify(program, fileBytes(executable + u".sig"_s),
                                     QByteArray::fromHex(publicHex)));
    QCOMPARE(run({u"verify"_s, QString::fromLatin1(publicHex), executable}), 0);

    // One byte changed after signing.
    program[10] = 'y';
    writeFileBytes(executable, program);
    QCOMPARE(run({u"verify"_s, QString::fromLatin1(publicHex), executable}), 1);
    QCOMPARE(run({u"sign"_s}), 2);
}

QTEST_GUILESS_MAIN(TestReleaseTool)
#include "tst_releasetool.moc"
