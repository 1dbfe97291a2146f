// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "core/drugs/DrugSearch.h"
#include "screens/drugs/DrugResultsModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

// The drug search screen's rows: record numbers, each named by its drug as the view asks.
class TestDrugResultsModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rowsAreTheFoundRecords_data();
    void rowsAreTheFoundRecords();
    void noRowHasNoRecord();

private:
    // Reads the names through the model's index and data, as a view would, and not from the store.
    QStringList names() const;

    // Members are destroyed in reverse order, so the tester goes before its model, and the model
    // and the search go before the program whose drugs they were built on.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<DrugSearch> m_search;
    std::unique_ptr<DrugResultsModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// The five drugs share one generic name and one price, so a search by either finds all of them,
// while the trade names tell them apart. The gaps between the numbers make a row index differ from
// its record number.
void TestDrugResultsModel::init()
{
    m_program = std::make_unique<TestProgram>();
    DrugStore &drugs = m_program->state->Drugs;
    const std::pair<int, const char16_t *> named[] = {
        {2, u"Amoxil 500 mg cap"},
        {7, u"AMOX 250 SUSP"},
        // Two products of one name, the later record listed second.
        {8, u"COPRIL 40 MG"},
        {9, u"COPRIL 40 MG"},
        {12, u"اموكسيل شراب"},
    };
    for (const auto &[n, name] : named) {
        drugs[n].TradeName.setText(QString::fromUtf16(name));
        drugs[n].GenericName.setText(u"AMOXICILLIN"_s);
        drugs[n].Price.setValue(12.5f);
    }
    // The search is made after the drugs are filled in, so it is built from the finished names.
    m_search = std::make_unique<DrugSearch>(drugs);
    m_model = std::make_unique<DrugResultsModel>(drugs);
    // The tester watches the model through every refill and clear, and in QtTest mode it reports a
    // broken model rule, such as wrong row signals, as a test failure.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

QStringList TestDrugResultsModel::names() const
{
    QStringList shown;
    for (int row = 0; row < m_model->rowCount(); ++row)
        shown << m_model->index(row, 0).data().toString();
    return shown;
}

void TestDrugResultsModel::rowsAreTheFoundRecords_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("records");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("equal names, each its own record")
        << u"name"_s << u"copril"_s << QList<int>{8, 9}
        << QStringList{u"COPRIL 40 MG"_s, u"COPRIL 40 MG"_s};
    // Latin and Arabic names as stored: each row's direction is the view's, not in the text.
    QTest::newRow("Latin and Arabic names")
        << u"generic"_s << u"amoxicillin"_s << QList<int>{7, 2, 8, 9, 12}
        << QStringList{u"AMOX 250 SUSP"_s, u"Amoxil 500 mg cap"_s, u"COPRIL 40 MG"_s,
                       u"COPRIL 40 MG"_s, u"اموكسيل شراب"_s};
    // Record 5 was given no name, yet a search by its number still returns a row, whose text is
    // empty.
    QTest::newRow("a free record by number: an empty row")
        << u"number"_s << u"5"_s << QList<int>{5} << QStringList{QString()};
    QTest::newRow("nothing found") << u"name"_s << u"zzz"_s << QList<int>{} << QStringList{};
}

void TestDrugResultsModel::rowsAreTheFoundRecords()
{
    QFETCH(QString, search);
    QFETCH(QString, typed);
    QFETCH(QList<int>, records);
    QFETCH(QStringList, shown);
    // A list shown before is replaced whole.
    m_model->refill([&](std::vector<int> &numbers) { m_search->ByPrice(12.5, numbers); });
    QCOMPARE(m_model->rowCount(), 5);

    // The price search above left five rows. "copril" must now leave two, not seven, and "zzz"
    // none.
    m_model->refill([&](std::vector<int> &numbers) {
        if (search == u"name"_s)
            m_search->ByTradeName(typed, 0, numbers);
        else if (search == u"generic"_s)
            m_search->ByGenericName(typed, numbers);
        else
            m_search->ByNumber(typed.toDouble(), numbers);
    });
    // Record numbers are compared before names because the two COPRIL rows look alike: only 8 and
    // 9 show that each row kept its own record.
    QList<int> found;
    for (int row = 0; row < m_model->rowCount(); ++row)
        found << m_model->drugAt(row);
    QCOMPARE(found, records);
    QCOMPARE(names(), shown);
    // The search overloads that return names must agree with the model, row by row. The number
    // search is left out of this comparison.
    if (search != u"number"_s)
        QCOMPARE(names(),
                 search == u"name"_s ? m_search->ByTradeName(typed)
                                     : m_search->ByGenericName(typed));
}

void TestDrugResultsModel::noRowHasNoRecord()
{
    m_model->refill(
        [&](std::vector<int> &numbers) { m_search->ByTradeName(u"amox"_s, 0, numbers); });
    QCOMPARE(m_model->rowCount(), 2);
    // "amox" fills rows 0 and 1, so 2 is the first row past the end. A row outside the list gives
    // drug 0, which stands for no drug, and so does a negative one.
    for (const int row : {-1, 2, 1000})
        QCOMPARE(m_model->drugAt(row), 0);
    m_model->clear();
    QCOMPARE(m_model->rowCount(), 0);
    // Row 0 was valid before the clear, so a record number kept from the old list would show here.
    QCOMPARE(m_model->drugAt(0), 0);
}

// The model is tested without widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestDrugResultsModel)
#include "tst_drugresultsmodel.moc"
