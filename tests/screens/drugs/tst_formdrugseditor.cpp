// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/drugs/ModDrugs.h"
#include "screens/app/FormMain.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/RowList.h"
#include "screens/drugs/DrugImport.h"
#include "screens/drugs/FFFDS.h"
#include "screens/drugs/FormCsvImport.h"
#include "screens/drugs/FormDrugsEditor.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Byte offsets of the fields in a catalogue record, and its length. The last field closes the
// record: Alternative starts at 1383 and takes 50 bytes, which gives 1433. The gaps, such as the 4
// bytes between the end of Shape at 1146 and Pharmacology at 1150, are the reserved bytes that a
// save must leave alone.
constexpr int TradeName = 0, GenericName = 50, Company = 80, Price = 120, Units = 124, Shape = 1126,
              Pharmacology = 1150, Strips = 1374, Alternative = 1383, DrugLength = 1433;
// Offsets in a record of the drug index file, which has another layout and length than the
// catalogue. These are just the fields the tests fill.
constexpr int EyeName = 0, EyePrice = 600, EyeUnits = 708, EyeLength = 2229;

// Three drugs as the clinic typed them: every reserved byte set, Strips 2.
QByteArray catalogueFixture()
{
    QByteArray bytes;
    // Drugs 1 and 3 share a trade name, and their generic names differ in letter case alone. The
    // tests rely on this for repeated names and for price updates that reach two drugs.
    const QList<QByteArray> names{"AUGMENTIN 1GM", "AMOXIL 500", "AUGMENTIN 1GM"};
    const QList<QByteArray> generics{"Amoxicillin", "amlodipine", "AMOXICILLIN"};
    for (int i = 0; i < 3; ++i) {
        // The fill byte is neither 0 nor a space, so a save that clears or pads bytes outside its
        // fields is seen when records are compared.
        bytes += RecordFixture(DrugLength, char(0x5A))
                     .text(TradeName, 50, names[i])
                     .text(GenericName, 30, generics[i])
                     .text(Company, 40, "GSK")
                     .single(Price, 97.5f)
                     .int16(Units, 14)
                     .text(Shape, 20, "TAB")
                     .text(Pharmacology, 100, "ANTIBIOTIC")
                     .single(Strips, 2.f)
                     .text(Alternative, 50, "");
    }
    return bytes;
}

} // namespace

// The tests open the editor on a catalogue of three drugs, work it through its boxes, buttons and
// menu, and then compare the record on disk with the one in memory.
class TestFormDrugsEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnTheRecordBeforeTheFirstFree_data();
    void opensOnTheRecordBeforeTheFirstFree();
    void saveStoresTheBoxes_data();
    void saveStoresTheBoxes();
    void withoutADrugNothingIsWritten();
    void newOnAFullCatalogueSaysWhy();
    void cancelledSearchShowsNoDrug();
    void untouchedSaveKeepsEveryByte();
    void newDrugStartsWithoutALink();
    void saveAfterAnImportKeepsTheImportedDrug_data();
    void saveAfterAnImportKeepsTheImportedDrug();
    void alternativeIsLinkedOneWay();
    void closedAlternativeSearchChangesNothing_data();
    void closedAlternativeSearchChangesNothing();
    void genericCompletionListsCatalogueThenBuiltInNames();
    void pickedTradeNameIsMarkedAsACopy();
    void offeredValuesFromTheKeyboard();
    void offeredValuesCloseWhenTheUserMovesOn_data();
    void offeredValuesCloseWhenTheUserMovesOn();
    void drugEyeImportAsksAndReplaces();
    void drugEyeImportWithoutTheFile();
    void drugEyeImportRefusesABadFileAndAFailedWrite();
    void csvScreenUpdatesPricesAndRemembersColumns();
    void csvPreviewShowsTheBeginningOfAWideFile();
    void csvFileThatIsNoDrugListIsRefused();
    void mainMenuOpensTheEditor();
    void shippedListRefreshesPrices();

private:
    // Returns null if the window does not appear in time. The tests wrap the call in QVERIFY,
    // since the helpers below use m_editor without checking it.
    FormDrugsEditor *openEditor();
    QLineEdit *box(const QString &name) const { return m_editor->findChild<QLineEdit *>(name); }
    // The drug number as the editor shows it, "0" when there is no drug to save.
    QString shown() const { return m_editor->findChild<QLabel *>(u"LLLDNI"_s)->text(); }
    void click(const QString &name)
    {
        QTest::mouseClick(m_editor->findChild<Labutton *>(name), Qt::LeftButton);
    }
    // Reads the file anew at each call, so it shows what was saved and not what is in memory.
    // Drugs count from 1: record 3 starts at byte 2 * 1433 = 2866.
    QByteArray storedRecord(int n) const
    {
        return readWholeFile(m_program->state->Drugs.path()).mid((n - 1) * DrugLength, DrugLength);
    }

    std::unique_ptr<TestProgram> m_program;
    // Declared after m_program, so it is destroyed first; the editor was given a reference to that
    // program's state.
    std::unique_ptr<FormDrugsEditor> m_editor;
};

void TestFormDrugsEditor::init()
{
    m_program = std::make_unique<TestProgram>();
    // The file has to be there before the stores are loaded, or the three drugs would not be in
    // memory when the editor opens.
    QVERIFY(writeWholeFile(m_program->state->Drugs.path(), catalogueFixture()));
    QVERIFY(m_program->state->loadStores().ok());
}

void TestFormDrugsEditor::cleanup()
{
    // The editor goes before the program whose state it uses. The other order would leave it with
    // a dangling reference while it is destroyed.
    m_editor.reset();
    m_program.reset();
}

FormDrugsEditor *TestFormDrugsEditor::openEditor()
{
    m_editor = std::make_unique<FormDrugsEditor>(*m_program->state);
    m_editor->show();
    if (!QTest::qWaitForWindowExposed(m_editor.get()))
        return nullptr;
    return m_editor.get();
}

void TestFormDrugsEditor::opensOnTheRecordBeforeTheFirstFree_data()
{
    QTest::addColumn<int>("used"); // drugs 1..used in the catalogue
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty catalogue") << 0 << u"0"_s << QString();
    QTest::newRow("three drugs") << 3 << u"3"_s << u"AUGMENTIN 1GM"_s;
    // With no free record left there is no "record before the first free", so the last drug is
    // shown.
    QTest::newRow("full catalogue") << MaxDrugs << u"20000"_s << u"DRUG 20000"_s;
}

void TestFormDrugsEditor::opensOnTheRecordBeforeTheFirstFree()
{
    QFETCH(int, used);
    QFETCH(QString, number);
    QFETCH(QString, name);
    DrugStore &Drugs = m_program->state->Drugs;
    // The fixture has already loaded three drugs: 0 clears them, 3 leaves them as they are, and
    // the full catalogue adds drugs 4 to 20000. The changes are made in memory alone, which is
    // what the editor reads here.
    if (used == 0)
        Drugs.clearAll();
    for (int n = 4; n <= used; ++n)
        Drugs[n].TradeName.setText(u"DRUG "_s + QString::number(n));
    QVERIFY(openEditor());
    QCOMPARE(shown(), number);
    QCOMPARE(box(u"TextDrugName"_s)->text(), name);
}

void TestFormDrugsEditor::saveStoresTheBoxes_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("stored"); // the field's bytes; empty: nothing saved
    // The spaces around the name are dropped, the letters made capitals, and the rest of the 50
    // bytes filled with spaces.
    QTest::newRow("trade name upper case") << u"TextDrugName"_s << u"  brufen 400 "_s << TradeName
                                           << QByteArray("BRUFEN 400").leftJustified(50, ' ');
    // 60 letters go into a field of 50 bytes: the last 10 are cut, and no padding is left.
    QTest::newRow("trade name cut")
        << u"TextDrugName"_s << QString(60, u'x') << TradeName << QByteArray(50, 'X');
    QTest::newRow("generic upper case") << u"TextGenricName"_s << u"ibuprofen"_s << GenericName
                                        << QByteArray("IBUPROFEN").leftJustified(30, ' ');
    // Unlike the trade and generic names, this field keeps the letters as they were typed.
    QTest::newRow("alternative as typed") << u"TextAlter"_s << u"Profen"_s << Alternative
                                          << QByteArray("Profen").leftJustified(50, ' ');
    QTest::newRow("price with a decimal comma")
        << u"TextPrice"_s << u"12,5"_s << Price << RecordFixture(4).single(0, 12.5f).bytes();
    // The two characters are the digits 9 and 5, so the price is 95.
    QTest::newRow("price in Arabic-Indic digits")
        << u"TextPrice"_s << u"\u0669\u0665"_s << Price << RecordFixture(4).single(0, 95.f).bytes();
    QTest::newRow("units") << u"TextUnitsCount"_s << u"20"_s << Units
                           << RecordFixture(2).int16(0, 20).bytes();
    QTest::newRow("price of words") << u"TextPrice"_s << u"abc"_s << Price << QByteArray();
    QTest::newRow("price below 0") << u"TextPrice"_s << u"-5"_s << Price << QByteArray();
    QTest::newRow("price with a currency")
        << u"TextPrice"_s << u"12.5 LE"_s << Price << QByteArray();
    QTest::newRow("units with a fraction")
        << u"TextUnitsCount"_s << u"2.5"_s << Units << QByteArray();
    // The save goes through, but the record keeps the fixture's 2. The box must show 2 again
    // afterwards, since the test compares it with the record read back.
    QTest::newRow("strips not stored")
        << u"TextStrips"_s << u"9"_s << Strips << RecordFixture(4).single(0, 2.f).bytes();
    // The field is a signed 16-bit number, which ends at 32767.
    QTest::newRow("units too many") << u"TextUnitsCount"_s << u"40000"_s << Units << QByteArray();
    QTest::newRow("units below 0") << u"TextUnitsCount"_s << u"-1"_s << Units << QByteArray();
    // A float ends near 3.4e38, so 1e39 would become infinity.
    QTest::newRow("price beyond a float") << u"TextPrice"_s << u"1e39"_s << Price << QByteArray();
}

void TestFormDrugsEditor::saveStoresTheBoxes()
{
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    QVERIFY(openEditor());
    // The fixture has three drugs, so the editor has opened on drug 3.
    const QByteArray before = storedRecord(3);
    MessageBox::Recorder messages;
    box(boxName)->setText(typed);
    click(u"CmdSave"_s);
    const QByteArray after = storedRecord(3);
    // A refused value leaves the file alone, raises one message that names the box, and keeps the
    // typed text so that the user can correct it.
    if (stored.isEmpty()) {
        QCOMPARE(after, before);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].contains(box(boxName)->accessibleName()),
                 qPrintable(messages.texts[0]));
        QCOMPARE(box(boxName)->text(), typed);
        // The record in memory must not be changed either, or a later save would write the refused
        // value. 14 is the fixture's count.
        QCOMPARE(m_program->state->Drugs[3].UnitsCount.value(), qint16(14));
        return;
    }
    QVERIFY(messages.texts.isEmpty());
    // The box shows what was stored, as the record reads back.
    const QString shownAfterSave = box(boxName)->text();
    // Fills the boxes from the record again. A box still showing the text as typed, such as 60
    // letters where 50 were stored, would differ here.
    m_editor->ShowPage(3);
    QCOMPARE(box(boxName)->text(), shownAfterSave);
    QCOMPARE(after.mid(offset, stored.size()), stored);
    // Everything else is as it was, reserved bytes included.
    QByteArray expected = before;
    // Swaps in the one changed field, for units the 2 bytes at 124, so a difference in another
    // byte makes the comparison fail.
    expected.replace(offset, stored.size(), stored);
    QCOMPARE(after, expected);
}

void TestFormDrugsEditor::withoutADrugNothingIsWritten()
{
    // Clears the drugs in memory only. The file keeps its bytes, and the test compares them before
    // and after the refused clicks.
    m_program->state->Drugs.clearAll();
    QVERIFY(openEditor());
    QCOMPARE(shown(), u"0"_s);
    const QByteArray file = readWholeFile(m_program->state->Drugs.path());
    MessageBox::Recorder messages;
    box(u"TextDrugName"_s)->setText(u"NEW"_s);
    click(u"CmdSave"_s);
    click(u"BtnGEtAlter"_s);
    // One message for each button: neither saving nor linking is possible while no drug is open.
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(readWholeFile(m_program->state->Drugs.path()), file);

    // "New" opens the first free record, which Save then fills.
    click(u"CustomButton1"_s);
    QCOMPARE(shown(), u"1"_s);
    box(u"TextDrugName"_s)->setText(u"new"_s);
    click(u"CmdSave"_s);
    QCOMPARE(m_program->state->Drugs[1].TradeName.text(), u"NEW"_s);
    QCOMPARE(storedRecord(1).left(3), QByteArray("NEW"));
}

void TestFormDrugsEditor::newOnAFullCatalogueSaysWhy()
{
    DrugStore &Drugs = m_program->state->Drugs;
    // In memory every record is now taken, so New finds no free one.
    for (int n = 1; n <= MaxDrugs; ++n)
        Drugs[n].TradeName.setText(u"DRUG"_s);
    QVERIFY(openEditor());
    MessageBox::Recorder messages;
    click(u"CustomButton1"_s);
    // The refusal leaves the last drug open instead of moving to a record that does not exist.
    QCOMPARE(shown(), u"20000"_s);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"ممتلئة"_s));
}

void TestFormDrugsEditor::cancelledSearchShowsNoDrug()
{
    QVERIFY(openEditor());
    ModalScript script;
    // The script has to be set up before the click that opens the search, as it answers the dialog
    // once that appears.
    script.then<FFFDS>([](FFFDS *search) { search->reject(); });
    click(u"CmdSearch"_s);
    QTRY_VERIFY(script.finished());
    // The boxes keep the last drug's text while the number goes to 0. Save must go by the number:
    // the changed name below may not reach record 3.
    QCOMPARE(shown(), u"0"_s);
    QCOMPARE(box(u"TextDrugName"_s)->text(), u"AUGMENTIN 1GM"_s);
    const QByteArray before = storedRecord(3);
    MessageBox::Recorder messages;
    box(u"TextDrugName"_s)->setText(u"CHANGED"_s);
    click(u"CmdSave"_s);
    QCOMPARE(storedRecord(3), before);
    QCOMPARE(messages.texts.size(), 1);
}

void TestFormDrugsEditor::untouchedSaveKeepsEveryByte()
{
    // The price box shows 12.34568; read back from the box, the price was saved rounded.
    DrugStore &Drugs = m_program->state->Drugs;
    Drugs[3].Price.setValue(12.345678f);
    // A typed generic name is stored in capitals and without spaces at its ends. These small
    // letters and trailing spaces survive only if Save leaves an untouched box out.
    Drugs[3].GenericName.setText(u"amoxicillin  "_s);
    // Puts both values on disk before the editor opens, so the snapshot below already holds them.
    QVERIFY(SaveDrug(Drugs, 3).ok());
    QVERIFY(openEditor());
    const QByteArray before = storedRecord(3);
    MessageBox::Recorder messages;
    click(u"CmdSave"_s);
    QVERIFY(messages.texts.isEmpty());
    QCOMPARE(storedRecord(3), before);
    QCOMPARE(Drugs[3].Price.value(), 12.345678f);
}

void TestFormDrugsEditor::newDrugStartsWithoutALink()
{
    // An empty catalogue: drug 1 saved, then a name typed into record 2 and "..." pressed before
    // Save. The link stayed in the free record, and the next drug added there, by the editor or
    // by a drug list, printed "or PANADOL EXTRA 24 TABS".
    DrugStore &Drugs = m_program->state->Drugs;
    Drugs.clearAll();
    QVERIFY(SaveDrug(Drugs, 1).ok());
    QVERIFY(openEditor());
    click(u"CustomButton1"_s);
    box(u"TextDrugName"_s)->setText(u"panadol extra 24 tabs"_s);
    click(u"CmdSave"_s);
    click(u"CustomButton1"_s);
    // Record 1 was filled by the save above, so New moves on to record 2. Its name is typed but
    // not yet saved when the link is asked for.
    QCOMPARE(shown(), u"2"_s);
    box(u"TextDrugName"_s)->setText(u"adol 500 tabs"_s);
    const QByteArray file = readWholeFile(Drugs.path());
    MessageBox::Recorder messages;
    {
        // Gone before the search below opens, which it would otherwise close.
        ModalScript noSearch;
        // Should the search open after all, this closes it, so the test fails on the check below
        // and does not hang in a dialog.
        noSearch.then<FFFDS>([](FFFDS *search) { search->reject(); });
        click(u"BtnGEtAlter"_s);
        // Not finished means that no search dialog was opened.
        QVERIFY(!noSearch.finished());
    }
    QCOMPARE(messages.texts.size(), 1);
    // The message has to tell the user to press Save first.
    QVERIFY2(messages.texts[0].contains(u"Save"_s), qPrintable(messages.texts[0]));
    QCOMPARE(readWholeFile(Drugs.path()), file);
    QCOMPARE(box(u"TextDrugName"_s)->text(), u"adol 500 tabs"_s);

    // A free record that holds a link from before (another program's file, an older copy of this
    // one): New shows none, and the drug saved there has none.
    Drugs[2].Alternative.setText(u"PANADOL EXTRA 24 TABS"_s);
    // A record with a generic name but no trade name still counts as free, so New opens it below.
    // The value also shows that just the link is dropped and the other fields stay.
    Drugs[2].GenericName.setText(u"KEPT"_s);
    QVERIFY(SaveDrug(Drugs, 2).ok());
    click(u"CustomButton1"_s);
    QCOMPARE(shown(), u"2"_s);
    QCOMPARE(box(u"TextAlter"_s)->text(), QString());
    box(u"TextDrugName"_s)->setText(u"adol 500 tabs"_s);
    click(u"CmdSave"_s);
    QCOMPARE(Drugs[2].TradeName.text(), u"ADOL 500 TABS"_s);
    // On disk the link has to be 50 spaces, not merely hidden in the box.
    QCOMPARE(storedRecord(2).mid(Alternative, 50), QByteArray(50, ' '));
    QCOMPARE(Drugs[2].GenericName.text(), u"KEPT"_s);

    // Saved, the drug takes the link the user picks.
    ModalScript pick;
    pick.then<FFFDS>([](FFFDS *search) {
        // Only the first drug's name matches the typed text. Down moves into the list and Enter
        // takes the row.
        QTest::keyClicks(search->findChild<QLineEdit *>(u"Text1"_s), u"panadol"_s);
        QTest::keyClick(search->findChild<QLineEdit *>(u"Text1"_s), Qt::Key_Down);
        QTest::keyClick(search->findChild<RowList *>(u"List1"_s), Qt::Key_Return);
    });
    click(u"BtnGEtAlter"_s);
    QTRY_VERIFY(pick.finished());
    QCOMPARE(Drugs[2].Alternative.text(), u"PANADOL EXTRA 24 TABS"_s);
}

void TestFormDrugsEditor::saveAfterAnImportKeepsTheImportedDrug_data()
{
    // The value selects the file that is written, the menu entry and, for the two drug lists, the
    // button pressed on the import screen.
    QTest::addColumn<QString>("import");
    QTest::addColumn<bool>("newDrug"); // the editor shows the free record New opens
    QTest::newRow("drug index") << u"drug index"_s << false;
    QTest::newRow("drug list, prices") << u"prices"_s << false;
    QTest::newRow("drug list, new drugs") << u"add"_s << true;
}

// The editor showed a drug, the user typed in a box, then imported: Save wrote the boxes, read
// before the import, over the imported drug.
void TestFormDrugsEditor::saveAfterAnImportKeepsTheImportedDrug()
{
    QFETCH(QString, import);
    QFETCH(bool, newDrug);
    QVERIFY(openEditor());
    if (newDrug)
        click(u"CustomButton1"_s);
    // New opens the first free record, 4, after the fixture's three drugs. Otherwise the editor
    // shows drug 3.
    const int n = newDrug ? 4 : 3;
    QCOMPARE(shown(), QString::number(n));
    // An edit that is not saved. The import must win over it, both in the boxes and at the next
    // Save.
    box(u"TextCompany"_s)->setText(u"TYPED BEFORE"_s);

    const QString path
        = m_program->dir.filePath(import == u"drug index" ? u"DEB.Dll"_s : u"list.csv"_s);
    if (import == u"drug index") {
        QByteArray eye;
        // Three drugs, because the import replaces the catalogue and the editor's record 3 must
        // hold a drug afterwards. They share one price, so the price check below holds whichever
        // of them lands there.
        for (const QByteArray name : {"ACCOLATE 20MG", "ACTOS 15MG", "ACCOLATE 40MG"})
            eye += RecordFixture(EyeLength).text(EyeName, 100, name).single(EyePrice, 50.f);
        QVERIFY(writeWholeFile(path, eye));
    } else {
        // The first line gives drug 3 the price 50, and the second is the drug that is added as
        // record 4. One file thus serves both kinds of import.
        QVERIFY(writeWholeFile(path, "name,price\naugmentin 1gm,50\nnew drug,50\n"));
    }
    MessageBox::Recorder messages;
    messages.answers = {true};
    ModalScript script;
    script.then<QFileDialog>([path](QFileDialog *chooser) {
        // Typed as a user would: the dialog's list of the folder fills in later.
        chooser->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
        // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class.
        static_cast<QDialog *>(chooser)->accept();
    });
    // The drug index has a fixed layout, so no screen for choosing columns follows the file
    // dialog.
    if (import != u"drug index") {
        script.then<FormCsvImport>([import](FormCsvImport *screen) {
            auto *name = screen->findChild<QComboBox *>(u"CmbTradeName"_s);
            auto *price = screen->findChild<QComboBox *>(u"CmbPrice"_s);
            name->setCurrentIndex(name->findData(0));
            price->setCurrentIndex(price->findData(1));
            QTest::mouseClick(screen->findChild<Labutton *>(
                                  import == u"prices" ? u"BtnUpdatePrices"_s : u"BtnAddNew"_s),
                              Qt::LeftButton);
            // The screen stays open after an import and has to be closed before control returns to
            // the editor.
            screen->reject();
        });
    }
    m_editor
        ->findChild<QAction *>(import == u"drug index" ? u"mnu_file_importfrom_drugeye"_s
                                                       : u"mnu_file_importfrom_csv"_s)
        ->trigger();
    QTRY_VERIFY(script.finished());
    // The script is finished once its last step has run, but the dialog may still be closing. The
    // boxes are looked at after it has gone.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // The boxes show the drug as imported, and the user is told what they had typed is gone.
    const DrugRecord imported = m_program->state->Drugs[n];
    // The record in memory has the same byte layout as the one in the file, so the two can be
    // compared whole.
    QCOMPARE(storedRecord(n), QByteArray(reinterpret_cast<const char *>(&imported), DrugLength));
    // Shows that the import really reached this record. Without it the checks below would also
    // pass if nothing had been imported.
    QVERIFY(imported.Price.value() == 50.f);
    QCOMPARE(box(u"TextDrugName"_s)->text(), imported.TradeName.text());
    QCOMPARE(box(u"TextCompany"_s)->text(), imported.Company.text());
    QVERIFY2(messages.texts.last().contains(u"التعديلات"_s), qPrintable(messages.texts.last()));

    // The boxes now hold the imported drug, so saving them must not change a byte.
    click(u"CmdSave"_s);
    QCOMPARE(storedRecord(n), QByteArray(reinterpret_cast<const char *>(&imported), DrugLength));
}

void TestFormDrugsEditor::alternativeIsLinkedOneWay()
{
    QVERIFY(openEditor());
    QString title;
    ModalScript script;
    script.then<FFFDS>([&title](FFFDS *search) {
        // Read while the search is open, because its widgets cannot be used once it has closed.
        title = search->findChild<QLabel *>(u"LLLTitle"_s)->text();
        QTest::keyClicks(search->findChild<QLineEdit *>(u"Text1"_s), u"amox"_s);
        QTest::keyClick(search->findChild<QLineEdit *>(u"Text1"_s), Qt::Key_Down);
        QTest::keyClick(search->findChild<RowList *>(u"List1"_s), Qt::Key_Return);
    });
    click(u"BtnGEtAlter"_s);
    QTRY_VERIFY(script.finished());
    QCOMPARE(title, u"Select alternative to  AUGMENTIN 1GM"_s);
    QCOMPARE(box(u"TextAlter"_s)->text(), u"AMOXIL 500"_s);
    // The field runs from byte 1383 to the end of the record, so mid() without a length gives
    // exactly its 50 bytes.
    QCOMPARE(storedRecord(3).mid(Alternative), QByteArray("AMOXIL 500").leftJustified(50, ' '));
    // Drug 2 was chosen as the alternative of drug 3, and its own link must stay empty.
    QCOMPARE(m_program->state->Drugs[2].Alternative.text(), QString());
}

void TestFormDrugsEditor::closedAlternativeSearchChangesNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << u"Escape"_s;
    QTest::newRow("close button") << u"close"_s;
    QTest::newRow("the screen's x") << u"x"_s;
}

// An earlier search's drug left in SelectedDrug must not become the alternative.
void TestFormDrugsEditor::closedAlternativeSearchChangesNothing()
{
    QFETCH(QString, way);
    QVERIFY(openEditor());
    const QByteArray before = readWholeFile(m_program->state->Drugs.path());
    const QString alternative = box(u"TextAlter"_s)->text();
    // Stands for the drug an earlier search left behind. If the editor read it without asking
    // whether the search was confirmed, AMOXIL 500 would be linked.
    m_program->state->SelectedDrug = 2;
    ModalScript script;
    script.then<FFFDS>([way](FFFDS *search) {
        // Typed so that the search has a match on show when it is closed; a match that was not
        // confirmed must not count as a choice.
        QTest::keyClicks(search->findChild<QLineEdit *>(u"Text1"_s), u"amox"_s);
        if (way == u"Escape")
            QTest::keyClick(search->findChild<QLineEdit *>(u"Text1"_s), Qt::Key_Escape);
        else if (way == u"close")
            search->close();
        else
            QTest::mouseClick(search->findChild<ClickableLabel *>(u"Label3"_s), Qt::LeftButton);
    });
    click(u"BtnGEtAlter"_s);
    QTRY_VERIFY(script.finished());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(box(u"TextAlter"_s)->text(), alternative);
    QCOMPARE(readWholeFile(m_program->state->Drugs.path()), before);
}

void TestFormDrugsEditor::genericCompletionListsCatalogueThenBuiltInNames()
{
    QVERIFY(openEditor());
    auto *generic = box(u"TextGenricName"_s);
    generic->clear();
    // The offer follows key events, so the text is typed and not set.
    QTest::keyClicks(generic, u"am"_s);
    auto *helper = m_editor->findChild<QWidget *>(u"PPPHelper"_s);
    QVERIFY(helper->isVisible());
    // The panel opens right under the box. The box's lower edge is converted to the editor's
    // coordinates to compare the two.
    QCOMPARE(helper->y(), generic->mapTo(m_editor.get(), QPoint(0, generic->height())).y());

    // The catalogue's own names come first, in record order and with their own letter case. Drug
    // 3's "AMOXICILLIN" is left out, since it repeats drug 1's name in other letters.
    QStringList expected{u"Amoxicillin"_s, u"amlodipine"_s};
    for (const QString &name : std::as_const(m_program->state->GenericNames)) {
        if (!name.startsWith(u"AM"_s, Qt::CaseInsensitive))
            continue;
        // A built-in name is added if no row has it yet, whatever the letter case, so
        // "Amoxicillin" is not offered twice.
        bool listed = false;
        for (const QString &row : std::as_const(expected))
            listed = listed || row.compare(name, Qt::CaseInsensitive) == 0;
        if (!listed)
            expected << name;
    }
    // Makes sure that at least one built-in name is expected; otherwise the second half of the
    // list would go unchecked.
    QVERIFY(expected.size() > 2);
    auto *list = m_editor->findChild<RowList *>(u"List1"_s);
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r)
        rows << list->model()->index(r, 0).data().toString();
    QCOMPARE(rows, expected);

    // Item views take mouse events on their viewport, so the click goes there, at the middle of
    // the second row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(generic->text(), u"amlodipine"_s);
    QVERIFY(!helper->isVisible());

    // An emptied box closes the panel; the X closes it as well.
    generic->setText(u"a"_s);
    // The key press makes the text "am" and opens the panel; setText() above does not send a key.
    QTest::keyClick(generic, Qt::Key_M);
    QVERIFY(helper->isVisible());
    QTest::mouseClick(m_editor->findChild<ClickableLabel *>(u"LLLPPPHelperHide"_s), Qt::LeftButton);
    QVERIFY(!helper->isVisible());
    generic->clear();
    QTest::keyClick(generic, Qt::Key_Backspace);
    QVERIFY(!helper->isVisible());
}

void TestFormDrugsEditor::pickedTradeNameIsMarkedAsACopy()
{
    QVERIFY(openEditor());
    auto *name = box(u"TextDrugName"_s);
    name->clear();
    QTest::keyClicks(name, u"aug"_s);
    auto *list = m_editor->findChild<RowList *>(u"List1"_s);
    // Repeated trade names are not merged, unlike generic names, because they are separate drugs.
    QCOMPARE(list->rowCount(), 2); // both drugs of that name
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    // The mark keeps the new name apart from the drug it was taken from.
    QCOMPARE(name->text(), u"AUGMENTIN 1GM   Copy"_s);
    QVERIFY(!m_editor->findChild<QWidget *>(u"PPPHelper"_s)->isVisible());
}

void TestFormDrugsEditor::offeredValuesFromTheKeyboard()
{
    QVERIFY(openEditor());
    auto *generic = box(u"TextGenricName"_s);
    auto *price = box(u"TextPrice"_s);
    auto *helper = m_editor->findChild<QWidget *>(u"PPPHelper"_s);
    auto *list = m_editor->findChild<RowList *>(u"List1"_s);
    // An unsaved value, used to see that Escape neither closes the editor nor reloads the drug.
    price->setText(u"33"_s);
    generic->clear();
    generic->setFocus();
    QTest::keyClicks(generic, u"am"_s);
    QVERIFY(helper->isVisible());

    // Escape closes the list, not the editor with the drug being typed.
    QTest::keyClick(generic, Qt::Key_Escape);
    QVERIFY(!helper->isVisible());
    QVERIFY(m_editor->isVisible());
    QCOMPARE(price->text(), u"33"_s);
    QVERIFY(generic->hasFocus());

    // Down reaches the list and Enter takes the row into the box, which keeps the focus.
    QTest::keyClick(generic, Qt::Key_O);
    QVERIFY(helper->isVisible());
    QTest::keyClick(generic, Qt::Key_Down);
    // With the focus in the list, Enter belongs to the list and cannot set off something in the
    // editor.
    QVERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(generic->text(), u"Amoxicillin"_s);
    QVERIFY(!helper->isVisible());
    QVERIFY(generic->hasFocus());
    QVERIFY(m_editor->isVisible());

    // The release of the Enter that closed the drug search lands in the trade name box: it
    // offers nothing there, where a typed key does.
    auto *name = box(u"TextDrugName"_s);
    // This text matches two drugs, so if the panel stays closed after the release of Enter, the
    // key is the reason and not a lack of matches.
    name->setText(u"aug"_s);
    QTest::keyRelease(name, Qt::Key_Return);
    QVERIFY(!helper->isVisible());
    QTest::keyRelease(name, Qt::Key_G);
    QVERIFY(helper->isVisible());
}

void TestFormDrugsEditor::offeredValuesCloseWhenTheUserMovesOn_data()
{
    // The value selects how the user leaves the box. A caption is tried too, because clicking it
    // does not give another box the focus.
    QTest::addColumn<QString>("way");
    QTest::newRow("Tab") << u"Tab"_s;
    QTest::newRow("click in another box") << u"box"_s;
    QTest::newRow("click on a caption") << u"caption"_s;
}

// Left open, the list covered the boxes below: what was typed went into a box the user could not
// see, and a click meant for the Company box picked a generic name.
void TestFormDrugsEditor::offeredValuesCloseWhenTheUserMovesOn()
{
    QFETCH(QString, way);
    QVERIFY(openEditor());
    auto *generic = box(u"TextGenricName"_s);
    auto *helper = m_editor->findChild<QWidget *>(u"PPPHelper"_s);
    generic->clear();
    generic->setFocus();
    QTest::keyClicks(generic, u"am"_s);
    QVERIFY(helper->isVisible());
    if (way == u"Tab") {
        QTest::keyClick(generic, Qt::Key_Tab);
        // Tab must go on to the next widget as usual and not be used up by closing the panel.
        QVERIFY(!generic->hasFocus());
    } else if (way == u"box") {
        QTest::mouseClick(box(u"TextCompany"_s), Qt::LeftButton);
        QVERIFY(box(u"TextCompany"_s)->hasFocus());
    } else {
        // A label takes no focus by default, so a panel that closed merely on loss of focus would
        // stay open here.
        QTest::mouseClick(m_editor->findChild<QLabel *>(u"Label2"_s), Qt::LeftButton);
    }
    QVERIFY(!helper->isVisible());
    // Moving on is no choice: the box keeps what was typed and takes no row from the list.
    QCOMPARE(generic->text(), u"am"_s);
}

void TestFormDrugsEditor::drugEyeImportAsksAndReplaces()
{
    const QString desktop = m_program->dir.filePath(u"Desktop/"_s);
    QVERIFY(QDir().mkpath(desktop));
    QVERIFY(writeWholeFile(desktop + u"DEB.Dll"_s,
                           RecordFixture(EyeLength)
                               .text(EyeName, 100, "ZANTAC 150MG 20 TAB")
                               .single(EyePrice, 18.f)
                               .int16(EyeUnits, 20)));
    const QByteArray before = readWholeFile(m_program->state->Drugs.path());
    MessageBox::Recorder messages;
    // First the question is answered No, which must leave the file untouched. The same call is
    // then made again with Yes.
    messages.answers = {false};
    QVERIFY(!ImportDrugEye(*m_program->state, nullptr, desktop));
    QCOMPARE(messages.texts.size(), 1);
    // The question has to tell how many drugs are about to be replaced, the fixture's three.
    QVERIFY(messages.texts[0].contains(u"3"_s));
    QCOMPARE(readWholeFile(m_program->state->Drugs.path()), before);

    messages.answers = {true};
    QVERIFY(ImportDrugEye(*m_program->state, nullptr, desktop));
    const DrugStore &Drugs = m_program->state->Drugs;
    // The count of 20 is taken out of the name, as the record carries it in a field of its own.
    // The spaces on both sides of it stay, hence the two before TAB.
    QCOMPARE(Drugs[1].TradeName.text(), u"ZANTAC 150MG  TAB"_s);
    QCOMPARE(Drugs[1].Price.value(), 18.f);
    // The import replaces the catalogue and does not add to it, so with one drug in the file
    // record 2 is free.
    QVERIFY(Drugs[2].isFree());
    QCOMPARE(storedRecord(1).left(17), QByteArray("ZANTAC 150MG  TAB"));
    const QString backup = m_program->state->folders.dataFile(u"Remede-20240315-140500.bak"_s);
    // The catalogue as it was before the import is kept beside the new one, byte for byte, and the
    // last message names that copy.
    QCOMPARE(readWholeFile(backup), before);
    QVERIFY(messages.texts.last().contains(QDir::toNativeSeparators(backup)));
}

void TestFormDrugsEditor::drugEyeImportWithoutTheFile()
{
    MessageBox::Recorder messages;
    ModalScript script;
    // When the file is not in the folder given, the user is asked for it. Here the file dialog is
    // cancelled.
    script.then<QFileDialog>([](QFileDialog *chooser) { chooser->reject(); });
    // This folder is never created, so the file cannot be found there.
    const QString desktop = m_program->dir.filePath(u"NoDesktop/"_s);
    QVERIFY(!ImportDrugEye(*m_program->state, nullptr, desktop));
    QTRY_VERIFY(script.finished());
    QCOMPARE(messages.texts,
             QStringList{u"install drug eye...copy its  drug  database file to your desktop"_s});
}

void TestFormDrugsEditor::drugEyeImportRefusesABadFileAndAFailedWrite()
{
    const QString desktop = m_program->dir.filePath(u"Desktop/"_s);
    QVERIFY(QDir().mkpath(desktop));
    const QByteArray before = readWholeFile(m_program->state->Drugs.path());
    MessageBox::Recorder messages;
    // One byte more than a record: the size is no multiple of 2229, so the file is refused before
    // a question is asked, and the message gives its size of 2230.
    QVERIFY(writeWholeFile(desktop + u"DEB.Dll"_s, QByteArray(EyeLength + 1, 'A')));
    QVERIFY(!ImportDrugEye(*m_program->state, nullptr, desktop));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(QString::number(EyeLength + 1)));

    // Exactly one record long, so this file passes the size check and the import gets as far as
    // writing.
    QVERIFY(writeWholeFile(desktop + u"DEB.Dll"_s, QByteArray(EyeLength, 'A')));
    // Creates a folder that is not empty where the temporary catalogue is to be written. It can be
    // neither opened as a file nor simply removed, so the write fails.
    QVERIFY(QDir().mkpath(CatalogueTemporaryPath(m_program->state->Drugs.path()) + u"/x"_s));
    messages.answers = {true};
    QVERIFY(!ImportDrugEye(*m_program->state, nullptr, desktop));
    QVERIFY(messages.texts.last().contains(u"قائمة الأدوية كما كانت"_s));
    QCOMPARE(readWholeFile(m_program->state->Drugs.path()), before);
    // After a failed write the drugs in memory must still match the file, or the next save would
    // mix the two lists.
    QCOMPARE(m_program->state->Drugs[1].TradeName.text(), u"AUGMENTIN 1GM"_s);
}

void TestFormDrugsEditor::csvScreenUpdatesPricesAndRemembersColumns()
{
    // The semicolon separates the fields, so the comma inside the quotes is a decimal comma and
    // the price is 120.5.
    const Kolvo::CsvTable table
        = Kolvo::ParseCsv("code;price;name\n1;\"120,5\";augmentin 1gm\n2;3;unknown\n");
    {
        // The block ends the first screen before the second one is built, so the columns found
        // there come from what was remembered.
        FormCsvImport screen(*m_program->state, table);
        auto *name = screen.findChild<QComboBox *>(u"CmbTradeName"_s);
        auto *price = screen.findChild<QComboBox *>(u"CmbPrice"_s);
        name->setCurrentIndex(name->findData(2));
        price->setCurrentIndex(price->findData(1));
        MessageBox::Recorder messages;
        messages.answers = {true};
        QTest::mouseClick(screen.findChild<Labutton *>(u"BtnUpdatePrices"_s), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 2);
        // One line of the list matches two drugs, 1 and 3, which share a name; the question and
        // the result both count drugs and not lines.
        QVERIFY(messages.texts[0].contains(u"2"_s));
        QVERIFY(messages.texts[1].contains(u"تم تحديث سعر 2 دواء"_s));
    }
    QCOMPARE(storedRecord(3).mid(Price, 4), RecordFixture(4).single(0, 120.5f).bytes());
    // Drug 2 is not in the list and keeps the fixture's price.
    QCOMPARE(storedRecord(2).mid(Price, 4), RecordFixture(4).single(0, 97.5f).bytes());

    // The same headings in another order find their columns again.
    const Kolvo::CsvTable next = Kolvo::ParseCsv("name;code;price\nx;1;2\n");
    // The choice is remembered by heading and not by position: the name moves from column 2 to 0
    // and the price from 1 to 2.
    FormCsvImport screen(*m_program->state, next);
    QCOMPARE(screen.mapping()[CsvField::TradeName], 0);
    QCOMPARE(screen.mapping()[CsvField::Price], 2);
    QCOMPARE(screen.mapping()[CsvField::GenericName], -1);
}

void TestFormDrugsEditor::csvPreviewShowsTheBeginningOfAWideFile()
{
    // 900 columns and 100 rows: the preview holds 50 columns and 20 rows, and every column can
    // still be chosen for a field.
    QByteArray bytes;
    for (int r = 0; r < 101; ++r) {
        QStringList row;
        for (int c = 0; c < 900; ++c)
            row << (r == 0 ? u"h%1"_s.arg(c) : u"%1-%2"_s.arg(r).arg(c));
        bytes += row.join(u',').toUtf8() + '\n';
    }
    FormCsvImport screen(*m_program->state, Kolvo::ParseCsv(bytes));
    auto *preview = screen.findChild<QTableWidget *>(u"GridPreview"_s);
    QCOMPARE(preview->columnCount(), 50);
    QCOMPARE(preview->rowCount(), 20);
    QCOMPARE(preview->horizontalHeaderItem(49)->text(), u"h49"_s);
    QCOMPARE(preview->item(19, 49)->text(), u"20-49"_s);
    auto *name = screen.findChild<QComboBox *>(u"CmbTradeName"_s);
    // The 900 columns and one entry before them that is not a column, which is why the last
    // heading, h899, is at index 900.
    QCOMPARE(name->count(), 901);
    QVERIFY(name->itemText(900).contains(u"h899"_s));
}

void TestFormDrugsEditor::csvFileThatIsNoDrugListIsRefused()
{
    const QString path = m_program->dir.filePath(u"wide.csv"_s);
    // 1000 commas make 1001 fields, one over the limit. They are in the third line, which the
    // message has to name along with the limit.
    QVERIFY(writeWholeFile(path, "name,price\nx,1\n" + QByteArray(1000, ',') + "\n"));
    MessageBox::Recorder messages;
    // No script is set up for a dialog here: the refusal comes before the import screen would
    // open.
    FormCsvImport::Run(*m_program->state, nullptr, path);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(MessageBox::path(path)));
    QVERIFY2(messages.texts[0].contains(u"السطر \u2066"
                                        "3\u2069 فيه أكثر من \u2066"
                                        "1000\u2069 حقل"_s),
             qPrintable(messages.texts[0]));
}

void TestFormDrugsEditor::mainMenuOpensTheEditor()
{
    FormMain window(*m_program->state);
    bool opened = false;
    ModalScript script;
    script.then<FormDrugsEditor>([&opened](FormDrugsEditor *editor) {
        // The result is kept in a variable because QVERIFY inside the lambda would return from the
        // lambda alone, skipping the reject() that closes the editor.
        opened = editor->windowTitle() == u"Drug database editor"_s
            && editor->findChild<QAction *>(u"mnu_file_importfrom_drugeye"_s)->text()
                == u"استيراد من تطبيق عين الدواء"_s;
        editor->reject();
    });
    window.command(u"mnuMedicationsEditors"_s)->trigger();
    QTRY_VERIFY(script.finished());
    QVERIFY(opened);
}

void TestFormDrugsEditor::shippedListRefreshesPrices()
{
    DrugStore &Drugs = m_program->state->Drugs;
    // The name has to be spelled as in the shipped list, since the price is found by name.
    Drugs[2].TradeName.setText(u"1 2 3 (ONE TWO THREE) 20 F.C.TABS."_s);
    QVERIFY(SaveDrug(Drugs, 2).ok());
    QVERIFY(openEditor());
    MessageBox::Recorder messages;
    auto *refresh = m_editor->findChild<QAction *>(u"mnu_file_starter_prices"_s);
    // No list has been set yet, so the command raises a single message and asks nothing.
    refresh->trigger();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"قائمة أدوية مرفقة"_s));

    // Joined with the path at compile time, so the macro must be a string literal. The test reads
    // the list from the source tree, and a change of this drug's price there has to be followed
    // below.
    m_program->state->StarterCataloguePath
        = QStringLiteral(QUORVEL_SOURCE_DIR "/packaging/starter/egyptian-drugs.csv.qz");
    // Answered No, the question changes nothing.
    const QByteArray before = readWholeFile(Drugs.path());
    messages.answers = {false};
    refresh->trigger();
    QCOMPARE(readWholeFile(Drugs.path()), before);
    QCOMPARE(Drugs[2].Price.value(), 97.5f);
    messages.answers = {true};
    refresh->trigger();
    // The fixture's 97.5 has become the list's price, in memory and, by the next check, in the
    // file.
    QCOMPARE(Drugs[2].Price.value(), 10.f);
    QCOMPARE(storedRecord(2).mid(Price, 4), RecordFixture(4).single(0, 10.f).bytes());
    // The other drugs are not in the list and keep their prices.
    QCOMPARE(Drugs[3].Price.value(), 97.5f);
    QVERIFY2(messages.texts.last().contains(u"تم تحديث سعر 1 دواء"_s),
             qPrintable(messages.texts.last()));
}

QTEST_MAIN(TestFormDrugsEditor)
#include "tst_formdrugseditor.moc"
