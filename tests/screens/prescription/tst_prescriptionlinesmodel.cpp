// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/PrescriptionLinesModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two lines as DescribePrescription gives them: line 1 named, line 3 with a drug number the
// catalogue does not hold.
PrescriptionView twoLines()
{
    // The index in rows is the line number. Rows 0 and 2 are left as constructed, so they have to
    // show blank.
    PrescriptionView view;
    view.rows[1] = {u"1"_s, u"PANADOL 500"_s, u"2.5"_s, u"1 tab when needed"_s, u"x"_s};
    view.rows[3] = {u"3"_s, QString(), u"1"_s, u"foreign"_s, u"x"_s};
    return view;
}

// A cell without data gives an empty string here, so this helper cannot tell a missing value from
// an empty text; the test checks isValid() for that.
QStringList rowTexts(const QAbstractItemModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

// Checks the model without a view: its contents and resets, the mapping between rows and lines,
// and the headers.
class TestPrescriptionLinesModel : public QObject
{
    Q_OBJECT
private slots:
    void holdsTheTenLinesBelowABlankRow();
    void rowsAndLines_data();
    void rowsAndLines();
    void columnsAreNamed();
};

void TestPrescriptionLinesModel::holdsTheTenLinesBelowABlankRow()
{
    PrescriptionLinesModel model;
    // Attached before the first change, so it checks the model's consistency and signals during
    // show() and clear() and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), DrugLines + 1);
    QCOMPARE(model.columnCount(), 5);
    // A cell has no children: a table model must report zero rows and columns below a valid index.
    QCOMPARE(model.rowCount(model.index(1, 1)), 0);
    QCOMPARE(model.columnCount(model.index(1, 1)), 0);
    const QStringList blank(5);
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(rowTexts(model, row), blank);

    // One reset for each show() or clear() tells an attached view to read everything again.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.show(twoLines());
    QCOMPARE(reset.size(), 1);
    QCOMPARE(rowTexts(model, 0), blank);
    QCOMPARE(rowTexts(model, 1),
             (QStringList{u"1"_s, u"PANADOL 500"_s, u"2.5"_s, u"1 tab when needed"_s, u"x"_s}));
    QCOMPARE(rowTexts(model, 2), blank);
    QCOMPARE(rowTexts(model, 3), (QStringList{u"3"_s, QString(), u"1"_s, u"foreign"_s, u"x"_s}));
    // An empty cell holds no text at all, as an empty cell of the grid has no item.
    QVERIFY(!model.index(3, PrescriptionLinesModel::Drug).data().isValid());
    // This cell does hold a drug name, so it is the role that yields nothing, not the cell.
    QVERIFY(!model.index(1, PrescriptionLinesModel::Drug).data(Qt::EditRole).isValid());
    // Rows run from 0 to DrugLines, so the next one is already outside.
    QVERIFY(!model.index(DrugLines + 1, 0).isValid());

    model.clear();
    QCOMPARE(reset.size(), 2);
    QCOMPARE(rowTexts(model, 1), blank);
}

void TestPrescriptionLinesModel::rowsAndLines_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("line");
    QTest::newRow("the blank row") << 0 << 0;
    QTest::newRow("first line") << 1 << 1;
    QTest::newRow("last line") << DrugLines << DrugLines;
    // Rows that carry no line map to 0, which is therefore never a valid line number.
    QTest::newRow("below the grid") << DrugLines + 1 << 0;
    QTest::newRow("no row") << -1 << 0;
}

void TestPrescriptionLinesModel::rowsAndLines()
{
    QFETCH(int, row);
    QFETCH(int, line);
    QCOMPARE(PrescriptionLinesModel::lineAt(row), line);
    // Valid lines must survive the round trip. For the other rows the row number is reused as a
    // line number: 0, DrugLines + 1 and -1 all lie outside 1 to DrugLines, so rowOf() has to give
    // -1.
    if (line != 0)
        QCOMPARE(PrescriptionLinesModel::rowOf(line), row);
    else
        QCOMPARE(PrescriptionLinesModel::rowOf(row), row >= 1 && row <= DrugLines ? row : -1);
}

void TestPrescriptionLinesModel::columnsAreNamed()
{
    PrescriptionLinesModel model;
    const QStringList captions{u"رقم السطر"_s, u"الدواء"_s, u"الكمية"_s, u"الجرعة"_s,
                               u"حذف السطر"_s};
    QCOMPARE(PrescriptionLinesModel::captions(), captions);
    for (int column = 0; column < model.columnCount(); ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), captions[column]);
        QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                 captions[column]);
    }
    // Pins the column constants to the caption order: quantity is the third caption, remove the
    // fifth.
    QCOMPARE(PrescriptionLinesModel::Quantity, 2);
    QCOMPARE(PrescriptionLinesModel::Remove, 4);
}

QTEST_MAIN(TestPrescriptionLinesModel)
#include "tst_prescriptionlinesmodel.moc"
