// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/drugs/DrugCsv.h"
#include "core/drugs/DrugEditing.h"

#include <QFile>
#include <QTest>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Byte offsets into the stored record, for building fixtures and comparing raw bytes. The price is
// a 4-byte single at 120, so the units start at 124. Alternative's 50 bytes end the record: 1383 +
// 50 = 1433.
constexpr int TradeName = 0, GenericName = 50, Price = 120, Units = 124, Alternative = 1383,
              DrugLength = 1433;

// Takes a copy of the whole record. Comparing these bytes shows any change, even in reserved bytes
// or in a NaN, which as a number is unequal to itself.
QByteArray bytesOf(const DrugRecord &drug)
{
    return QByteArray(reinterpret_cast<const char *>(&drug), DrugLength);
}

// Copies the bytes straight in, past the setters, so odd content arrives unaltered. The array must
// hold at least DrugLength bytes.
DrugRecord recordFrom(const QByteArray &bytes)
{
    DrugRecord drug;
    std::memcpy(&drug, bytes.constData(), DrugLength);
    return drug;
}

// A drug as another program may have left it: a price no box shows exactly, lower-case and
// untrimmed names, NULs after the text, a price that is no number, reserved bytes set.
QList<QByteArray> oddRecords()
{
    return {
        RecordFixture(DrugLength, char(0x5A))
            .text(TradeName, 50, "panadol extra")
            .text(GenericName, 30, "")
            .raw(GenericName, QByteArray("para\0cetamol", 12))
            .single(Price, 12.345678f)
            .int16(Units, 14)
            .text(Alternative, 50, "  adol  "),
        RecordFixture(DrugLength, char(0xA5))
            .text(TradeName, 50, "NAN PRICE")
            .singleBits(Price, 0x7FA00001) // a signalling NaN with a payload
            .int16(Units, 32767),
    };
}

QString realList()
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/../shared/data/egyptian-drugs.csv");
}

} // namespace

// Checks the round trip between a drug record and the text of its edit boxes. DrugFormFromRecord
// gives the texts, and StoreDrugForm takes the edited texts together with those first shown,
// stores the boxes that differ and returns a reason when it refuses. The tests build records from
// raw bytes and compare bytes afterwards, so a write to an untouched field shows up. A refusal has
// to leave the record as it was.
class TestDrugEditing : public QObject
{
    Q_OBJECT
private slots:
    void typedPrice_data();
    void typedPrice();
    void typedTextTheCodePageCannotHold_data();
    void typedTextTheCodePageCannotHold();
    void untouchedDrugSavesUnchanged();
    void retypedBoxesStoreWhatTheyShow();
};

void TestDrugEditing::typedPrice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored"); // -1: refused, the drug unchanged
    QTest::newRow("point") << u"12.5"_s << 12.5;
    QTest::newRow("decimal comma") << u"12,5"_s << 12.5;
    QTest::newRow("thousands") << u"1,250.75"_s << 1250.75;
    QTest::newRow("spaces around") << u" 7 "_s << 7.0;
    QTest::newRow("Arabic-Indic digits") << u"\u0669\u0665"_s << 95.0;
    QTest::newRow("Arabic decimal separator") << u"\u0661\u0662\u066B\u0665"_s << 12.5;
    // An emptied box stores 0, whereas an empty cell is no price to ParseCsvPrice.
    QTest::newRow("emptied") << u""_s << 0.0;
    QTest::newRow("words") << u"abc"_s << -1.0;
    QTest::newRow("negative") << u"-5"_s << -1.0;
    QTest::newRow("with a currency") << u"12.5 LE"_s << -1.0;
    // The largest float is about 3.4e38, so this has no finite value in the field.
    QTest::newRow("beyond a float") << u"1e39"_s << -1.0;
    QTest::newRow("two decimal marks") << u"12,5,0"_s << -1.0;
}

void TestDrugEditing::typedPrice()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    DrugRecord drug = recordFrom(oddRecords().first());
    const QByteArray before = bytesOf(drug);
    const DrugFormValues shown = DrugFormFromRecord(drug);
    // Starts from the shown texts and changes one box, so the price is the sole difference
    // StoreDrugForm can see.
    DrugFormValues values = shown;
    values.Price = typed;
    const std::optional<QString> refused = StoreDrugForm(drug, values, shown);
    if (stored < 0) {
        QVERIFY(refused);
        QVERIFY2(refused->contains(DrugFormCaption::Price), qPrintable(*refused));
        QCOMPARE(bytesOf(drug), before);
        return;
    }
    QVERIFY2(!refused, qPrintable(refused.value_or(QString())));
    QCOMPARE(drug.Price.value(), float(stored));
    QByteArray expected = before;
    // Puts the new price into the old bytes. The record must equal this, which allows a change in
    // the four bytes at 120 and nowhere else.
    expected.replace(Price, 4, RecordFixture(4).single(0, float(stored)).bytes());
    QCOMPARE(bytesOf(drug), expected);
}

void TestDrugEditing::typedTextTheCodePageCannotHold_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("named"); // the refused characters; empty: stored
    QTest::addColumn<QString>("stored");
    // The refusal names "Ñ" though "ñ" was typed, because trade names are turned into capitals.
    // The emoji is a surrogate pair and must be named as one character.
    QTest::newRow("letter and emoji")
        << u"TradeName"_s << u"niño syrup 😀"_s << QStringList{u"Ñ"_s, u"😀"_s} << QString();
    // The code page has "è" but not "È": the letter stays small rather than become "?".
    QTest::newRow("no capital in the code page")
        << u"GenericName"_s << u"crème"_s << QStringList{} << u"CRèME"_s;
    QTest::newRow("alternative as typed")
        << u"Alternative"_s << u"crème"_s << QStringList{} << u"crème"_s;
    // U+0664 and U+0660 are the digits 4 and 0; they are stored as ordinary digits instead of
    // being refused.
    QTest::newRow("Arabic-Indic digits as digits")
        << u"TradeName"_s << u"brufen \u0664\u0660\u0660"_s << QStringList{} << u"BRUFEN 400"_s;
}

void TestDrugEditing::typedTextTheCodePageCannotHold()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, named);
    QFETCH(QString, stored);
    DrugRecord drug = recordFrom(oddRecords().first());
    const QByteArray before = bytesOf(drug);
    const DrugFormValues shown = DrugFormFromRecord(drug);
    DrugFormValues values = shown;
    // A valid change beside the text under test. If boxes were stored one by one before all were
    // checked, this price would remain after a refusal.
    values.Price = u"20"_s;
    // Points at the member under test, so that one body can set and read any of the three boxes. A
    // name other than the first two selects Alternative.
    QString DrugFormValues::*field = box == u"TradeName"_s ? &DrugFormValues::TradeName
        : box == u"GenericName"_s                          ? &DrugFormValues::GenericName
                                                           : &DrugFormValues::Alternative;
    values.*field = typed;
    const std::optional<QString> refused = StoreDrugForm(drug, values, shown);
    if (named.isEmpty()) {
        QVERIFY2(!refused, qPrintable(refused.value_or(QString())));
        QCOMPARE(DrugFormFromRecord(drug).*field, stored);
        return;
    }
    QVERIFY(refused);
    // Each character is named; nothing, the typed price neither, is stored.
    for (const QString &ch : std::as_const(named))
        QVERIFY2(refused->contains(u"\u2066"_s + ch + u"\u2069"_s), qPrintable(*refused));
    QCOMPARE(bytesOf(drug), before);
}

void TestDrugEditing::untouchedDrugSavesUnchanged()
{
    QList<QByteArray> records = oddRecords();
    QFile file(realList());
    if (file.open(QIODevice::ReadOnly)) {
        // Lives just for this block. The records are copied out as bytes, so they outlast the
        // store.
        TestProgram program;
        DrugStore &Drugs = program.state->Drugs;
        CsvMapping columns;
        columns[CsvField::TradeName] = 0;
        columns[CsvField::GenericName] = 2;
        columns[CsvField::Company] = 3;
        columns[CsvField::Price] = 6;
        AddDrugsFromCsv(Drugs, Kolvo::ParseCsv(file.readAll()), columns, true);
        // Slots are numbered from 1 up to and including the capacity.
        for (int n = 1; n <= Drugs.capacity(); ++n)
            records << bytesOf(Drugs[n]);
    } else {
        qInfo("the Egyptian drug list is not beside the project: the fixture's drugs only");
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        DrugRecord drug = recordFrom(records[i]);
        const DrugFormValues shown = DrugFormFromRecord(drug);
        // The same texts are passed as typed and as shown, so no box counts as edited. Storing
        // them anyway would alter the odd records, whose names would gain capitals and whose price
        // would be rounded.
        QCOMPARE(StoreDrugForm(drug, shown, shown), std::nullopt);
        if (bytesOf(drug) != records[i])
            QFAIL(qPrintable(u"record %1 (%2) changed"_s.arg(i).arg(shown.TradeName)));
    }
}

// Typing again what a box shows stores a value the box shows the same way: nothing the user sees
// changes on saving, the price's rounding included.
void TestDrugEditing::retypedBoxesStoreWhatTheyShow()
{
    const QByteArray bytes = oddRecords().first();
    DrugRecord drug = recordFrom(bytes);
    const DrugFormValues shown = DrugFormFromRecord(drug);
    // The stored 12.345678 is shown with seven digits, so the text is not the exact value.
    QCOMPARE(shown.Price, u"12.34568"_s);
    // Empty texts as the shown ones make each filled box look edited, which forces it to be parsed
    // and stored again.
    QCOMPARE(StoreDrugForm(drug, shown, DrugFormValues{}), std::nullopt);
    const DrugFormValues after = DrugFormFromRecord(drug);
    QCOMPARE(after.Price, shown.Price);
    QCOMPARE(after.UnitsCount, shown.UnitsCount);
    QCOMPARE(after.TradeName, u"PANADOL EXTRA"_s);
    QCOMPARE(after.GenericName, u"PARACETAMOL"_s);
    // Alternative loses its outer spaces but keeps its small letters, unlike the two names above.
    QCOMPARE(after.Alternative, u"adol"_s);
    // The units are two bytes at 124, so the reserved block starts at 126 and has to survive a
    // save that rewrites the fields around it.
    constexpr int Reserved = Units + 2, ReservedLength = 1000;
    QCOMPARE(bytesOf(drug).mid(Reserved, ReservedLength), bytes.mid(Reserved, ReservedLength));
}

QTEST_GUILESS_MAIN(TestDrugEditing)
#include "tst_drugediting.moc"
