// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Tests how the program folder is settled from the executable's folder and one named by a
// launcher, and how a newly created folder gives way to a link to an earlier one. The adoption
// tests build their folders in a temporary directory of their own, so no test depends on another.
// The helpers check with QVERIFY, which on failure leaves the helper alone, so the calling test
// still runs on.
void makeSkeleton(const QString &folder)
{
    QVERIFY(QDir().mkpath(folder + u"/Files/DBI"_s));
    QVERIFY(QDir().mkpath(folder + u"/Files/PreSaved"_s));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The destructor closes the file and flushes it, so the bytes can be read once the helper
    // returns.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestInstallation : public QObject
{
    Q_OBJECT
private slots:
    void launcherFolderMakesAPackagedInstallation();
    void adoptingAnEarlierFolderLinksToItUntouched();
    void adoptionRefusals();
};

void TestInstallation::launcherFolderMakesAPackagedInstallation()
{
    // With an empty launcher folder the first argument is the program folder, less its trailing
    // slash.
    const Installation portable = Installation::Locate(u"/srv/Quorvel/"_s, QString());
    QCOMPARE(portable.programFolder, u"/srv/Quorvel"_s);
    QVERIFY(!portable.packaged);
    const Installation packaged = Installation::Locate(u"/opt/quorvel"_s, u"/home/a/Quorvel/"_s);
    QCOMPARE(packaged.programFolder, u"/home/a/Quorvel"_s);
    QVERIFY(packaged.packaged);
    // A launcher folder of nothing but blanks counts as none.
    QVERIFY(!Installation::Locate(u"/opt/quorvel"_s, u"  "_s).packaged);
}

void TestInstallation::adoptingAnEarlierFolderLinksToItUntouched()
{
    QTemporaryDir dir;
    const QString created = dir.path() + u"/home/Quorvel"_s;
    const QString earlier = dir.path() + u"/old/Clinic"_s;
    makeSkeleton(created);
    // PreSaved is left out, so that the last check can see adoption add it.
    QVERIFY(QDir().mkpath(earlier + u"/Files/DBI"_s));
    writeFile(earlier + u"/Files/DBI/pat.vorq"_s, QByteArray(786, 'p'));

    const IoStatus status = Installation::AdoptEarlierFolder(created, earlier);
    QVERIFY2(status.ok(), qPrintable(status.reason()));
    QCOMPARE(QFileInfo(created).symLinkTarget(), QDir(earlier).absolutePath());
    QFile patients(created + u"/Files/DBI/pat.vorq"_s);
    QVERIFY(patients.open(QIODevice::ReadOnly));
    QCOMPARE(patients.readAll(), QByteArray(786, 'p'));
    // Only the missing data folder was made.
    QVERIFY(QFileInfo(earlier + u"/Files/PreSaved"_s).isDir());
}

void TestInstallation::adoptionRefusals()
{
    QTemporaryDir dir;
    const QString created = dir.path() + u"/Quorvel"_s;
    const QString notAProgramFolder = dir.path() + u"/Documents"_s;
    const QString earlier = dir.path() + u"/Clinic"_s;
    makeSkeleton(created);
    QVERIFY(QDir().mkpath(notAProgramFolder));
    makeSkeleton(earlier);

    QVERIFY(!Installation::AdoptEarlierFolder(created, notAProgramFolder).ok());
    // The new folder has been used meanwhile: it is not given up.
    writeFile(created + u"/Files/DBI/pat.vorq"_s, "x");
    // This earlier folder is a whole skeleton, so the file just written causes the refusal, and
    // the status names the created folder.
    const IoStatus status = Installation::AdoptEarlierFolder(created, earlier);
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), QDir(created).absolutePath());
    // isDir follows links, so only isSymLink tells a kept folder from one replaced by a link.
    QVERIFY(QFileInfo(created).isDir() && !QFileInfo(created).isSymLink());
    QVERIFY(QFile::exists(created + u"/Files/DBI/pat.vorq"_s));
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
