// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/GridHelpers.h"
#include "screens/common/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Kolvo;
using namespace Qt::StringLiterals;

// Widths are given in twips joined by hyphens, and 15 twips make one pixel here: 405 gives 27,
// 4275 gives 285 and 600 gives 40.
class TestGridHelpers : public QObject
{
    Q_OBJECT
private slots:
    void widthsGoToTheirColumns_data();
    void widthsGoToTheirColumns();
    void copiedWidthsRestoreTheLayout();
    void nameAndDoseTakeTheSpareWidth();
};

void TestGridHelpers::widthsGoToTheirColumns_data()
{
    QTest::addColumn<QString>("widths");
    QTest::addColumn<QList<int>>("expected");
    // The grid starts with every column 30 pixels wide.
    QTest::newRow("fewer widths than columns")
        << u"405-4275-600"_s << QList<int>{27, 285, 40, 30, 30};
    QTest::newRow("more widths than columns")
        << u"150-150-150-150-150-150-150"_s << QList<int>{10, 10, 10, 10, 10};
    // An entry that is not a number still uses up its column, so 300 (20 pixels) goes to the
    // second one.
    QTest::newRow("not a number is 0") << u"x-300"_s << QList<int>{0, 20, 30, 30, 30};
    // An empty string counts as one such entry: the first column gets 0 and the others keep their
    // 30.
    QTest::newRow("empty") << QString() << QList<int>{0, 30, 30, 30, 30};
}

void TestGridHelpers::widthsGoToTheirColumns()
{
    QFETCH(QString, widths);
    QFETCH(QList<int>, expected);
    QStandardItemModel model(3, 5);
    QTableView grid;
    grid.setModel(&model);
    // Without this the header could raise a narrow width, such as 10, to its own minimum section
    // size.
    grid.horizontalHeader()->setMinimumSectionSize(0);
    for (int k = 0; k < 5; ++k)
        grid.setColumnWidth(k, 30);
    FlxSetColumnWdth(&grid, widths);
    QList<int> actual;
    for (int k = 0; k < 5; ++k)
        actual << grid.columnWidth(k);
    QCOMPARE(actual, expected);
}

void TestGridHelpers::copiedWidthsRestoreTheLayout()
{
    QStandardItemModel model(2, 3);
    QTableView grid;
    grid.setObjectName(u"XXX"_s);
    grid.setModel(&model);
    FlxSetColumnWdth(&grid, u"405-4275-600");

    MessageBox::Recorder messages;
    // Pixels go back to twips by the same factor, 27 × 15 = 405, and the grid's object name
    // becomes the first argument of the copied line.
    CopyGridColumnWidths(&grid, nullptr);
    const QString expected = u"FlxSetColumnWdth XXX,\"405-4275-600\""_s;
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(messages.texts, QStringList({u"ColWidths is copied to clipborad "_s, expected}));
}

void TestGridHelpers::nameAndDoseTakeTheSpareWidth()
{
    QStandardItemModel model(11, 5);
    QTableView grid;
    grid.setModel(&model);
    FlxSetColumnWdth(&grid, u"405-4275-600-4245-705");
    StretchGridColumns(&grid, {1, 3});
    grid.resize(1200, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    auto widths = [&grid] {
        QList<int> all;
        for (int k = 0; k < 5; ++k)
            all << grid.columnWidth(k);
        return all;
    };
    const int viewport = grid.viewport()->width();
    QList<int> wide = widths();
    // The five widths fill the viewport exactly, so no pixel may be lost when the shares are
    // rounded.
    QCOMPARE(wide[0] + wide[1] + wide[2] + wide[3] + wide[4], viewport);
    QCOMPARE(wide[0], 27);
    QCOMPARE(wide[2], 40);
    QCOMPARE(wide[4], 47);
    // The two share the spare width in proportion to their 4275 and 4245 twips.
    QVERIFY(wide[1] > 285 && wide[3] > 283);
    // One pixel of rounding shifts a ratio by about 1/283, or 0.0035, which stays under the
    // tolerance of 0.01.
    QVERIFY(qAbs(double(wide[1]) / 285 - double(wide[3]) / 283) < 0.01);

    // Narrower than the columns: back to their own widths, never below.
    grid.resize(300, 300);
    // The columns' own widths add up to 682, more than the grid now has, so there is no spare
    // width to share. The check repeats until the layout has settled.
    QTRY_COMPARE(widths(), (QList<int>{27, 285, 40, 283, 47}));
}

QTEST_MAIN(TestGridHelpers)
#include "tst_gridhelpers.moc"
