// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "core/drugs/DrugSearch.h"
#include "core/drugs/GenericNames.h"
#include "core/drugs/ModDrugs.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A drug written at the offsets of the catalogue's layout, reserved bytes filled with patterns.
QByteArray drugFixture(const QByteArray &tradeName, const QByteArray &alternative = {})
{
    // The offsets are written as plain numbers, so the layout is checked against something other
    // than the record type itself. The patterns cover the reserved parts: 126 plus 1000 bytes
    // reaches Shape at 1126. The single byte at 1378 puts the integers after it at the odd offsets
    // 1379 and 1381, so a record type with alignment gaps would not match.
    return RecordFixture(1433)
        .text(0, 50, tradeName)
        .text(50, 30, "AMOXICILLIN AND CLAVULANIC AC")
        .text(80, 40, "GSK")
        .single(120, 97.5f)
        .int16(124, 14)
        .fill(126, 1000, '\xA5')
        .text(1126, 20, "tab")
        .singleBits(1146, 0x7FC00001) // a NaN the program never sets
        .text(1150, 100, "\xE3\xD6\xC7\xCF \xCD\xED\xE6\xED") // "مضاد حيوي"
        .fill(1250, 100, '\x01')
        .fill(1350, 20, '\0')
        .int16(1370, -7)
        .int16(1372, 32767)
        .single(1374, 2.0f)
        .raw(1378, "\xFF")
        .int16(1379, -1)
        .int16(1381, 12345)
        .text(1383, 50, alternative);
}

} // namespace

// Qt Test calls init() before every test and every data row, so each begins with an empty folder
// and a store with nothing loaded. A test writes its own file to m_path and then loads it.
class TestDrugStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fixtureLoadsAndSavesByteForByte();
    void writtenTextIsCutOrPadded();
    void freeSlots();
    void findDrugByNameIsExactAfterTrimming_data();
    void findDrugByNameIsExactAfterTrimming();
    void alternativesResolveByName();
    void numbersOutsideTheCatalogueAreNoDrug();
    void genericNamesKeepTheirFixedProperties();
    void tradeNameSearchFoldsTypedTextAsTheNames_data();
    void tradeNameSearchFoldsTypedTextAsTheNames();
    void searchesListRowsInOrder_data();
    void searchesListRowsInOrder();

private:
    // Declared before the store, so it is destroyed after it: the folder outlasts the store that
    // points into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DrugStore> m_drugs;
    QString m_path;
};

// Assigning a new QTemporaryDir destroys the one from the test before, and its files with it. No
// catalogue file is created here, so a test that writes none starts from a missing file.
void TestDrugStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(DrugFileName);
    m_drugs = std::make_unique<DrugStore>(m_path, MaxDrugs);
}

void TestDrugStore::fixtureLoadsAndSavesByteForByte()
{
    // A used record, a free one and another used one: the gap in the middle must keep its place,
    // or the third drug would change its number.
    const QByteArray file = drugFixture("AUGMENTIN 1 GM", "HIBIOTIC 1 GM") + RecordFixture(1433)
        + drugFixture("HIBIOTIC 1 GM", "AUGMENTIN 1 GM");
    QVERIFY(writeWholeFile(m_path, file));
    QVERIFY(LoadDrugs(*m_drugs).ok());

    const DrugRecord &drug = (*m_drugs)[1];
    QCOMPARE(drug.TradeName.text(), u"AUGMENTIN 1 GM"_s);
    QCOMPARE(drug.GenericName.text(), u"AMOXICILLIN AND CLAVULANIC AC"_s);
    QCOMPARE(drug.Company.text(), u"GSK"_s);
    QCOMPARE(drug.Price.value(), 97.5f);
    QCOMPARE(drug.UnitsCount.value(), qint16(14));
    QCOMPARE(drug.Shape.text(), u"tab"_s);
    QCOMPARE(drug.Pharmacology.text(), u"مضاد حيوي"_s);
    QCOMPARE(drug.Strips.value(), 2.0f);
    QCOMPARE(drug.Alternative.text(), u"HIBIOTIC 1 GM"_s);
    QVERIFY((*m_drugs)[2].isFree());
    QCOMPARE(FindFreeDrugSlot(*m_drugs), 2);

    // A change to one field leaves every other byte, reserved ones included, as it was.
    (*m_drugs)[3].Price.setValue(110.0f);
    // Saves record 3 alone, so the file keeps its three records. The price lies at 2 * 1433 + 120
    // = 2986, and only the four bytes there may differ from the original.
    QVERIFY(SaveDrug(*m_drugs, 3).ok());
    QByteArray expected = file;
    // Patches the expected bytes directly instead of building them through the record type, which
    // is what is being tested.
    qToLittleEndian<float>(110.0f, expected.data() + 2 * 1433 + 120);
    QCOMPARE(readWholeFile(m_path), expected);

    QVERIFY(SaveAllDrugs(*m_drugs).ok());
    const QByteArray all = readWholeFile(m_path);
    // 20000 records of 1433 bytes: saving all writes the unused slots too, and the last check
    // requires them to be zero.
    QCOMPARE(all.size(), 28660000);
    QCOMPARE(all.left(expected.size()), expected);
    QCOMPARE(all.mid(expected.size()), QByteArray(all.size() - expected.size(), '\0'));
}

void TestDrugStore::writtenTextIsCutOrPadded()
{
    // There is no file yet. Loading still succeeds, and the save below creates the file with just
    // the one record.
    QVERIFY(LoadDrugs(*m_drugs).ok());
    DrugRecord &drug = (*m_drugs)[1];
    drug.TradeName.setText(u"PANADOL EXTRA"_s);
    drug.GenericName.setText(u"PARACETAMOL AND CAFFEINE AND SOMETHING LONGER"_s);
    QVERIFY(SaveDrug(*m_drugs, 1).ok());
    const QByteArray bytes = readWholeFile(m_path);
    QCOMPARE(bytes.size(), 1433);
    // The 13 characters of the name are followed by 37 spaces, not zero bytes.
    QCOMPARE(bytes.mid(0, 50), QByteArray("PANADOL EXTRA").leftJustified(50, ' '));
    // The field takes the first 30 bytes and cuts in the middle of a word.
    QCOMPARE(bytes.mid(50, 30), QByteArray("PARACETAMOL AND CAFFEINE AND S"));
    QCOMPARE(bytes.mid(80, 40), QByteArray(40, '\0')); // never written
}

void TestDrugStore::freeSlots()
{
    // A name of zero bytes and a name of spaces both mean a free record. The first comes from a
    // slot not yet used, the second from a name that was cleared.
    QVERIFY(writeWholeFile(m_path,
                           RecordFixture(1433).fill(0, 50, '\0').bytes()
                               + RecordFixture(1433).fill(0, 50, ' ').bytes() + drugFixture("X")));
    QVERIFY(LoadDrugs(*m_drugs).ok());
    QCOMPARE(FindFreeDrugSlot(*m_drugs), 1);
    (*m_drugs)[1].TradeName.setText(u"A"_s);
    QCOMPARE(FindFreeDrugSlot(*m_drugs), 2);
    for (int n = 1; n <= MaxDrugs; ++n)
        (*m_drugs)[n].TradeName.setText(u"D"_s);
    // With all slots in use the answer is 0, which is no record number, so callers have to check
    // for it before they index the store.
    QCOMPARE(FindFreeDrugSlot(*m_drugs), 0);
}

// The fixture holds BRUFEN 400 at 2 and 4, CONCOR 5 at 3 and 5, and NEXIUM 40 at 6 with spaces
// before it. Both the typed and the stored name are trimmed, letter case counts, and the lowest
// number wins.
void TestDrugStore::findDrugByNameIsExactAfterTrimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("as stored") << u"BRUFEN 400"_s << 2;
    QTest::newRow("spaces around") << u"  BRUFEN 400  "_s << 2;
    QTest::newRow("lower case") << u"brufen 400"_s << 0;
    QTest::newRow("part of the name") << u"BRUFEN"_s << 0;
    QTest::newRow("duplicate takes the lower") << u"CONCOR 5"_s << 3;
    QTest::newRow("spaces before in the file") << u"NEXIUM 40"_s << 6;
    // Slots after the sixth are free and have blank names. Blank text must give 0 and not match
    // the first of them.
    QTest::newRow("empty") << u"   "_s << 0;
}

void TestDrugStore::findDrugByNameIsExactAfterTrimming()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QVERIFY(writeWholeFile(m_path,
                           drugFixture("PANADOL") + drugFixture("BRUFEN 400")
                               + drugFixture("CONCOR 5") + drugFixture("BRUFEN 400")
                               + drugFixture("CONCOR 5") + drugFixture("   NEXIUM 40")));
    QVERIFY(LoadDrugs(*m_drugs).ok());
    QCOMPARE(FindDrugByName(*m_drugs, text), expected);
}

// The link is stored as the other drug's trade name, not its number, so it is looked up anew on
// each call. A name that no drug has and an empty alternative both give 0.
void TestDrugStore::alternativesResolveByName()
{
    QVERIFY(writeWholeFile(
        m_path,
        drugFixture("AUGMENTIN 1 GM", "HIBIOTIC 1 GM") + drugFixture("PANADOL", "NO SUCH DRUG")
            + drugFixture("HIBIOTIC 1 GM", "AUGMENTIN 1 GM") + drugFixture("BRUFEN")));
    QVERIFY(LoadDrugs(*m_drugs).ok());
    QCOMPARE(FindAlternativeDrug(*m_drugs, 1), 3);
    QCOMPARE(FindAlternativeDrug(*m_drugs, 3), 1);
    QCOMPARE(FindAlternativeDrug(*m_drugs, 2), 0);
    QCOMPARE(FindAlternativeDrug(*m_drugs, 4), 0);
    // After a rename the link is broken.
    (*m_drugs)[3].TradeName.setText(u"HIBIOTIC 1G"_s);
    QCOMPARE(FindAlternativeDrug(*m_drugs, 1), 0);
}

void TestDrugStore::numbersOutsideTheCatalogueAreNoDrug()
{
    QVERIFY(writeWholeFile(m_path, drugFixture("PANADOL", "PANADOL")));
    QVERIFY(LoadDrugs(*m_drugs).ok());
    // Zero and 20001 lie just outside the valid numbers 1 to 20000; the others include both ends
    // of a 16-bit integer.
    for (int n : {0, -1, -32768, 20001, 32767}) {
        QVERIFY(!DrugAt(*m_drugs, n));
        QCOMPARE(DrugTradeName(*m_drugs, n), QString());
        QCOMPARE(FindAlternativeDrug(*m_drugs, n), 0);
        QVERIFY(!SaveDrug(*m_drugs, n).ok());
    }
    QCOMPARE(DrugTradeName(*m_drugs, 1), u"PANADOL"_s);
    // Still one record: none of the refused saves has made the file longer.
    QCOMPARE(readWholeFile(m_path).size(), 1433);
}

void TestDrugStore::genericNamesKeepTheirFixedProperties()
{
    // The list is not empty at the start, to show that the fill replaces its contents instead of
    // adding to them.
    QStringList names{u"left over"_s};
    FillGenericNames(names);
    // Index 0 stays empty so that names count from 1. The names fill 1 to 1857, and 1858 to 2000
    // are empty.
    QCOMPARE(names.size(), 2001);
    QCOMPARE(names[0], QString());
    for (int i = 1858; i <= 2000; ++i)
        QVERIFY(names[i].isEmpty());

    const QStringList first{u"ABATACEPT"_s, u"ACARBOSE"_s, u"ACECLOFENAC"_s};
    QCOMPARE(names.mid(1, 3), first);
    QCOMPARE(names[5], u"ACEMETACIN"_s);
    QCOMPARE(names[6], u"ACETAZOLAMIDE"_s);
    QCOMPARE(names.mid(1853, 5),
             QStringList({u"ZOLEDRONIC ACID"_s, u"ZOLMITRIPTAN"_s, u"ZOLPIDEM TARTRATE"_s,
                          u"ZOPICLONE"_s, u"ZUCLOPENTHIXOL"_s}));

    // A word sort: letter case and hyphens do not count.
    auto sortKey = [](const QString &name) { return name.toUpper().remove(u'-'); };
    qsizetype longest = 0;
    // Neighbours are compared with <= because some names occur twice or more.
    for (int i = 1; i <= BuiltInGenericNameCount; ++i) {
        QVERIFY2(!names[i].trimmed().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(names[i], names[i].trimmed());
        longest = qMax(longest, names[i].size());
        if (i > 1)
            QVERIFY2(sortKey(names[i - 1]) <= sortKey(names[i]), qPrintable(names[i]));
    }
    // Longer than the 30 bytes of a drug's generic name field, so some of these names cannot be
    // stored in a record uncut.
    QCOMPARE(longest, 43);
    QVERIFY(
        std::any_of(names.begin(), names.end(), [](const QString &n) { return n.size() > 30; }));
    // Without its hyphen the second name sorts as BETASITOSTEROL, after BETAMETHASONE. A plain
    // character sort would put the hyphen ahead of the letters and reverse the two.
    const int beta = int(names.indexOf(u"BETAMETHASONE SODIUM PHOSPHATE"_s));
    QCOMPARE(names[beta + 1], u"BETA-SITOSTEROL"_s);

    for (const auto &mixed : {u"Artficial Milk"_s, u"Fe"_s, u"Mg"_s, u"Mn"_s, u"Zn"_s,
                              u"Se YEAST"_s, u"INTERFERON ALFA-2a"_s})
        QVERIFY2(names.contains(mixed), qPrintable(mixed));
    // The repeated names are part of the fixed list. Dropping them would shift the number of every
    // name that follows.
    QCOMPARE(names.count(u"SITAGLIPTIN"_s), 3);
    for (const auto &twice : {u"DICLOFENAC"_s, u"METFORMIN"_s, u"TETRAMETHRIN"_s})
        QCOMPARE(names.count(twice), 2);
}

void TestDrugStore::tradeNameSearchFoldsTypedTextAsTheNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    // The micro sign folds to a Greek letter the code page lacks: it must stay itself on both
    // sides.
    QTest::newRow("micro sign") << u"\u00B5g"_s << QStringList{u"Vit B12 500\u00B5g"_s};
    QTest::newRow("micro sign, upper case around")
        << u"500\u00B5G"_s << QStringList{u"Vit B12 500\u00B5g"_s};
    // The capital Mu is the letter the micro sign would fold to. If the fold went that far, this
    // text would match the stored micro sign.
    QTest::newRow("Greek mu is not the micro sign") << u"\u039Cg"_s << QStringList{};
    QTest::newRow("plain letters") << u"VIT"_s << QStringList{u"Vit B12 500\u00B5g"_s};
}

void TestDrugStore::tradeNameSearchFoldsTypedTextAsTheNames()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    // The byte 0xB5 is the micro sign in the catalogue's code page. The escape ends before the g,
    // which is not a hexadecimal digit.
    QVERIFY(writeWholeFile(m_path, drugFixture("Vit B12 500\xB5g") + drugFixture("PANADOL")));
    QVERIFY(LoadDrugs(*m_drugs).ok());
    QCOMPARE(DrugSearch(*m_drugs).ByTradeName(typed), rows);
}

void TestDrugStore::searchesListRowsInOrder_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    // Equal names follow their record numbers, so amox in record 3 comes before AMOX in record 5;
    // Amoxil sorts after both.
    const QStringList amox{u"amox"_s, u"AMOX"_s, u"Amoxil"_s};
    QTest::newRow("equal names ignoring case, in record order") << u"name"_s << u"AMOX"_s << amox;
    QTest::newRow("nothing typed: every drug in use")
        << u"name"_s << QString()
        << (amox + QStringList{u"DOL 500"_s, u"PANA"_s, u"\u00E9clair"_s, u"اموكسيل"_s});
    // The searched texts lie side by side in the rows' order; no match may run from one into the
    // next.
    QTest::newRow("not across two names") << u"name"_s << u"xam"_s << QStringList{};
    // PANA is record 1 and DOL 500 is record 2, so joined in record order they would contain
    // "nado". The row above does the same for the sorted order, where amox stands next to AMOX.
    QTest::newRow("not across two names in record order")
        << u"name"_s << u"nado"_s << QStringList{};
    QTest::newRow("not across two names, spaces inside") << u"name"_s << u"500p"_s << QStringList{};
    QTest::newRow("generic padding, not into the next")
        << u"generic"_s << u" amox"_s << QStringList{};
    // The generic name is searched with the spaces that fill its field, so "lin " matches
    // AMOXICILLIN at the end of the word.
    QTest::newRow("generic with its padding")
        << u"generic"_s << u"lin "_s << QStringList{u"amox"_s, u"AMOX"_s, u"PANA"_s};
    QTest::newRow("company, not into the next") << u"company"_s << u" p"_s << QStringList{};
    QTest::newRow("company") << u"company"_s << u"PHAR"_s << QStringList{u"amox"_s, u"DOL 500"_s};
    QTest::newRow("price") << u"price"_s << u"12.5"_s << QStringList{u"Amoxil"_s, u"PANA"_s};
    // The qualifier is fixed at "5" in the test below. Several names contain an o, but only DOL
    // 500 has a 5 as well.
    QTest::newRow("name and qualifier") << u"qualifier"_s << u"o"_s << QStringList{u"DOL 500"_s};
    // The search ignores record 3, whose generic name is Amoxicillin in mixed case.
    QTest::newRow("substitutes: letter case counts")
        << u"generic exactly"_s << u"AMOXICILLIN"_s << QStringList{u"AMOX"_s, u"PANA"_s};
}

void TestDrugStore::searchesListRowsInOrder()
{
    QFETCH(QString, search);
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    const struct
    {
        int number;
        const char16_t *name;
        const char16_t *generic;
        const char16_t *company;
        float price;
    } drugs[] = {
        {1, u"PANA", u"AMOXICILLIN", u"GSK", 12.5f},
        {2, u"DOL 500", u"IBUPROFEN", u"Pharco", 20},
        {5, u"AMOX", u"AMOXICILLIN", u"GSK", 7},
        {3, u"amox", u"Amoxicillin", u"Pharco", 7},
        {9, u"Amoxil", u"AMOXIL", u"Abbott", 12.5f},
        // In the code page the Arabic letter comes first; in the rows' order, the Latin one.
        {11, u"اموكسيل", u"X", u"Y", 1},
        {12, u"\u00E9clair", u"X", u"Y", 1},
    };
    // The table is not in record order: 5 stands before 3. Rows that come out as 3, 5 therefore
    // follow the record number and not the order in which the names were set.
    for (const auto &drug : drugs) {
        (*m_drugs)[drug.number].TradeName.setText(QString::fromUtf16(drug.name));
        (*m_drugs)[drug.number].GenericName.setText(QString::fromUtf16(drug.generic));
        (*m_drugs)[drug.number].Company.setText(QString::fromUtf16(drug.company));
        (*m_drugs)[drug.number].Price.setValue(drug.price);
    }
    // Built only after all the drugs are set, so the search sees the complete catalogue.
    const DrugSearch drugSearch(*m_drugs);
    // Any search name not listed here falls through to GenericSubstitutes; "generic exactly" is
    // the row that relies on this.
    const QStringList found = search == u"name"_s ? drugSearch.ByTradeName(typed)
        : search == u"generic"_s                  ? drugSearch.ByGenericName(typed)
        : search == u"company"_s                  ? drugSearch.ByCompany(typed)
        : search == u"price"_s                    ? drugSearch.ByPrice(typed.toDouble())
        : search == u"qualifier"_s ? drugSearch.ByTradeNameAndQualifier(typed, u"5"_s)
                                   : drugSearch.GenericSubstitutes(typed);
    QCOMPARE(found, rows);
}

QTEST_GUILESS_MAIN(TestDrugStore)
#include "tst_drugstore.moc"
