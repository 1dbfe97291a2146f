// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/app/BackupTree.h"
#include "core/drugs/ModDrugs.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/drugs/FormCsvImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The field's box set to the column (from 0).
void choose(FormCsvImport &screen, const QString &box, int column)
{
    // The item data of a box is the column number, so the lookup goes by data and not by row. A
    // column the box does not offer gives index -1, which leaves the box with no choice.
    auto *choice = screen.findChild<QComboBox *>(box);
    QVERIFY(choice);
    choice->setCurrentIndex(choice->findData(column));
}

} // namespace

// The tests build the screen straight from parsed bytes, with no file on disk, and reach its
// widgets by object name. Renaming a widget in the screen therefore breaks them at run time, not
// when compiling.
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
    void doneMessageNamesWhereTheCopiesAre_data();
    void doneMessageNamesWhereTheCopiesAre();
    void tabLeavesThePreview();
    void leavingWithoutAnImportChangesNothing_data();
    void leavingWithoutAnImportChangesNothing();

private:
    // The screens hold on to this program's state. They are locals of the test bodies, so they are
    // gone before cleanup() drops it.
    std::unique_ptr<TestProgram> m_program;
};

void TestFormCsvImport::init()
{
    // QtTest calls this before each data row as well as before each plain test, so one row's
    // catalogue does not reach the next.
    m_program = std::make_unique<TestProgram>();
}

void TestFormCsvImport::cleanup()
{
    m_program.reset();
}

void TestFormCsvImport::eachKindOfFileKeepsItsColumns()
{
    // Two suppliers' price lists, used by turns: the second once wiped the first one's choice.
    const Kolvo::CsvTable first = Kolvo::ParseCsv("code;price;name\n1;\"12,5\";panadol\n");
    // The trade name is column 0 here and column 2 in the first list, so a choice carried over
    // from the wrong list shows up in the checks.
    const Kolvo::CsvTable second = Kolvo::ParseCsv("Drug,Maker,Cost\nbrufen,Abbott,20\n");
    const auto update = [this](const Kolvo::CsvTable &table,
                               const QList<std::pair<QString, int>> &boxes) {
        // The screen lives only as long as this call. What a later screen shows must come from the
        // stored choice, not from widgets still open.
        FormCsvImport screen(*m_program->state, table);
        for (const auto &[box, column] : boxes)
            choose(screen, box, column);
        // It has to exist before the click, because the summary is raised while the click is
        // handled.
        MessageBox::Recorder messages;
        QTest::mouseClick(screen.findChild<Labutton *>(u"BtnUpdatePrices"_s), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 1); // the summary: no drug of the list is in the catalogue
    };
    update(first, {{u"CmbTradeName"_s, 2}, {u"CmbPrice"_s, 1}});
    update(second, {{u"CmbTradeName"_s, 0}, {u"CmbPrice"_s, 2}, {u"CmbCompany"_s, 1}});

    // Round 0 looks at both lists after the second was used last, round 1 after the first was.
    // Each list's choice must outlive an import of the other.
    for (int round = 0; round < 2; ++round) {
        FormCsvImport again(*m_program->state, first);
        QCOMPARE(again.mapping()[CsvField::TradeName], 2);
        QCOMPARE(again.mapping()[CsvField::Price], 1);
        // -1 means that no column is chosen. Company was left alone for the first list and must
        // not pick up the second list's column 1.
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
    // The second heading has a space on both sides and must still match the trade name caption.
    // The first heading belongs to none of the fields checked below.
    const Kolvo::CsvTable table
        = Kolvo::ParseCsv(u"رقم, الاسم التجاري ,السعر,الشركة\n1,panadol,12,gsk\n"_s.toUtf8());
    FormCsvImport screen(*m_program->state, table);
    QCOMPARE(screen.mapping()[CsvField::TradeName], 1);
    QCOMPARE(screen.mapping()[CsvField::Price], 2);
    QCOMPARE(screen.mapping()[CsvField::Company], 3);
    QCOMPARE(screen.mapping()[CsvField::GenericName], -1);
    // Without a heading row there are no captions to go by.
    screen.findChild<QCheckBox *>(u"ChkHeadings"_s)->setChecked(false);
    // The same screen is asked again, so the choices must be dropped when the box is unticked and
    // not when a screen is next opened.
    QCOMPARE(screen.mapping()[CsvField::TradeName], -1);
    QCOMPARE(screen.mapping()[CsvField::Price], -1);
}

void TestFormCsvImport::captionCountsTheDataRows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("withHeadings");
    QTest::addColumn<int>("withoutHeadings");
    // Without headings the first line is data too, so the count is one higher: 3 becomes 4.
    QTest::newRow("three rows under headings")
        << QByteArray("name,price\na,1\nb,2\nc,3\n") << 3 << 4;
    // Both the empty line and the line holding just a comma are left out, so the rows a and b make
    // 2, or 3 with the first line.
    QTest::newRow("a blank line is no row") << QByteArray("name,price\na,1\n\n,\nb,2\n") << 2 << 3;
    QTest::newRow("headings alone") << QByteArray("name,price\n") << 0 << 1;
}

void TestFormCsvImport::captionCountsTheDataRows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, withHeadings);
    QFETCH(int, withoutHeadings);
    FormCsvImport screen(*m_program->state, Kolvo::ParseCsv(bytes));
    auto *caption = screen.findChild<QLabel *>(u"LblPreview"_s);
    QVERIFY(caption);
    // The number stands between direction isolates, which keep it in place inside right-to-left
    // text. Only the start of the caption is compared, up to the count.
    const auto rows = [](int count) {
        return u"أول صفوف الملف (\u2066"_s + QString::number(count) + u"\u2069 صف،"_s;
    };
    QVERIFY2(caption->text().startsWith(rows(withHeadings)), qPrintable(caption->text()));
    screen.findChild<QCheckBox *>(u"ChkHeadings"_s)->setChecked(false);
    QVERIFY2(caption->text().startsWith(rows(withoutHeadings)), qPrintable(caption->text()));
    // Ticking the box again must bring the first count back, so the heading line may not be lost
    // by unticking.
    screen.findChild<QCheckBox *>(u"ChkHeadings"_s)->setChecked(true);
    QVERIFY(caption->text().startsWith(rows(withHeadings)));
}

void TestFormCsvImport::doneMessageNamesWhereTheCopiesAre_data()
{
    QTest::addColumn<bool>("treeWritable");
    QTest::newRow("in the backup tree and beside the catalogue") << true;
    QTest::newRow("beside the catalogue only") << false;
}

void TestFormCsvImport::doneMessageNamesWhereTheCopiesAre()
{
    QFETCH(bool, treeWritable);
    ProgramState &state = *m_program->state;
    // One blank record, loaded so that memory and file agree. It counts as free, which is why the
    // new drug lands in record 1 below.
    QVERIFY(writeWholeFile(state.Drugs.path(), QByteArray(1433, ' ')));
    QVERIFY(LoadDrugs(state.Drugs).ok());
    // Taken before the import, as both copies must hold the catalogue as it was then.
    const QByteArray before = readWholeFile(state.Drugs.path());
    // A regular file where the backup tree would start: nothing can be made below it.
    QVERIFY(QDir().mkpath(state.backupRoot));
    if (!treeWritable)
        QVERIFY(writeWholeFile(state.backupRoot + u"Quorvel_backup"_s, "in the way"));

    FormCsvImport screen(state, Kolvo::ParseCsv("name\nPanadol\n"));
    choose(screen, u"CmbTradeName"_s, 0);
    MessageBox::Recorder messages;
    // The one answer is for the question in texts[0]. The second message, texts[1], reports the
    // result.
    messages.answers = {true};
    QTest::mouseClick(screen.findChild<Labutton *>(u"BtnAddNew"_s), Qt::LeftButton);
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(messages.texts[0].contains(u"مجلد النسخ الاحتياطية"_s));
    const QString done = messages.texts[1];
    QVERIFY2(done.contains(u"تمت إضافة 1 دواء"_s), qPrintable(done));
    QCOMPARE(state.Drugs[1].TradeName.text(), u"PANADOL"_s);

    const QString beside = state.folders.dataFile(u"Remede-20240315-140500.bak"_s);
    // Both copies carry the same file name, one in the data folder and one in the backup tree.
    const QString inTree = Backup::CatalogueFolder(state) + u"Remede-20240315-140500.bak"_s;
    QCOMPARE(readWholeFile(beside), before);
    QVERIFY2(done.contains(MessageBox::path(beside)), qPrintable(done));
    if (treeWritable) {
        QCOMPARE(readWholeFile(inTree), before);
        QVERIFY2(done.contains(MessageBox::path(inTree)), qPrintable(done));
        // With both copies made, the message must not contain the words for a copy that could not
        // be saved.
        QVERIFY(!done.contains(u"لم يمكن"_s));
    } else {
        QVERIFY(!QFileInfo::exists(inTree));
        // The path named is the one that is blocked, where the tree starts, not the deeper folder
        // the copy was meant for.
        QVERIFY2(done.contains(u"ولم يمكن حفظها في مجلد النسخ الاحتياطية\n"_s
                               + MessageBox::path(state.backupRoot + u"Quorvel_backup"_s)),
                 qPrintable(done));
        QVERIFY(done.contains(u"ستبقى بجانب قائمة الأدوية"_s));
    }
}

// The preview held Tab inside its cells, so the column choices and the buttons below could not be
// reached from the keyboard.
void TestFormCsvImport::tabLeavesThePreview()
{
    FormCsvImport screen(*m_program->state, Kolvo::ParseCsv("name,price\na,1\nb,2\n"));
    screen.show();
    screen.activateWindow();
    // Keyboard focus moves only in an active window, so the key presses have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto *preview = screen.findChild<QTableWidget *>(u"GridPreview"_s);
    preview->setFocus(Qt::TabFocusReason);
    preview->setCurrentCell(0, 0);
    // The arrow keys must still move between cells; Tab alone is to leave the table.
    QTest::keyClick(preview, Qt::Key_Right);
    QCOMPARE(preview->currentColumn(), 1);
    QTest::keyClick(preview, Qt::Key_Tab);
    QVERIFY(!preview->hasFocus());
    QCOMPARE(QApplication::focusWidget(), screen.findChild<QWidget *>(u"ChkHeadings"_s));
}

void TestFormCsvImport::leavingWithoutAnImportChangesNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close button of the screen") << u"إغلاق"_s;
    QTest::newRow("Escape") << u"Escape"_s;
    QTest::newRow("the window's x") << u"x"_s;
    // This value matches none of the named ways in the test, so it takes the last branch, which
    // presses the update button and is answered No.
    QTest::newRow("the question answered No") << u"No"_s;
}

void TestFormCsvImport::leavingWithoutAnImportChangesNothing()
{
    QFETCH(QString, way);
    DrugStore &Drugs = m_program->state->Drugs;
    // The list below offers this drug at 12 while its stored price is 0, so an import that ran in
    // spite of the answer would change the price.
    Drugs[1].TradeName.setText(u"PANADOL"_s);
    QVERIFY(SaveDrug(Drugs, 1).ok());
    const QByteArray catalogue = readWholeFile(Drugs.path());
    FormCsvImport screen(*m_program->state, Kolvo::ParseCsv("name,price\npanadol,12\nbrufen,20\n"));
    screen.show();
    // The columns are chosen first, so the screen is left with an import ready to run.
    choose(screen, u"CmbTradeName"_s, 0);
    choose(screen, u"CmbPrice"_s, 1);
    MessageBox::Recorder messages;
    messages.answers = {false};
    if (way == u"إغلاق")
        QTest::mouseClick(screen.findChild<Labutton *>(u"BtnClose"_s), Qt::LeftButton);
    else if (way == u"Escape")
        QTest::keyClick(&screen, Qt::Key_Escape);
    else if (way == u"x")
        screen.close();
    else
        QTest::mouseClick(screen.findChild<Labutton *>(u"BtnUpdatePrices"_s), Qt::LeftButton);
    // Answering No returns to the screen, while the other three ways close it.
    QCOMPARE(screen.isVisible(), way == u"No"_s);
    QCOMPARE(readWholeFile(Drugs.path()), catalogue);
    QCOMPARE(Drugs[1].Price.value(), 0.f);
    // A copy is made when an import goes ahead, so even a leftover copy would show that one had
    // begun.
    QVERIFY(
        QDir(m_program->state->folders.DataFolder).entryList({u"*.bak"_s}, QDir::Files).isEmpty());
}

// The class is declared in this .cpp file, so its moc output has to be included below for the
// slots to be found and linked.
QTEST_MAIN(TestFormCsvImport)
#include "tst_formcsvimport.moc"
