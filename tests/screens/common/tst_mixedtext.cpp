// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordingPage.h"
#include "screens/common/GridHelpers.h"
#include "screens/common/MixedText.h"
#include "screens/common/RowList.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString DrugName = u"AUGMENTIN 625 MG 10 F.C.TABS."_s;
const QString ArabicName = u"أحمد محمود."_s;

// What the view hands to the paint engine. A text in the wrong paragraph direction comes out
// broken into runs: "AUGMENTIN 625 MG 10 F.C.TABS" and "." drawn left of it.
QStringList drawnRuns(QWidget &view)
{
    RecordingPage page;
    view.render(&page);
    return page.texts();
}

} // namespace

class TestMixedText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewsDrawEachTextInItsOwnDirection_data();
    void viewsDrawEachTextInItsOwnDirection();
    void boxesFollowTheirText();
};

void TestMixedText::initTestCase()
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    Kolvo::InstallTextDirection();
    Kolvo::InstallTextDirection(); // a second call changes nothing
}

void TestMixedText::viewsDrawEachTextInItsOwnDirection_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("text");
    for (const QString &view : {u"list"_s, u"centred grid"_s, u"plain grid"_s}) {
        QTest::addRow("%s, Latin", qPrintable(view)) << view << DrugName;
        QTest::addRow("%s, Arabic", qPrintable(view)) << view << ArabicName;
    }
}

void TestMixedText::viewsDrawEachTextInItsOwnDirection()
{
    QFETCH(QString, view);
    QFETCH(QString, text);
    std::unique_ptr<QAbstractItemView> shown;
    if (view == u"list"_s) {
        auto *list = new RowList(u"List1"_s);
        list->setRows({text});
        shown.reset(list);
    } else {
        auto *grid = new QTableWidget(1, 1);
        grid->setItem(0, 0, new QTableWidgetItem(text));
        grid->setColumnWidth(0, 400);
        grid->horizontalHeader()->hide(); // as the prescription's grid: only the cells' texts
        grid->verticalHeader()->hide();
        if (view == u"centred grid"_s)
            Kolvo::CenterGridColumns(grid);
        shown.reset(grid);
    }
    shown->resize(500, 120);
    QCOMPARE(shown->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(drawnRuns(*shown), QStringList{text});
}

void TestMixedText::boxesFollowTheirText()
{
    QWidget screen;
    auto *layout = new QVBoxLayout(&screen);
    auto *box = new QLineEdit(&screen);
    layout->addWidget(box);
    screen.show(); // the box is met as it is polished
    QCOMPARE(box->layoutDirection(), Qt::RightToLeft);

    box->setText(DrugName);
    QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(drawnRuns(*box), QStringList{DrugName});
    box->setText(ArabicName);
    QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(drawnRuns(*box), QStringList{ArabicName});
    // Typing the first Latin letter into an Arabic box turns it; digits alone do not.
    box->clear();
    QTest::keyClicks(box, u"500"_s);
    QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
    QTest::keyClicks(box, u" mg"_s);
    QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
    // The screen around the box stays right to left.
    QCOMPARE(screen.layoutDirection(), Qt::RightToLeft);

    // A box made later, and shown on an open screen, follows as well.
    auto *later = new QLineEdit(DrugName, &screen);
    layout->addWidget(later);
    later->show();
    QCOMPARE(later->layoutDirection(), Qt::LeftToRight);
}

QTEST_MAIN(TestMixedText)
#include "tst_mixedtext.moc"
