// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "core/app/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Tests a settings file that is absent, readable, unreadable or impossible to replace, and what a
// second object reads from it afterwards. Each test has its own temporary directory and calls load
// before any setFlag. The bytes are compared right after setFlag, since that call writes the file
// itself and no separate save follows.
class TestProgramSettings : public QObject
{
    Q_OBJECT
private slots:
    void missingFileGivesTheDefaults();
    void savedFlagIsReadByTheNextRun();
    void linesOfAnotherVersionSurviveASave();
    void unreadableFileKeepsTheDefaults();
    void failedWriteKeepsSettingAndFile();
};

void TestProgramSettings::missingFileGivesTheDefaults()
{
    QTemporaryDir dir;
    ProgramSettings settings(dir.filePath(u"Quorvel.ini"_s));
    // A missing file is a successful load, and the last check shows that loading and reading do
    // not create it.
    QVERIFY(settings.load().ok());
    QCOMPARE(settings.flag(ProgramSettings::DuplicateTherapyChecks, true), true);
    QCOMPARE(settings.value(u"Host", u"none"_s), u"none"_s);
    QVERIFY(!QFile::exists(settings.path()));
}

void TestProgramSettings::savedFlagIsReadByTheNextRun()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quorvel.ini"_s);
    ProgramSettings first(path);
    QVERIFY(first.load().ok());
    QVERIFY(first.setFlag(ProgramSettings::DuplicateTherapyChecks, false).ok());
    QCOMPARE(fileBytes(path), "DuplicateTherapyChecks=0\r\n");
    // Going to 1 and back to 0 must rewrite the one line; appending would leave three lines after
    // these calls.
    QVERIFY(first.setFlag(ProgramSettings::DuplicateTherapyChecks, true).ok());
    QVERIFY(first.setFlag(ProgramSettings::DuplicateTherapyChecks, false).ok());
    QCOMPARE(fileBytes(path), "DuplicateTherapyChecks=0\r\n");

    ProgramSettings next(path);
    QVERIFY(next.load().ok());
    // The fallback is the opposite of the saved flag, so false can only come from the file.
    QCOMPARE(next.flag(ProgramSettings::DuplicateTherapyChecks, true), false);
}

void TestProgramSettings::linesOfAnotherVersionSurviveASave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quorvel.ini"_s);
    writeFileBytes(path,
                   "; chosen at the reception PC\nHost = 10.0.0.5\nDuplicateTherapyChecks=yes\n");
    ProgramSettings settings(path);
    QVERIFY(settings.load().ok());
    // The blanks around the equals sign belong neither to the key nor to the value.
    QCOMPARE(settings.value(u"Host"), u"10.0.0.5"_s);
    // A value it cannot read as on or off is the default.
    QCOMPARE(settings.flag(ProgramSettings::DuplicateTherapyChecks, true), true);
    QVERIFY(settings.setFlag(ProgramSettings::DuplicateTherapyChecks, false).ok());
    // The other lines keep their order and inner blanks, while every LF becomes CR LF and the flag
    // is replaced in its place.
    QCOMPARE(fileBytes(path),
             "; chosen at the reception PC\r\nHost = 10.0.0.5\r\nDuplicateTherapyChecks=0\r\n");
}

void TestProgramSettings::unreadableFileKeepsTheDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quorvel.ini"_s);
    // A folder under the file's name cannot be opened as a file, whatever rights the user running
    // the test has.
    QVERIFY(QDir(dir.path()).mkdir(u"Quorvel.ini"_s));
    ProgramSettings settings(path);
    const IoStatus status = settings.load();
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), path);
    QCOMPARE(settings.flag(ProgramSettings::DuplicateTherapyChecks, true), true);
}

void TestProgramSettings::failedWriteKeepsSettingAndFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quorvel.ini"_s);
    writeFileBytes(path, "DuplicateTherapyChecks=1\r\n");
    ProgramSettings settings(path);
    QVERIFY(settings.load().ok());
    // The new file is written beside the old one first; a folder in its way fails the write.
    QVERIFY(QDir(dir.path()).mkdir(u"Quorvel.ini.new"_s));
    QVERIFY(!settings.setFlag(ProgramSettings::DuplicateTherapyChecks, false).ok());
    // Here the fallback is false, so true proves that the old setting is still held in memory.
    QCOMPARE(settings.flag(ProgramSettings::DuplicateTherapyChecks, false), true);
    QCOMPARE(fileBytes(path), "DuplicateTherapyChecks=1\r\n");
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
