// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileSizeLimit.h"
#include "core/common/CodePage1256.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Kolvo;
using namespace Qt::StringLiterals;

namespace {
// Runs the file helpers against real files, links, pipes and devices: existence checks, reading
// and writing text and lines, copying, deleting, and the FileWriter that replaces a file through a
// temporary one beside it. Before each test and each data row, init() makes a new temporary
// folder, so nothing planted by one reaches the next. The tests prepare and inspect files with
// readBytes and writeBytes, which use QFile directly; readBytes returns an empty array for a file
// it cannot open. Many of the cases are failures, where the old bytes must survive and an IoStatus
// must name the path and the reason.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY returns only from this helper: the test is marked as failed, but its caller
// goes on. The file is closed on return, so the bytes are there for the next call.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void existenceTests();
    void ensureFolderCreatesOneLevel();
    void textFilesAreCodePage1256WithCrLf();
    void linesRoundTripAndSkipEmptyEntries();
    void failedWritesNameTheFileAndTheReason();
    void onlyRegularFilesPassTheCheck_data();
    void onlyRegularFilesPassTheCheck();
    void devicesAreNeitherReadNorReplaced();
    void readersStopAtTheFormatsSize_data();
    void readersStopAtTheFormatsSize();
    void failedWriteOnAFullDiskKeepsTheOldFile_data();
    void failedWriteOnAFullDiskKeepsTheOldFile();
    void copyAndDelete();
    void writerRefusesWhatIsNotAPlainFile_data();
    void writerRefusesWhatIsNotAPlainFile();
    void writerReplacesAStaleTemporaryAndKeepsPermissions();
    void unfinishedWriteLeavesNothing();
    void longestNameIsWritten();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only joins the name to the folder; nothing is created, and init() must have run before.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestFiles::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its folder with
    // whatever the last test left in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFiles::existenceTests()
{
    writeBytes(path(u"a.txt"_s), "x");
    writeBytes(path(u".hidden"_s), "x");
    QVERIFY(FileExists(path(u"a.txt"_s)));
    // Spaces around the path are ignored.
    QVERIFY(FileExists(u"  "_s + path(u"a.txt"_s) + u"  "_s));
    // A pattern counts as existing when some file matches it, which is why *.doc fails next to it.
    QVERIFY(FileExists(path(u"*.txt"_s)));
    QVERIFY(!FileExists(path(u"*.doc"_s)));
    // The file is there, but hidden files do not count as existing.
    QVERIFY(!FileExists(path(u".hidden"_s)));
    QVERIFY(!FileExists(m_dir->path()));
    QVERIFY(!FileExists(QString()));

    QVERIFY(FolderExists(m_dir->path()));
    QVERIFY(FolderExists(m_dir->path() + u'/'));
    // A trailing backslash is taken as a separator even where the platform itself uses a slash.
    QVERIFY(FolderExists(m_dir->path() + u"\\"_s));
    QVERIFY(!FolderExists(QString()));
    QVERIFY(!FolderExists(u"   "_s));
    QVERIFY(!FolderExists(path(u"a.txt"_s)));
    QVERIFY(!FolderExists(path(u"missing"_s)));
}

void TestFiles::ensureFolderCreatesOneLevel()
{
    QVERIFY(EnsureFolder(path(u"images"_s)));
    QVERIFY(QFileInfo(path(u"images"_s)).isDir());
    // Existing: false and nothing changes.
    QVERIFY(!EnsureFolder(path(u"images/"_s)));
    // A missing parent is not created, and the status says so.
    IoStatus status;
    // False is also the answer for a folder that already exists, so here the status is what shows
    // that creation failed.
    QVERIFY(!EnsureFolder(path(u"a/b"_s), &status));
    QVERIFY(!status.ok());
    QVERIFY(!QFileInfo::exists(path(u"a"_s)));
    // Backslashes separate folders too.
    QVERIFY(EnsureFolder(path(u"images\\Trelm\\"_s)));
    QVERIFY(QFileInfo(path(u"images/Trelm"_s)).isDir());
}

void TestFiles::textFilesAreCodePage1256WithCrLf()
{
    const QString file = path(u"Help.txt"_s);
    QVERIFY(WriteTextFile(file, u"مرحبا\r\nabc"_s).ok());
    // The text had no line end after abc; the writer added CR LF.
    QCOMPARE(readBytes(file), QByteArray("\xE3\xD1\xCD\xC8\xC7\r\nabc\r\n"));
    // The added line end comes back on reading, so a text written without one does not return
    // unchanged. The 100 is the largest size in bytes the reader accepts.
    QCOMPARE(ReadTextFile(file, 100), u"مرحبا\r\nabc\r\n"_s);
    QCOMPARE(ReadTextFile(path(u"missing.txt"_s), 100), QString());
}

void TestFiles::linesRoundTripAndSkipEmptyEntries()
{
    const QString file = path(u"Diseases.vorq"_s);
    QStringList lines;
    // Entries 7, 57, 107, 157 and 207 are empty, so 245 of the 250 lines are expected back.
    for (int i = 0; i < 250; ++i)
        lines << (i % 50 == 7 ? QString() : u"حالة %1"_s.arg(i));
    QVERIFY(WriteLines(file, lines).ok());
    QStringList expected = lines;
    expected.removeAll(QString());
    QCOMPARE(ReadLines(file, 4096).value(), expected);
    QVERIFY(readBytes(file).startsWith("\xCD\xC7\xE1\xC9 0\r\n"));

    // Lines ended by a lone LF or a missing last line end are read too.
    writeBytes(file, "a\nb\r\nc");
    QCOMPARE(ReadLines(file, 4096).value(), QStringList({u"a"_s, u"b"_s, u"c"_s}));

    IoStatus status;
    // A failed read gives no value at all, which keeps a missing file apart from one without
    // lines.
    QVERIFY(!ReadLines(path(u"missing"_s), 100, &status).has_value());
    QCOMPARE(status.path(), path(u"missing"_s));
}

void TestFiles::failedWritesNameTheFileAndTheReason()
{
    // A file where a folder is expected cannot be written below.
    writeBytes(path(u"blocker"_s), "x");
    // The path runs through blocker, which is a file, so the target can be neither created nor
    // opened.
    const QString target = path(u"blocker/file.txt"_s);
    const IoStatus text = WriteTextFile(target, u"abc"_s);
    QVERIFY(!text.ok());
    QCOMPARE(text.path(), target);
    QVERIFY(!text.reason().isEmpty());
    QVERIFY(!WriteLines(target, {u"abc"_s}).ok());

#ifdef Q_OS_LINUX
    // /dev/full accepts being opened but fails writes for lack of space. The test holds whether
    // the writer refuses the device or the write itself fails, and the status must name the link,
    // not the device behind it.
    QVERIFY(QFile::link(u"/dev/full"_s, path(u"full.txt"_s)));
    const IoStatus full = WriteTextFile(path(u"full.txt"_s), u"abc"_s);
    QVERIFY(!full.ok());
    QCOMPARE(full.path(), path(u"full.txt"_s));
#endif
}

void TestFiles::onlyRegularFilesPassTheCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: the check passes
    QTest::addColumn<PathKind>("named"); // what KindOfPath tells

    QTest::newRow("regular file") << u"file"_s << QString() << PathKind::RegularFile;
    QTest::newRow("link to a regular file")
        << u"link to file"_s << QString() << PathKind::RegularFile;
    QTest::newRow("folder") << u"folder"_s << u"هذا مجلد وليس ملفا"_s << PathKind::Folder;
    QTest::newRow("nothing") << u"missing"_s << u"الملف غير موجود"_s << PathKind::Nothing;
    // KindOfPath follows the link and finds nothing, as for a missing file. The reason from
    // CheckRegularFile is what tells the two cases apart.
    QTest::newRow("dangling link")
        << u"dangling link"_s << u"رابط إلى ملف غير موجود"_s << PathKind::Nothing;
#ifdef Q_OS_UNIX
    const QString notRegular = u"ليس ملفا عاديا (جهاز أو أنبوب أو مقبس)"_s;
    QTest::newRow("link to /dev/zero") << u"/dev/zero"_s << notRegular << PathKind::Device;
    QTest::newRow("link to /dev/urandom") << u"/dev/urandom"_s << notRegular << PathKind::Device;
    QTest::newRow("pipe") << u"pipe"_s << notRegular << PathKind::Pipe;
#endif
}

void TestFiles::onlyRegularFilesPassTheCheck()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString checked = path(u"Presc.vorq"_s);
    writeBytes(path(u"real"_s), "x");
    // The kind "missing" matches no branch, so nothing is created at the path. A kind that starts
    // with a slash is the device the link points to.
    if (kind == u"file")
        writeBytes(checked, "x");
    else if (kind == u"link to file")
        QVERIFY(QFile::link(path(u"real"_s), checked));
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(checked));
    else if (kind == u"dangling link")
        QVERIFY(QFile::link(path(u"gone"_s), checked));
    else if (kind == u"pipe")
        QCOMPARE(QProcess::execute(u"mkfifo"_s, {checked}), 0);
    else if (kind.startsWith(u'/'))
        QVERIFY(QFile::link(kind, checked));

    QFETCH(PathKind, named);
    // Opening a pipe that has no writer would normally block, so a check that opened it for
    // reading could hang here instead of failing.
    QCOMPARE(KindOfPath(checked), named);
    const IoStatus status = CheckRegularFile(checked);
    QCOMPARE(status.ok(), reason.isEmpty());
    QCOMPARE(status.reason(), reason);
    if (!status.ok())
        QCOMPARE(status.path(), checked);
}

void TestFiles::devicesAreNeitherReadNorReplaced()
{
#ifndef Q_OS_LINUX
    QSKIP("needs Linux devices");
#else
    // Read whole, a link to /dev/urandom would never end; replaced through a temporary file, a
    // link to /dev/full would have the device itself renamed over (root may write /dev).
    const QString noise = path(u"Diseases.vorq"_s);
    QVERIFY(QFile::link(u"/dev/urandom"_s, noise));
    IoStatus status;
    QVERIFY(!ReadLines(noise, 100, &status).has_value());
    QCOMPARE(status.path(), noise);
    QVERIFY(ReadTextFile(noise, 100, &status).isEmpty());
    QVERIFY(!status.ok());

    const QString full = path(u"full.txt"_s);
    QVERIFY(QFile::link(u"/dev/full"_s, full));
    // The list is built before the loop starts, so both writes have run, in this order, by the
    // first check.
    for (const IoStatus &written : {WriteLines(full, {u"abc"_s}), WriteTextFile(full, u"abc"_s)}) {
        QVERIFY(!written.ok());
        QCOMPARE(written.path(), full);
    }
    writeBytes(path(u"src"_s), "abc");
    QVERIFY(!TryCopyFile(path(u"src"_s), full));
    // The device must still be a device; had a temporary file been renamed over it, it would now
    // be a regular file.
    QVERIFY(!QFileInfo(u"/dev/full"_s).isFile());
    QCOMPARE(QFileInfo(full).symLinkTarget(), u"/dev/full"_s);
    // QDir::System makes the listing include device nodes and pipes. The pattern needs a dot after
    // the name, so it finds leftovers of a write but not /dev/full itself.
    QCOMPARE(QDir(u"/dev"_s).entryList({u"full.*"_s}, QDir::AllEntries | QDir::System), {});
#endif
}

void TestFiles::readersStopAtTheFormatsSize_data()
{
    QTest::addColumn<qint64>("size"); // the file's size, or -1 for a link to /dev/zero
    QTest::addColumn<bool>("read");
    // The limit passed to both readers is 64 bytes and is inclusive: 64 is read, 65 is refused.
    QTest::newRow("as large as the format allows") << qint64(64) << true;
    QTest::newRow("one byte more") << qint64(65) << false;
    // The value is widened before the shift because 5 << 30 does not fit in a 32-bit int.
    QTest::newRow("sparse, 5 GB") << (qint64(5) << 30) << false;
    QTest::newRow("a link to /dev/zero") << qint64(-1) << false;
}

void TestFiles::readersStopAtTheFormatsSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    const QString file = path(u"Diseases.vorq"_s);
    if (size < 0) {
#ifndef Q_OS_LINUX
        QSKIP("needs Linux devices");
#endif
        QVERIFY(QFile::link(u"/dev/zero"_s, file));
    } else {
        writeBytes(file, "flu\r\ncold\r\n");
        QFile grown(file);
        QVERIFY(grown.open(QIODevice::ReadWrite));
        // Growing the file fills it with zero bytes after the 11 bytes of text. At size 64 that
        // leaves 53 of them, so the checks below look only at the first two lines and the
        // beginning of the text.
        if (!grown.resize(size))
            QSKIP("the file system holds no sparse file of that size");
    }
    IoStatus lines;
    IoStatus text;
    const std::optional<QStringList> readLines = ReadLines(file, 64, &lines);
    const QString readText = ReadTextFile(file, 64, &text);
    QCOMPARE(readLines.has_value(), read);
    QCOMPARE(lines.ok(), read);
    QCOMPARE(text.ok(), read);
    if (read) {
        QCOMPARE(readLines->mid(0, 2), QStringList({u"flu"_s, u"cold"_s}));
        QVERIFY(readText.startsWith(u"flu\r\ncold\r\n"_s));
        return;
    }
    QVERIFY(readText.isEmpty());
    // The device has no size to report, so the number is checked for real files only. U+2066 and
    // U+2069 start and end a left-to-right isolate, which keeps 64 in order within the
    // right-to-left message.
    for (const IoStatus &status : {lines, text}) {
        QCOMPARE(status.path(), file);
        // The size and the limit are said, each as a number that reads left to right.
        if (size > 0)
            QVERIFY2(status.reason().contains(u"\u2066"
                                              "64\u2069"_s),
                     qPrintable(status.reason()));
    }
}

void TestFiles::failedWriteOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("WriteLines") << u"WriteLines"_s;
    QTest::newRow("WriteTextFile") << u"WriteTextFile"_s;
    QTest::newRow("TryCopyFile") << u"TryCopyFile"_s;
}

void TestFiles::failedWriteOnAFullDiskKeepsTheOldFile()
{
#ifndef Q_OS_LINUX
    QSKIP("needs RLIMIT_FSIZE");
#else
    QFETCH(QString, writer);
    const QString file = path(u"Diseases.vorq"_s);
    // The old file has 1000 bytes and the new content 3000. With the limit of 2000 below, the new
    // content cannot be written in full, while the old file is within it.
    const QByteArray old = QByteArray("old case\r\n").repeated(100);
    writeBytes(file, old);
    // Small enough to sit in Qt's write buffer until the commit: the case its commit gets wrong.
    const QString line = u"case "_s.repeated(600);
    const QString source = path(u"new"_s);
    // The source must be written before the limit starts, since its 3000 bytes would hit the limit
    // too.
    writeBytes(source, EncodeCp1256(line));

    IoStatus status;
    bool copied = false;
    {
        // The limit object lives only for this block, so it is gone before the results are
        // checked.
        FileSizeLimit disk(2000);
        QVERIFY(disk.active());
        if (writer == u"WriteLines")
            status = WriteLines(file, {line});
        else if (writer == u"WriteTextFile")
            status = WriteTextFile(file, line);
        else
            copied = TryCopyFile(source, file);
    }
    // TryCopyFile returns only a bool, so there is no path or reason to compare.
    if (writer == u"TryCopyFile") {
        QVERIFY(!copied);
    } else {
        QVERIFY(!status.ok());
        QCOMPARE(status.path(), file);
        QCOMPARE(status.reason(), FileSizeLimit::reason());
    }
    QCOMPARE(readBytes(file), old);
    // The temporary copy is gone with the failure.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({u"Diseases.vorq"_s, u"new"_s}));
#endif
}

void TestFiles::copyAndDelete()
{
    writeBytes(path(u"src"_s), "new");
    writeBytes(path(u"dst"_s), "old content");
    QVERIFY(TryCopyFile(path(u"src"_s), path(u"dst"_s)));
    // The new content is shorter than the old, so a copy that did not cut the file would leave the
    // end of "old content" behind.
    QCOMPARE(readBytes(path(u"dst"_s)), QByteArray("new"));
    QVERIFY(!TryCopyFile(path(u"missing"_s), path(u"dst2"_s)));

    // On Windows a read-only file cannot be deleted until that attribute is cleared; on Unix the
    // folder's permissions decide.
    QFile::setPermissions(path(u"dst"_s), QFileDevice::ReadOwner);
    QVERIFY(DeleteFileForce(path(u"dst"_s)));
    QVERIFY(!QFileInfo::exists(path(u"dst"_s)));
    // Once the file is gone, the forced delete reports false, while the quiet one is simply called
    // again and must do no harm.
    QVERIFY(!DeleteFileForce(path(u"dst"_s)));
    DeleteFileQuiet(path(u"dst"_s));
    DeleteFileQuiet(path(u"src"_s));
    QVERIFY(!QFileInfo::exists(path(u"src"_s)));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"

void TestFiles::writerRefusesWhatIsNotAPlainFile_data()
{
    QTest::addColumn<bool>("atTemporary"); // planted at "<target>.new" instead of the target
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    // The writer judges the link itself, whatever it points to, so a link to /dev/null gets this
    // reason and not the one for devices. CheckRegularFile differs: it accepts a link to a regular
    // file.
    const QString link = u"الملف رابط إلى ملف آخر، والبرنامج لا يكتب عبر رابط أبدا"_s;
    for (const bool atTemporary : {false, true}) {
        const char *where = atTemporary ? "temporary name: " : "target: ";
        QTest::addRow("%slink to a file outside", where) << atTemporary << u"link"_s << link;
        QTest::addRow("%sdangling link", where) << atTemporary << u"dangling"_s << link;
        QTest::addRow("%sfolder", where) << atTemporary << u"folder"_s << u"هذا مجلد وليس ملفا"_s;
#ifdef Q_OS_UNIX
        QTest::addRow("%slink to /dev/null", where) << atTemporary << u"/dev/null"_s << link;
        QTest::addRow("%spipe", where)
            << atTemporary << u"pipe"_s << u"ليس ملفا عاديا (جهاز أو أنبوب أو مقبس)"_s;
#endif
    }
}

void TestFiles::writerRefusesWhatIsNotAPlainFile()
{
    QFETCH(bool, atTemporary);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // A second folder holds the file the link points to, so a write that followed the link would
    // show up there.
    QTemporaryDir outside;
    const QString victim = outside.filePath(u"victim"_s);
    writeBytes(victim, "outside");
    const QString target = path(u"flu.rosh"_s);
    // When the obstacle sits at the temporary name, the target is an ordinary file with old bytes,
    // so only the temporary name can be the cause of the refusal.
    const QString planted = atTemporary ? target + u".new"_s : target;
    if (atTemporary)
        writeBytes(target, "old template");
    if (kind == u"link")
        QVERIFY(QFile::link(victim, planted));
    else if (kind == u"dangling")
        QVERIFY(QFile::link(outside.filePath(u"gone"_s), planted));
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(planted));
    else if (kind == u"pipe")
        QCOMPARE(QProcess::execute(u"mkfifo"_s, {planted}), 0);
    else
        QVERIFY(QFile::link(kind, planted));

    const IoStatus written = ReplaceFile(target, "new bytes");
    QVERIFY(!written.ok());
    // The status names the path that is in the way, which is the temporary name in half of the
    // rows, not always the target the caller passed.
    QCOMPARE(written.path(), planted);
    QCOMPARE(written.reason(), reason);
    QCOMPARE(readBytes(victim), QByteArray("outside"));
    // Opening a dangling link for writing would normally create the file it points to, so its
    // absence shows that the link was not followed.
    QVERIFY(!QFileInfo::exists(outside.filePath(u"gone"_s)));
    if (atTemporary)
        QCOMPARE(readBytes(target), QByteArray("old template"));
    // What was planted is left as it was: it is the user's to look at, not the program's to remove.
    QVERIFY(QFileInfo(planted).isSymLink() || QFileInfo::exists(planted));
    // TryCopyFile is given the target and must run into the obstacle at either name, while
    // WriteInPlace is pointed at the obstacle itself.
    QVERIFY(!TryCopyFile(victim, target));
    QVERIFY(!WriteInPlace(planted, 0, "x").ok());
}

void TestFiles::writerReplacesAStaleTemporaryAndKeepsPermissions()
{
    // The "user" bits only mirror the owner's for the user running the test.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    const QString target = path(u"Remede.vorq"_s);
    writeBytes(target, "old catalogue");
    // A newly created data file does not normally get the run permission, so a replacement with
    // default permissions would fail the comparison below.
    QVERIFY(QFile::setPermissions(target,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadGroup));
    // A killed import leaves its temporary file behind; the next write starts afresh.
    writeBytes(target + u".new"_s, "half of an earlier catalogue, much longer than the new one");
    // A plain file at the temporary name is treated as a leftover and replaced, unlike the links
    // and folders of the test above. Because it is longer than "new", a write that did not empty
    // it first would leave its end behind.
    QVERIFY(ReplaceFile(target, "new").ok());
    QCOMPARE(readBytes(target), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(target + u".new"_s));
    QCOMPARE(QFile::permissions(target) & ownerGroupOther,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                 | QFileDevice::ReadGroup);

    // A secret is never readable by others, from the first byte on.
    FileWriter::Options secret;
    secret.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    FileWriter writer(path(u"release.key"_s), secret);
    QVERIFY(writer.open().ok());
    // Checked on the temporary file before anything is written to it; after commit() the same
    // permissions must be found under the final name.
    QCOMPARE(QFile::permissions(writer.temporaryPath()) & ownerGroupOther,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(writer.write("secret").ok());
    QVERIFY(writer.commit().ok());
    QCOMPARE(QFile::permissions(path(u"release.key"_s)) & ownerGroupOther,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A copy keeps the run permission when asked: a restored program must start.
    QVERIFY(CopyFileSafely(target, path(u"copy"_s), true).ok());
    // No mask is needed here: both files belong to the same user, so the user bits mirror the
    // owner's in the same way.
    QCOMPARE(QFile::permissions(path(u"copy"_s)), QFile::permissions(target));
}

void TestFiles::unfinishedWriteLeavesNothing()
{
    const QString target = path(u"list.csv"_s);
    writeBytes(target, "earlier export");
    {
        // The writer leaves its block without commit(), so its destructor has to remove the
        // temporary file and leave the target alone.
        FileWriter writer(target);
        QVERIFY(writer.open().ok());
        QVERIFY(writer.write("half").ok());
    }
    QCOMPARE(readBytes(target), QByteArray("earlier export"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"list.csv"_s});
}

void TestFiles::longestNameIsWritten()
{
    // A template named to the file system's limit (255 bytes) leaves no room for ".new".
    const QString target = path(QString(250, u'a') + u".rosh"_s);
    writeBytes(target, "old");
    // Left by a killed write.
    writeBytes(FileWriter(target).temporaryPath(), "half");
    // The leftover was planted under the name given by a separate FileWriter. The listing below
    // finds it gone only if ReplaceFile arrives at that same temporary name for this target.
    QVERIFY(ReplaceFile(target, "new").ok());
    QCOMPARE(readBytes(target), QByteArray("new"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
}
