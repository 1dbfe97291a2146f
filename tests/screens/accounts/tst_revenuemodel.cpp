// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/RevenueModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

// The accounts grid's rows: the heading row, a row per listed prescription, the empty rows.
class TestRevenueModel : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function, so a test starts from a new model and the same
    // two lines.
    void init();
    void rowsShowTheLinesBetweenHeadingAndEmptyRows();
    void linesReplacedOrGone();
    void columnsNamedForAScreenReader();

private:
    QStringList row(int r) const;

    // setLines() is handed the address of this list. Being declared before the model, it is
    // destroyed after it.
    QList<Accounts::Line> m_lines;
    std::unique_ptr<RevenueModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestRevenueModel::init()
{
    // The first line has each text filled in. The second has no doctor and an amount of 0 with an
    // empty text, so its last two cells must come out empty.
    m_lines
        = {{4017, u"منى عادل"_s, u"د. هاني سمير"_s, 150, u"150"_s, QDate(2024, 3, 15), QString()},
           {12, u"Sara Fathy"_s, QString(), 0, QString(), QDate(2024, 3, 14), QString()}};
    m_model = std::make_unique<RevenueModel>();
    // Attached before setLines(), so the change of rows that the call makes is checked too. In
    // QtTest mode a broken model rule fails the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->setLines(&m_lines);
}

QStringList TestRevenueModel::row(int r) const
{
    QStringList cells;
    // toString() turns an invalid variant into an empty string, so a cell without data compares
    // equal to an empty one.
    for (int k = 0; k < RevenueModel::ColumnCount; ++k)
        cells << m_model->index(r, k).data().toString();
    return cells;
}

void TestRevenueModel::rowsShowTheLinesBetweenHeadingAndEmptyRows()
{
    // The heading row, the two lines of init(), then the empty rows.
    QCOMPARE(m_model->rowCount(), 1 + 2 + RevenueModel::EmptyRows);
    const QStringList empty(RevenueModel::ColumnCount, QString());
    QCOMPARE(row(0), empty);
    QCOMPARE(m_model->lineAt(0), nullptr);
    // Each line's own texts, Arabic or Latin as they are (the view draws each in its direction),
    // and the record of each row.
    QCOMPARE(row(1), (QStringList{u"4017"_s, u"منى عادل"_s, u"د. هاني سمير"_s, u"150"_s}));
    QCOMPARE(row(2), (QStringList{u"12"_s, u"Sara Fathy"_s, QString(), QString()}));
    // Row 0 is the heading, so row r shows the line at r - 1: row 1 is 4017 and row 2 is 12.
    QCOMPARE(m_model->lineAt(1)->number, 4017);
    QCOMPARE(m_model->lineAt(2)->number, 12);
    QCOMPARE(m_model->index(1, RevenueModel::Patient).data().toString(), m_lines[0].patientName);
    QCOMPARE(m_model->index(1, RevenueModel::Amount).data().toString(), m_lines[0].amountText);
    // The first and the last empty row: with 3 + EmptyRows rows in total, the last index is 2 +
    // EmptyRows.
    for (const int r : {3, 2 + RevenueModel::EmptyRows}) {
        QCOMPARE(row(r), empty);
        QCOMPARE(m_model->lineAt(r), nullptr);
    }
    // One step outside the rows on either side gives null, like a row without a record.
    QCOMPARE(m_model->lineAt(-1), nullptr);
    QCOMPARE(m_model->lineAt(m_model->rowCount()), nullptr);
    // Every cell, empty or not, centred at the top of its row, where wrapped names grow it.
    for (const int r : {0, 1, 3})
        QCOMPARE(m_model->index(r, RevenueModel::Amount)
                     .data(Qt::TextAlignmentRole)
                     .value<Qt::Alignment>(),
                 Qt::AlignHCenter | Qt::AlignTop);
}

void TestRevenueModel::linesReplacedOrGone()
{
    const QList<Accounts::Line> other{
        {7, u"Ali"_s, u"Omar"_s, 20, u"20"_s, QDate(2024, 3, 1), QString()}};
    // The model already holds the two lines of init(), so the count must drop by one and row 1
    // must change from 4017 to 7.
    m_model->setLines(&other);
    QCOMPARE(m_model->rowCount(), 1 + 1 + RevenueModel::EmptyRows);
    QCOMPARE(row(1), (QStringList{u"7"_s, u"Ali"_s, u"Omar"_s, u"20"_s}));
    m_model->setLines(nullptr);
    // A null list counts as no lines: the heading and the empty rows stay, and row 1 becomes the
    // first empty row.
    QCOMPARE(m_model->rowCount(), 1 + RevenueModel::EmptyRows);
    QCOMPARE(m_model->lineAt(1), nullptr);
    QCOMPARE(row(1), QStringList(RevenueModel::ColumnCount, QString()));
}

void TestRevenueModel::columnsNamedForAScreenReader()
{
    const std::pair<RevenueModel::Column, QString> captions[] = {
        {RevenueModel::Number, u"رقم الروشتة"_s},
        {RevenueModel::Patient, u"المريض"_s},
        {RevenueModel::Doctor, u"الطبيب"_s},
        {RevenueModel::Amount, u"المبلغ"_s},
    };
    // A column added to the model without a caption in this table fails here, before the loop
    // could pass over it.
    QCOMPARE(m_model->columnCount(), int(std::size(captions)));
    for (const auto &[column, caption] : captions)
        QCOMPARE(m_model->headerData(column, Qt::Horizontal).toString(), caption);
}

// The model needs no widgets, so the test runs with a core application and no display.
QTEST_GUILESS_MAIN(TestRevenueModel)
#include "tst_revenuemodel.moc"
