// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/drugs/FormCsvImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The field's box set to the column (from 0).
void choose(FormCsvImport &screen, const QString &box, int column)
{
    auto *choice = screen.findChild<QComboBox *>(box);
    QVERIFY(choice);
    choice->setCurrentIndex(choice->findData(column));
}

} // namespace

class TestFormCsvImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachKindOfFileKeepsItsColumns();
    void columnHeadedWithAFieldCaptionIsChosen();
    void captionCountsTheDataRows_data();
    void captionCountsTheDataRows();

private:
    std::unique_ptr<TestProgram> m_program;
};

void TestFormCsvImport::init()
{
    m_program = std::make_unique<TestProgram>();
}

void TestFormCsvImport::cleanup()
{
    m_program.reset();
}

void TestFormCsvImport::eachKindOfFileKeepsItsColumns()
{
    // Two suppliers' price lists, used by turns: the second once wiped the first one's choice.
    const CsvTable first = ParseCsv("code;price;name\n1;\"12,5\";panadol\n");
    const CsvTable second = ParseCsv("Drug,Maker,Cost\nbrufen,Abbott,20\n");
    const auto update = [this](const CsvTable &table, const QList<std::pair<QString, int>> &boxes) {
        FormCsvImport screen(*m_program->state, table);
        for (const auto &[box, column] : boxes)
            choose(screen, box, column);
        MessageBox::Recorder messages;
        QTest::mouseClick(screen.findChild<Labutton *>(u"BtnUpdatePrices"_s), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 1); // the summary: no drug of the list is in the catalogue
    };
    update(first, {{u"CmbTradeName"_s, 2}, {u"CmbPrice"_s, 1}});
    update(second, {{u"CmbTradeName"_s, 0}, {u"CmbPrice"_s, 2}, {u"CmbCompany"_s, 1}});

    for (int round = 0; round < 2; ++round) {
        FormCsvImport again(*m_program->state, first);
        QCOMPARE(again.mapping()[CsvField::TradeName], 2);
        QCOMPARE(again.mapping()[CsvField::Price], 1);
        QCOMPARE(again.mapping()[CsvField::Company], -1);
        FormCsvImport secondAgain(*m_program->state, second);
        QCOMPARE(secondAgain.mapping()[CsvField::TradeName], 0);
        QCOMPARE(secondAgain.mapping()[CsvField::Price], 2);
        QCOMPARE(secondAgain.mapping()[CsvField::Company], 1);
        // Used again, the first list keeps both choices.
        update(first, {{u"CmbTradeName"_s, 2}, {u"CmbPrice"_s, 1}});
    }
}

void TestFormCsvImport::columnHeadedWithAFieldCaptionIsChosen()
{
    const CsvTable table
        = ParseCsv(u"رقم, الاسم التجاري ,السعر,الشركة\n1,panadol,12,gsk\n"_s.toUtf8());
    FormCsvImport screen(*m_program->state, table);
    QCOMPARE(screen.mapping()[CsvField::TradeName], 1);
    QCOMPARE(screen.mapping()[CsvField::Price], 2);
    QCOMPARE(screen.mapping()[CsvField::Company], 3);
    QCOMPARE(screen.mapping()[CsvField::GenericName], -1);
    // Without a heading row there are no captions to go by.
    screen.findChild<QCheckBox *>(u"ChkHeadings"_s)->setChecked(false);
    QCOMPARE(screen.mapping()[CsvField::TradeName], -1);
    QCOMPARE(screen.mapping()[CsvField::Price], -1);
}

void TestFormCsvImport::captionCountsTheDataRows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("withHeadings");
    QTest::addColumn<int>("withoutHeadings");
    QTest::newRow("three rows under headings")
        << QByteArray("name,price\na,1\nb,2\nc,3\n") << 3 << 4;
    QTest::newRow("a blank line is no row") << QByteArray("name,price\na,1\n\n,\nb,2\n") << 2 << 3;
    QTest::newRow("headings alone") << QByteArray("name,price\n") << 0 << 1;
}

void TestFormCsvImport::captionCountsTheDataRows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, withHeadings);
    QFETCH(int, withoutHeadings);
    FormCsvImport screen(*m_program->state, ParseCsv(bytes));
    auto *caption = screen.findChild<QLabel *>(u"LblPreview"_s);
    QVERIFY(caption);
    const auto rows = [](int count) {
        return u"أول صفوف الملف (\u2066"_s + QString::number(count) + u"\u2069 صف،"_s;
    };
    QVERIFY2(caption->text().startsWith(rows(withHeadings)), qPrintable(caption->text()));
    screen.findChild<QCheckBox *>(u"ChkHeadings"_s)->setChecked(false);
    QVERIFY2(caption->text().startsWith(rows(withoutHeadings)), qPrintable(caption->text()));
    screen.findChild<QCheckBox *>(u"ChkHeadings"_s)->setChecked(true);
    QVERIFY(caption->text().startsWith(rows(withHeadings)));
}

QTEST_MAIN(TestFormCsvImport)
#include "tst_formcsvimport.moc"
