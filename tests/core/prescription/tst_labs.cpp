// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "core/prescription/LabCaptions.h"
#include "core/prescription/LabEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the captions file of the lab boxes and the way lab and scan entries pass between a form
// and a prescription record. The LabCaptions tests work on a real file in a temporary folder that
// init() renews, and compare its bytes as well as the captions in memory. The LabEntries tests
// parse and format single numbers, then store whole forms into a record built from raw bytes and
// compare it byte by byte. This constant is the record's length in bytes.
constexpr int L = 2174;
// Offset of the first of 41 four-byte values. They end at 1266 + 41 * 4 = 1430, where the scan
// texts begin.
constexpr int LabValuesAt = 1266;

// The captions line of the example: the named fields, 24 in all, then the four fixed ones.
QByteArray captionsLine(const QList<QByteArray> &named)
{
    // value(i) gives an empty part beyond the end of the list, so a test names just the leading
    // captions. captionsLine({"Ca"}) is "Ca" followed by 23 empty parts and the fixed four.
    QByteArray line;
    for (int i = 0; i < 24; ++i)
        line += named.value(i) + '^';
    // "Tempreture" is spelled as the file holds it. The comparisons are by bytes, so correcting
    // the spelling here would make them fail.
    return line + "Tempreture^D^S^Glucose^\r\n";
}

PrescriptionRecord fromBytes(const QByteArray &bytes)
{
    return recordFrom<PrescriptionRecord>(bytes);
}

} // namespace

class TestLabs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void renamingWritesTheWholeLine();
    void readingTakesTheClinicsPartsOnly_data();
    void readingTakesTheClinicsPartsOnly();
    void captionsThatCannotBeStoredChangeNothing();
    void longestCaptionsAreTheLargestFile();
    void unreadableFileIsNeverWrittenOver_data();
    void unreadableFileIsNeverWrittenOver();
    void failedWriteKeepsTheCaption();
    void valuesAsTyped_data();
    void valuesAsTyped();
    void valuesAsShown_data();
    void valuesAsShown();
    void storeKeepsWhatWasNotTypedAsANumber();
    void frozenPrescriptionIsNotChanged();

private:
    // Usable once init() has created the folder.
    QString captionsFile() const { return m_dir->filePath(u"capto.vorq"_s); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLabs::init()
{
    // Qt Test calls this before each test function and each data row. Replacing the pointer
    // deletes the previous folder with its contents, so no captions file carries over.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestLabs::renamingWritesTheWholeLine()
{
    LabCaptions captions(captionsFile());
    // No file yet: the designed captions, and loading writes nothing.
    QVERIFY(captions.load().ok());
    QCOMPARE(captions.captions(), LabCaptions::Designed());
    QCOMPARE(captions.captions().size(), 28);
    QVERIFY(!QFile::exists(captionsFile()));

    // rename() saves by itself: the file is complete here without a call to save().
    QVERIFY(captions.rename(3, u"Ca"_s).ok());
    QCOMPARE(readWholeFile(captionsFile()), captionsLine({"", "", "", "Ca"}));
    // The same caption may stand in two places. Caption 3 is still "Ca" at this point, and an
    // empty text clears it two lines further down.
    QVERIFY(captions.rename(0, u"Ca"_s).ok());
    QVERIFY(captions.rename(1, u"Urea"_s).ok());
    QVERIFY(captions.rename(3, QString()).ok());
    QCOMPARE(readWholeFile(captionsFile()), captionsLine({"Ca", "Urea"}));
    // Arabic captions are stored in the code page.
    QVERIFY(captions.rename(23, u"سكر"_s).ok());
    // The three bytes are the word in Windows-1256. Index 23 is the last caption that can be
    // renamed, so it stands directly before the fixed ones.
    QVERIFY(readWholeFile(captionsFile()).contains("^\xD3\xDF\xD1^Tempreture^"));

    // The fixed four are not renamed.
    for (int fixed = 24; fixed < 28; ++fixed)
        QVERIFY(!captions.rename(fixed, u"X"_s).ok());
    // 28 is one past the last caption and must be refused rather than reach beyond the list.
    QVERIFY(!captions.rename(28, u"X"_s).ok());
    QCOMPARE(captions.captions()[24], u"Tempreture"_s);

    LabCaptions again(captionsFile());
    QVERIFY(again.load().ok());
    QCOMPARE(again.captions(), captions.captions());
}

void TestLabs::readingTakesTheClinicsPartsOnly_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("clinic"); // captions 0 to 23
    QStringList empty(24);
    QStringList caUrea = empty;
    caUrea[0] = u"Ca"_s;
    caUrea[1] = u"Urea"_s;
    QTest::newRow("as written") << captionsLine({"Ca", "Urea"}) << caUrea;
    // Other texts where the fixed captions stand, and more after them.
    QTest::newRow("hand-written fixed parts")
        << QByteArray("Ca^Urea^^^^^^^^^^^^^^^^^^^^^^^Temp^Dia^Sys^Sugar^extra^more\r\n") << caUrea;
    // Parts missing at the end read as empty captions and are no error. The same holds for an
    // empty file.
    QTest::newRow("cut short") << QByteArray("Ca^Urea\r\n") << caUrea;
    QTest::newRow("no line end") << QByteArray("Ca^Urea") << caUrea;
    QTest::newRow("empty file") << QByteArray() << empty;
}

void TestLabs::readingTakesTheClinicsPartsOnly()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, clinic);
    QVERIFY(writeWholeFile(captionsFile(), content));
    LabCaptions captions(captionsFile());
    QVERIFY(captions.load().ok());
    QCOMPARE(captions.captions().mid(0, 24), clinic);
    QCOMPARE(captions.captions().mid(24),
             (QStringList{u"Tempreture"_s, u"D"_s, u"S"_s, u"Glucose"_s}));
    // Written back, the fixed captions are the designed ones again.
    QVERIFY(captions.rename(2, u"K"_s).ok());
    // The expectation starts from what was read and changes caption 2 alone, so a caption lost or
    // shifted between reading and writing shows up in the comparison.
    clinic[2] = u"K"_s;
    QList<QByteArray> named;
    for (const QString &caption : clinic)
        named << caption.toLatin1();
    QCOMPARE(readWholeFile(captionsFile()), captionsLine(named));
}

void TestLabs::captionsThatCannotBeStoredChangeNothing()
{
    const QByteArray before = captionsLine({"Ca"});
    QVERIFY(writeWholeFile(captionsFile(), before));
    LabCaptions captions(captionsFile());
    QVERIFY(captions.load().ok());
    // The caret would split the caption into two parts, the line break would end the line early,
    // and β has no byte in Windows-1256.
    for (const QString &caption : {u"Na^K"_s, u"two\r\nlines"_s, u"β-HCG"_s}) {
        const IoStatus status = captions.rename(0, caption);
        QVERIFY2(!status.ok(), qPrintable(caption));
        QVERIFY(!status.reason().isEmpty());
        // A refused caption must leave the old one in memory too, or a later rename would write it
        // out.
        QCOMPARE(captions.captions()[0], u"Ca"_s);
    }
    QCOMPARE(readWholeFile(captionsFile()), before);
}

void TestLabs::longestCaptionsAreTheLargestFile()
{
    // Every caption as long as it may be: the file is as large as a captions file can be, and
    // reads back; one more character is refused.
    LabCaptions captions(captionsFile());
    QVERIFY(captions.load().ok());
    // The letter is one byte in the code page but two in UTF-8, so the size check below also
    // proves that the limit counts stored bytes.
    const QString longest(LabCaptions::MaxCaptionLength, u'ع');
    for (int i = 0; i < LabCaptions::ClinicCount; ++i)
        QVERIFY(captions.rename(i, longest).ok());
    QCOMPARE(QFileInfo(captionsFile()).size(), LabCaptions::MaxFileBytes);
    QVERIFY(!captions.rename(0, longest + u'ع').ok());
    LabCaptions again(captionsFile());
    QVERIFY(again.load().ok());
    QCOMPARE(again.captions(), captions.captions());
}

void TestLabs::unreadableFileIsNeverWrittenOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("one byte too large") << u"large"_s;
    QTest::newRow("sparse, 5 GB") << u"sparse"_s;
    QTest::newRow("a link to /dev/zero") << u"zero"_s;
}

void TestLabs::unreadableFileIsNeverWrittenOver()
{
    QFETCH(QString, kind);
    // What stands in the file's place, and what must stay of it.
    QString kept = captionsFile();
    QByteArray keptBytes = captionsLine({"Ca"});
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(captionsFile()));
        kept = captionsFile() + u"/inside"_s;
        keptBytes = "kept";
        QVERIFY(writeWholeFile(kept, keptBytes));
    } else if (kind == u"large") {
        // Pads with spaces to exactly MaxFileBytes + 1, the smallest size that must be refused.
        keptBytes += QByteArray(LabCaptions::MaxFileBytes + 1 - keptBytes.size(), ' ');
        QVERIFY(writeWholeFile(captionsFile(), keptBytes));
    } else if (kind == u"sparse") {
        QVERIFY(writeWholeFile(captionsFile(), keptBytes));
        QFile file(captionsFile());
        // ReadWrite opens the file without emptying it, so the captions line stays at its start
        // while resize() adds the rest.
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (!file.resize(5LL << 30))
            QSKIP("the file system holds no sparse file of 5 GB");
    } else {
#ifndef Q_OS_LINUX
        QSKIP("needs Linux devices");
#endif
        // The device delivers bytes without end, so load() must not read until the end of the
        // file. There is no content to compare afterwards, so kept stays empty and the link itself
        // is checked.
        QVERIFY(QFile::link(u"/dev/zero"_s, captionsFile()));
        kept = QString();
    }
    const qint64 size = QFileInfo(captionsFile()).size();

    LabCaptions captions(captionsFile());
    const IoStatus read = captions.load();
    QVERIFY(!read.ok());
    QCOMPARE(read.path(), captionsFile());
    QCOMPARE(captions.captions(), LabCaptions::Designed());
    // The failed load is remembered. Both rename() and save() refuse afterwards, because writing
    // the designed captions would destroy the ones that could not be read.
    const IoStatus renamed = captions.rename(0, u"Ca"_s);
    QVERIFY(!renamed.ok());
    QVERIFY(renamed.reason().contains(u"تعذرت قراءة"_s));
    QVERIFY(!captions.save().ok());
    QCOMPARE(captions.captions()[0], QString());
    QCOMPARE(QFileInfo(captionsFile()).size(), size);
    if (kind == u"sparse") {
        QFile file(captionsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads back just the captions line. Reading the whole file would take 5 GB of memory.
        QCOMPARE(file.read(keptBytes.size()), keptBytes);
    } else if (!kept.isEmpty()) {
        QCOMPARE(readWholeFile(kept), keptBytes);
    } else {
        // A save that replaced the file would have left an ordinary file where the link stood.
        QCOMPARE(QFileInfo(captionsFile()).symLinkTarget(), u"/dev/zero"_s);
    }
}

void TestLabs::failedWriteKeepsTheCaption()
{
    // The file's folder is missing: the write fails and names the file.
    LabCaptions captions(m_dir->filePath(u"no/such/capto.vorq"_s));
    // A missing folder reads like a missing file, so loading succeeds and the trouble first
    // appears on writing.
    QVERIFY(captions.load().ok());
    const IoStatus status = captions.rename(5, u"Ca"_s);
    QVERIFY(!status.ok());
    QVERIFY(status.path().endsWith(u"capto.vorq"_s));
    // The caption is set back after the failed write, so memory does not show a name that no file
    // holds.
    QCOMPARE(captions.captions()[5], QString());
}

void TestLabs::valuesAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    // Where this is false the value column is a filler that the test does not compare.
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<float>("value");
    QTest::newRow("decimal") << u"37.5"_s << true << 37.5f;
    QTest::newRow("decimal comma") << u"37,5"_s << true << 37.5f;
    QTest::newRow("arabic-indic digits") << u"١٢٠"_s << true << 120.0f;
    QTest::newRow("arabic decimal separator") << u"٣٧٫٥"_s << true << 37.5f;
    QTest::newRow("persian digits, comma") << u"۳۷,۵"_s << true << 37.5f;
    QTest::newRow("blanks around") << u"  120 "_s << true << 120.0f;
    QTest::newRow("negative") << u"-2.25"_s << true << -2.25f;
    QTest::newRow("leading point") << u".5"_s << true << 0.5f;
    QTest::newRow("exponent") << u"1e3"_s << true << 1000.0f;
    QTest::newRow("zero") << u"0"_s << true << 0.0f;
    QTest::newRow("blood pressure") << u"12/8"_s << false << 0.0f;
    QTest::newRow("empty") << QString() << false << 0.0f;
    QTest::newRow("blank") << u"   "_s << false << 0.0f;
    QTest::newRow("number then text") << u"120 mg"_s << false << 0.0f;
    QTest::newRow("text") << u"high"_s << false << 0.0f;
    // One comma is a decimal comma. Two commas, or a comma with a point, are refused instead of
    // being read as thousands.
    QTest::newRow("two commas") << u"1,000,000"_s << false << 0.0f;
    QTest::newRow("comma and point") << u"1,000.5"_s << false << 0.0f;
    QTest::newRow("not a number") << u"nan"_s << false << 0.0f;
    QTest::newRow("infinity") << u"inf"_s << false << 0.0f;
    // The largest single is about 3.4e38, so this would become infinity if it were accepted.
    QTest::newRow("beyond a single") << u"1e39"_s << false << 0.0f;
}

void TestLabs::valuesAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, isNumber);
    QFETCH(float, value);
    const std::optional<float> parsed = LabEntries::ParseValue(typed);
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*parsed, value);
}

void TestLabs::valuesAsShown_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("temperature") << 37.5f << u"37.5"_s;
    QTest::newRow("whole") << 120.0f << u"120"_s;
    // The nearest single to 5.6 is slightly below it. Printed with the digits of a double it would
    // read 5.599999904632568.
    QTest::newRow("inexact single") << 5.6f << u"5.6"_s;
    QTest::newRow("tenth") << 0.1f << u"0.1"_s;
    QTest::newRow("zero") << 0.0f << u"0"_s;
    QTest::newRow("negative") << -3.25f << u"-3.25"_s;
    // Large values are written out in digits, without an exponent.
    QTest::newRow("large") << 12345678.0f << u"12345678"_s;
    QTest::newRow("very large") << 250000000.0f << u"250000000"_s;
}

void TestLabs::valuesAsShown()
{
    QFETCH(float, value);
    QFETCH(QString, shown);
    QCOMPARE(LabEntries::ValueText(value), shown);
    // The shown text must parse back to the very same single, or a value would drift each time a
    // form is shown and stored.
    QCOMPARE(LabEntries::ParseValue(shown), std::optional<float>(value));
}

void TestLabs::storeKeepsWhatWasNotTypedAsANumber()
{
    RecordFixture bytes(L, '\0');
    bytes.text(0, 15, "01011111111");
    // Each value differs from its neighbours, so a value stored one place off changes the bytes
    // checked below.
    for (int i = 0; i < 41; ++i)
        bytes.single(LabValuesAt + 4 * i, float(i) + 0.5f);
    // A value no box can show exactly: one step above 1.
    bytes.singleBits(LabValuesAt + 4 * 7, 0x3F800001);
    PrescriptionRecord p = fromBytes(bytes);
    QStringList captions = LabCaptions::Designed();
    captions[0] = u"Ca"_s;
    captions[7] = u"K"_s;

    // Shows a value as text just where a caption names its box: 0 and 7 are named here, 24 to 27
    // have fixed captions.
    LabEntries::LabForm form = LabEntries::ShowLabs(p, captions);
    QCOMPARE(form.values[0], u"0.5"_s);
    // The single is 1 + 2^-23, about 1.00000012, and is shown as 1. Parsing the untouched box
    // again would store plain 1, so StoreLabs has to leave unchanged boxes alone.
    QCOMPARE(form.values[7], u"1"_s);
    QCOMPARE(form.values[1], QString()); // no caption, no value shown
    QCOMPARE(form.values[26], u"26.5"_s);

    // The line break is stored as CR LF and the blanks at the end are dropped, which leaves 8
    // bytes of text and 142 spaces.
    form.request = u"CBC\nESR  "_s;
    form.results = u"  Hb 12"_s;
    form.values[0] = u"9,8"_s;
    form.values[26] = u"12/8"_s;
    form.values[25] = u"80"_s;
    form.values[27] = QString();
    QVERIFY(LabEntries::StoreLabs(p, form));
    const QByteArray after = recordBytes(p);
    QCOMPARE(after.mid(966, 150), QByteArray("CBC\r\nESR").leftJustified(150, ' '));
    QCOMPARE(after.mid(1116, 150), QByteArray("Hb 12").leftJustified(150, ' '));
    QCOMPARE(qFromLittleEndian<float>(after.constData() + LabValuesAt), 9.8f);
    QCOMPARE(qFromLittleEndian<float>(after.constData() + LabValuesAt + 4 * 25), 80.0f);
    // "12/8", an empty box, a box left as shown and the boxless 28 to 40 keep their bytes.
    for (const int i : {1, 7, 26, 27, 28, 40})
        QCOMPARE(after.mid(LabValuesAt + 4 * i, 4), bytes.bytes().mid(LabValuesAt + 4 * i, 4));
    // The lab part covers bytes 966 to 1429: two texts of 150 and 41 values of 4. Storing labs
    // must not touch anything before or after it.
    QCOMPARE(after.left(966), bytes.bytes().left(966));
    QCOMPARE(after.mid(1430), bytes.bytes().mid(1430));

    // The request shows again with its line break.
    QCOMPARE(LabEntries::ShowLabs(p, captions).request, u"CBC\nESR"_s);
    // Longer texts are cut to the field.
    form.request = QString(200, u'x');
    QVERIFY(LabEntries::StoreLabs(p, form));
    QCOMPARE(p.LabRequest.text(), QString(150, u'x'));

    // The two scan texts follow the lab values at 1430 and 1580. The line break at the end is
    // dropped like other outer blanks.
    QVERIFY(LabEntries::StoreScan(p, u"CT brain\n"_s, u"normal"_s));
    QCOMPARE(recordBytes(p).mid(1430, 300),
             QByteArray("CT brain").leftJustified(150, ' ')
                 + QByteArray("normal").leftJustified(150, ' '));
}

void TestLabs::frozenPrescriptionIsNotChanged()
{
    // Filled with a letter rather than zeros, so that a field which is cleared or padded would
    // differ from the original bytes.
    RecordFixture bytes(L, 'q');
    // -1 at this offset is the frozen mark, which makes both store functions return false.
    bytes.int16(2076, -1);
    PrescriptionRecord p = fromBytes(bytes);
    LabEntries::LabForm form;
    form.request = u"CBC"_s;
    // Each box holds a valid number, so nothing but the frozen mark can be what stops the values
    // from being stored.
    form.values.fill(u"1"_s);
    QVERIFY(!LabEntries::StoreLabs(p, form));
    QVERIFY(!LabEntries::StoreScan(p, u"x"_s, u"y"_s));
    QCOMPARE(recordBytes(p), bytes.bytes());
}

QTEST_GUILESS_MAIN(TestLabs)
#include "tst_labs.moc"
