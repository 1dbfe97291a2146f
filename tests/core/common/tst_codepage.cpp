// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/CodePage1256.h"
#include "core/common/Text.h"
#include "core/store/FixedText.h"

#include <QSet>
#include <QTest>

using namespace Kolvo;
using namespace Qt::StringLiterals;

// Checks the code page 1256 conversion in both directions: the whole byte table, chosen
// characters, Arabic words, and text the code page cannot hold. The functions ending in _data
// supply rows, and the test of the same name runs once for each row; no state passes between
// tests. The same text goes through the encoder that returns bytes, the one that fills a caller's
// buffer, the length functions and FixedText, so a disagreement between them about how many bytes
// a text takes shows up as a failure.
class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void knownCharacters_data();
    void knownCharacters();
    void arabicTextEncodesToKnownBytes();
    void unencodableCharactersBecomeQuestionMarks();
    void arabicKeyboardDigitsAreStoredAsTheDigitsTheyMean();
    void characterOutsideThePlaneIsOneCharacter_data();
    void characterOutsideThePlaneIsOneCharacter();
};

void TestCodePage::everyByteRoundTrips()
{
    // The array may start uninitialized because the loop writes all 256 bytes. From 128 up,
    // char(i) is negative where char is signed, but the bit pattern stays the same.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = DecodeCp1256(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(EncodeCp1256(text), all);
    // No two bytes share a character.
    QSet<QChar> distinct(text.begin(), text.end());
    QCOMPARE(distinct.size(), 256);
}

void TestCodePage::knownCharacters_data()
{
    // Plain int on both sides lets CharToCp1256 be compared directly, since its result can also be
    // -1.
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    // Points across the table, from the published code page.
    QTest::newRow("NUL") << 0x00 << 0x0000;
    QTest::newRow("A") << 0x41 << 0x0041;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("peh") << 0x81 << 0x067E;
    QTest::newRow("gaf") << 0x90 << 0x06AF;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("arabic comma") << 0xA1 << 0x060C;
    QTest::newRow("arabic question mark") << 0xBF << 0x061F;
    QTest::newRow("hamza") << 0xC1 << 0x0621;
    QTest::newRow("alef") << 0xC7 << 0x0627;
    // Latin characters sit among the Arabic ones: 0xD7 keeps its own value, and so does 0xE0,
    // while 0xE1 next to it is U+0644. Adding an offset to a whole range would therefore break
    // some of these rows.
    QTest::newRow("multiplication sign") << 0xD7 << 0x00D7;
    QTest::newRow("tatweel") << 0xDC << 0x0640;
    QTest::newRow("lam") << 0xE1 << 0x0644;
    QTest::newRow("a grave") << 0xE0 << 0x00E0;
    QTest::newRow("alef maksura") << 0xEC << 0x0649;
    QTest::newRow("yeh") << 0xED << 0x064A;
    QTest::newRow("sukun") << 0xFA << 0x0652;
    QTest::newRow("right-to-left mark") << 0xFE << 0x200F;
    QTest::newRow("yeh barree") << 0xFF << 0x06D2;
}

void TestCodePage::knownCharacters()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(Cp1256ToChar(uchar(byte)).unicode(), unicode);
    QCOMPARE(CharToCp1256(QChar(unicode)), byte);
}

void TestCodePage::arabicTextEncodesToKnownBytes()
{
    // "محمد علي" and "روشتة" as a file written on a clinic's machine holds them.
    QCOMPARE(EncodeCp1256(u"محمد علي"), QByteArray("\xE3\xCD\xE3\xCF\x20\xDA\xE1\xED"));
    QCOMPARE(DecodeCp1256(QByteArray("\xD1\xE6\xD4\xCA\xC9")), u"روشتة"_s);
}

void TestCodePage::unencodableCharactersBecomeQuestionMarks()
{
    QCOMPARE(EncodeCp1256(u"a\u4E2Db\u0416"), QByteArray("a?b?"));
    QByteArray out(2, 'x');
    // The false result reports the loss, yet the whole buffer is filled: the x bytes must be gone,
    // and c follows the question mark.
    QVERIFY(!EncodeCp1256Into(u"\u4E2Dc", out.data()));
    QCOMPARE(out, QByteArray("?c"));
    // For a single character the failure is -1; the question mark comes from the functions that
    // encode whole texts.
    QCOMPARE(CharToCp1256(QChar(0x4E2D)), -1);
}

void TestCodePage::arabicKeyboardDigitsAreStoredAsTheDigitsTheyMean()
{
    // As an Arabic keyboard types a dose: Arabic-Indic digits, a Persian five, the decimal sign.
    const QString dose = u"كل ٨ ساعات ۵ ايام ٢٫٥ مجم"_s;
    const QByteArray stored = EncodeCp1256(dose);
    QCOMPARE(DecodeCp1256(stored), u"كل 8 ساعات 5 ايام 2.5 مجم"_s);
    QByteArray out(Cp1256Length(dose), 'x');
    // No stored text reads back as the typed one, so searches and lookups know it matches nothing.
    QVERIFY(!EncodeCp1256Into(dose, out.data()));
    QCOMPARE(out, stored);
    FixedText<10> field;
    field.setText(u"  ١٢٣ "_s);
    // Two things happen on the way in: the outer spaces are dropped and the three digits are
    // converted. The text comes back without padding although the field holds ten.
    QCOMPARE(field.text(), u"123"_s);
}

void TestCodePage::characterOutsideThePlaneIsOneCharacter_data()
{
    // Both characters take two UTF-16 units in a QString, so size() counts 2 where the encoded
    // text has one byte.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");
    // What a field of four characters keeps of the text.
    QTest::addColumn<QByteArray>("field");
    // Seven UTF-16 units become six bytes, and the field keeps the first four, "Ali?".
    QTest::newRow("emoji in a name")
        << u"Ali"_s + smile + u"Md"_s << QByteArray("Ali?Md") << QByteArray("Ali?");
    QTest::newRow("two in a row") << smile + clef + u"ab"_s << QByteArray("??ab")
                                  << QByteArray("??ab");
    QTest::newRow("last one fits") << u"abc"_s + smile << QByteArray("abc?") << QByteArray("abc?");
    // Three bytes do not fill the field of four, so a space is added at the end.
    QTest::newRow("Arabic around it")
        << u"\u0645"_s + smile + u"\u0646"_s << QByteArray("\xE3?\xE4") << QByteArray("\xE3?\xE4 ");
    // A surrogate without its partner is a character the code page cannot hold, one each.
    QTest::newRow("lone high surrogate")
        << u"a"_s + QChar(0xD83D) + u"b"_s << QByteArray("a?b") << QByteArray("a?b ");
    QTest::newRow("low before high") << u"a"_s + QChar(0xDE00) + QChar(0xD83D) + u"b"_s
                                     << QByteArray("a??b") << QByteArray("a??b");
}

void TestCodePage::characterOutsideThePlaneIsOneCharacter()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, field);
    QCOMPARE(EncodeCp1256(text), encoded);
    QCOMPARE(Cp1256Length(text), encoded.size());
    // Spaces around the text do not count: with two in front and one behind, the length must stay
    // that of the bare text.
    QCOMPARE(StoredLength(u"  "_s + text + u" "_s), encoded.size());
    // One byte for each UTF-16 unit is always enough. With a surrogate pair the buffer is longer
    // than the result, so only its left part is compared below.
    QByteArray out(text.size(), 'x');
    QVERIFY(!EncodeCp1256Into(text, out.data()));
    QCOMPARE(out.left(encoded.size()), encoded);
    FixedText<4> fixed;
    fixed.setText(text);
    QCOMPARE(fixed.bytes().toByteArray(), field);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
