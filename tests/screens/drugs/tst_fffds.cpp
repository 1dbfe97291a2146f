// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ScreenSteps.h"
#include "common/TestProgram.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/MessageBox.h"
#include "screens/drugs/FFFDS.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tests the drug search screen from typing to the drug number it leaves in SelectedDrug. putDrug
// fills and saves a catalogue record, and init opens the screen on a small catalogue built that
// way. Tests type into one of the search boxes and read the rows of List1, then move into the
// list, where the highlighted drug fills the detail labels and Enter chooses it. Leaving by Escape
// or the close label gives 0. Other tests cover the F10 search for drugs with the same generic
// name, the number codes that jump between boxes, accessibility, and the reuse of the search index
// kept in the program state.
void putDrug(ProgramState &state, int n, const QString &name, const QString &generic,
             const QString &company, float price, qint16 units = 10)
{
    DrugRecord &drug = state.Drugs[n];
    drug.TradeName.setText(name);
    drug.GenericName.setText(generic);
    drug.Company.setText(company);
    drug.Price.setValue(price);
    drug.UnitsCount.setValue(units);
    // Saved, as every screen that changes a drug saves it: the search's index is made again.
    QVERIFY(state.Drugs.saveOne(n).ok());
}

} // namespace

class TestFFFDS : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Runs after each test function and data row, before the next init.
    void cleanup();
    void searches_data();
    void searches();
    void priceThenNameNarrows();
    void twoWordsAndTheQualifier();
    void numbersOfFreeRecordsCannotBeChosen();
    void highlightShowsDetailsAndEnterChooses();
    void equalNamesEachChooseTheirOwnDrug();
    void nameBoxesShowAWholeName();
    void genericSubstitution();
    void jumpCodes();
    void arrowKeys();
    void escapeAndCloseReturnZero();
    void f10FromAnyBox_data();
    void f10FromAnyBox();
    void searchersEmptyOnlyWhenTheUserEntersThem_data();
    void searchersEmptyOnlyWhenTheUserEntersThem();
    void typedArabicDigitsFindTheDrug();
    void closeByKeyboardOrScreenReader_data();
    void closeByKeyboardOrScreenReader();
    void detailsAreHeardWithTheirCaptions_data();
    void detailsAreHeardWithTheirCaptions();
    void indexIsKeptUntilTheCatalogueChanges();

private:
    // Finds a search box by object name. A name the screen doesn't have gives null, so a renamed
    // box ends in a crash and not a failed comparison.
    QLineEdit *box(const QString &name) { return m_screen->findChild<QLineEdit *>(name); }
    QListView *list() { return m_screen->findChild<QListView *>(u"List1"_s); }
    QStringList rows();
    QString labelText(const QString &name) { return m_screen->findChild<QLabel *>(name)->text(); }

    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    std::unique_ptr<FFFDS> m_screen;
};

// The catalogue is chosen for its near misses: names that share "mox", one company name that
// begins with another, and a price of 12.51 beside 12.5. Record 5 is left free on purpose, and
// record 15000 lies far beyond the others.
void TestFFFDS::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    putDrug(*m_state, 1, u"AUGMENTIN 1 GM"_s, u"AMOXICILLIN AND CLAVULANIC"_s, u"GSK"_s, 97.5f, 14);
    putDrug(*m_state, 2, u"Amoxil 500 mg cap"_s, u"AMOXICILLIN"_s, u"GSK"_s, 12.5f);
    putDrug(*m_state, 3, u"E-MOX 500 MG CAP"_s, u"AMOXICILLIN"_s, u"Pharco"_s, 12.5f);
    putDrug(*m_state, 4, u"PANADOL 500 MG"_s, u"PARACETAMOL"_s, u"GSK Egypt"_s, 20.0f);
    putDrug(*m_state, 6, u"BRUFEN 400 MG TAB"_s, u"IBUPROFEN"_s, u"Abbott"_s, 12.5f);
    putDrug(*m_state, 7, u"AMOX 250 SUSP"_s, u"AMOXICILLIN"_s, u"Pharco"_s, 12.51f);
    putDrug(*m_state, 15000, u"ZITHROMAX 500"_s, u"AZITHROMYCIN"_s, u"Pfizer"_s, 150.0f);
    // A leftover choice that opening the screen must reset to 0;
    // highlightShowsDetailsAndEnterChooses checks this.
    m_state->SelectedDrug = 99;
    m_screen = std::make_unique<FFFDS>(*m_state);
    m_screen->show();
    // Later checks ask which widget has focus, and that is only reliable once the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
}

void TestFFFDS::cleanup()
{
    // The screen was built on the state inside m_program, and the next init replaces m_program
    // first. Dropping the screen here keeps it from outliving its state.
    m_screen.reset();
}

// Returns the names in the order the list shows them, so comparisons check the sorting as well.
QStringList TestFFFDS::rows()
{
    QStringList result;
    for (int row = 0; row < list()->model()->rowCount(); ++row)
        result << list()->model()->index(row, 0).data().toString();
    return result;
}

void TestFFFDS::searches_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // E-MOX is not found because its hyphen breaks up "amox". AUGMENTIN is not found either: its
    // generic name contains the text, but this box searches trade names.
    QTest::newRow("fragment in any case and place")
        << u"Text1"_s << u"AMOX"_s << QStringList{u"AMOX 250 SUSP"_s, u"Amoxil 500 mg cap"_s};
    // The space counts as part of the text: "E-MOX 500" contains "mox 5", while "AMOX 250" goes on
    // with a 2 and "Amoxil 500" with "il".
    QTest::newRow("inside a name")
        << u"Text1"_s << u"mox 5"_s << QStringList{u"E-MOX 500 MG CAP"_s};
    QTest::newRow("lower case") << u"Text1"_s << u"fen"_s << QStringList{u"BRUFEN 400 MG TAB"_s};
    QTest::newRow("drug number beyond 10000")
        << u"TextSearcher0"_s << u"15000"_s << QStringList{u"ZITHROMAX 500"_s};
    QTest::newRow("no such record number") << u"TextSearcher0"_s << u"20001"_s << QStringList{};
    // Numbers no int holds: no row, and no undefined conversion on the way.
    QTest::newRow("number beyond an int") << u"TextSearcher0"_s << u"5e31"_s << QStringList{};
    QTest::newRow("negative number beyond an int")
        << u"TextSearcher0"_s << u"-9e18"_s << QStringList{};
    // 1e39 is more than the largest float, about 3.4e38, so no stored price can equal it.
    QTest::newRow("price beyond a single") << u"TextPrice"_s << u"1e39"_s << QStringList{};
    // The rows are sorted without regard to letter case: Amoxil comes before AUGMENTIN, while a
    // plain comparison of character codes would put the capital U first.
    QTest::newRow("generic name anywhere")
        << u"TextSearcher1"_s << u"cillin"_s
        << QStringList{u"AMOX 250 SUSP"_s, u"Amoxil 500 mg cap"_s, u"AUGMENTIN 1 GM"_s,
                       u"E-MOX 500 MG CAP"_s};
    // PARACETAMOL has no space of its own, but the stored field is padded, so a single space finds
    // it too.
    QTest::newRow("one space: every generic name with a space or padding")
        << u"TextSearcher1"_s << u" "_s
        << QStringList{u"AMOX 250 SUSP"_s,     u"Amoxil 500 mg cap"_s, u"AUGMENTIN 1 GM"_s,
                       u"BRUFEN 400 MG TAB"_s, u"E-MOX 500 MG CAP"_s,  u"PANADOL 500 MG"_s,
                       u"ZITHROMAX 500"_s};
    // "gsk" also finds "GSK Egypt", so the company is matched by a fragment.
    QTest::newRow("company, letter case ignored")
        << u"TextSearcher5"_s << u"gsk"_s
        << QStringList{u"Amoxil 500 mg cap"_s, u"AUGMENTIN 1 GM"_s, u"PANADOL 500 MG"_s};
    // AMOX 250 SUSP costs 12.51 and must stay out, so prices are not rounded before they are
    // compared.
    QTest::newRow("exact price") << u"TextPrice"_s << u"12.5"_s
                                 << QStringList{u"Amoxil 500 mg cap"_s, u"BRUFEN 400 MG TAB"_s,
                                                u"E-MOX 500 MG CAP"_s};
}

void TestFFFDS::searches()
{
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    box(boxName)->setFocus();
    // The text arrives one key at a time, as a user types it. Only the rows after the last key are
    // compared.
    QTest::keyClicks(box(boxName), typed);
    QCOMPARE(rows(), expected);
}

void TestFFFDS::priceThenNameNarrows()
{
    box(u"TextPrice"_s)->setFocus();
    QTest::keyClicks(box(u"TextPrice"_s), u"12.5"_s);
    QCOMPARE(box(u"TextPrice"_s)->text(), u"12.5"_s);
    QTest::keyClicks(box(u"Text1"_s), u"mox"_s);
    // The price gave records 2, 3 and 6. The name drops BRUFEN and leaves two. AMOX 250 SUSP
    // contains "mox" as well, but at 12.51 it wasn't among the rows, so the name searches within
    // the price's result and not the whole catalogue.
    QCOMPARE(rows(), (QStringList{u"Amoxil 500 mg cap"_s, u"E-MOX 500 MG CAP"_s}));
    // Emptying the name keeps the rows.
    box(u"Text1"_s)->clear();
    QCOMPARE(rows().size(), 2);
}

void TestFFFDS::twoWordsAndTheQualifier()
{
    // The hint is the box's real text and not a placeholder, so it has to be gone before the box
    // is used as a qualifier.
    QCOMPARE(box(u"TXTSearchTrade2"_s)->text(), u"اكتب هنا التركيز او الشكل الصيدلي"_s);
    QTest::keyClicks(box(u"Text1"_s), u"mox 500"_s);
    // The name must contain "mox 500" as one piece, which Amoxil 500 does not.
    QCOMPARE(rows(), QStringList{u"E-MOX 500 MG CAP"_s});
    QCOMPARE(box(u"TXTSearchTrade2"_s)->text(), QString());

    box(u"Text1"_s)->setText(u"500"_s);
    // "500" alone fits Amoxil, E-MOX, PANADOL and ZITHROMAX. The qualifier "amox" then leaves
    // Amoxil, and AMOX 250 SUSP stays out because it lacks the "500".
    QTest::keyClicks(box(u"TXTSearchTrade2"_s), u"amox"_s);
    QCOMPARE(rows(), QStringList{u"Amoxil 500 mg cap"_s});

    // The qualifier needs a name first.
    box(u"Text1"_s)->clear();
    box(u"TXTSearchTrade2"_s)->setFocus();
    // The typed letter is discarded and focus goes to the name box, so a qualifier can't stand
    // alone.
    QTest::keyClicks(box(u"TXTSearchTrade2"_s), u"c"_s);
    QCOMPARE(box(u"TXTSearchTrade2"_s)->text(), QString());
    QVERIFY(box(u"Text1"_s)->hasFocus());
}

void TestFFFDS::numbersOfFreeRecordsCannotBeChosen()
{
    box(u"TextSearcher0"_s)->setFocus();
    QTest::keyClicks(box(u"TextSearcher0"_s), u"5"_s);
    // A free record still gives one row, with an empty name. The list therefore isn't empty, and
    // Enter has something highlighted that it must refuse.
    QCOMPARE(rows(), QStringList{QString()});
    QTest::keyClick(box(u"TextSearcher0"_s), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    // Enter on the nameless row neither closes the screen nor sets a drug number.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_state->SelectedDrug, 0);
}

void TestFFFDS::highlightShowsDetailsAndEnterChooses()
{
    QCOMPARE(m_state->SelectedDrug, 0);
    QTest::keyClicks(box(u"Text1"_s), u"augm"_s);
    // Down moves from the box into the list and highlights its first row, which fills the detail
    // labels before anything is chosen.
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Down);
    QCOMPARE(labelText(u"LLLPrice"_s), u"97.5"_s);
    QCOMPARE(labelText(u"LLLFor"_s), u"14"_s);
    QCOMPARE(labelText(u"LLLCO"_s), u"GSK"_s);
    QCOMPARE(labelText(u"LLLgen"_s), u"AMOXICILLIN AND CLAVULANIC"_s);
    QTest::keyClick(list(), Qt::Key_Return);
    QVERIFY(!m_screen->isVisible());
    // Until Enter the highlighted drug is only shown. SelectedDrug gets its record number as the
    // screen closes.
    QCOMPARE(m_state->SelectedDrug, 1);
}

void TestFFFDS::equalNamesEachChooseTheirOwnDrug()
{
    // Two products of one name, as catalogues hold them; the second row is the later record.
    putDrug(*m_state, 8, u"COPRIL 40 MG"_s, u"NANDROLONE"_s, u"Hikma"_s, 519.0f);
    putDrug(*m_state, 9, u"COPRIL 40 MG"_s, u"DICLOFENAC"_s, u"Sanofi"_s, 728.75f);
    // The two drugs were saved after init had opened its screen, so a new screen is opened to list
    // them.
    m_screen = std::make_unique<FFFDS>(*m_state);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    QTest::keyClicks(box(u"Text1"_s), u"copril"_s);
    QCOMPARE(rows(), (QStringList{u"COPRIL 40 MG"_s, u"COPRIL 40 MG"_s}));
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Down);
    // Records 8 and 9 have the same name, so the company, price and generic name show which one is
    // highlighted.
    QCOMPARE(labelText(u"LLLCO"_s), u"Hikma"_s);
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(labelText(u"LLLCO"_s), u"Sanofi"_s);
    QCOMPARE(labelText(u"LLLPrice"_s), u"728.75"_s);
    QCOMPARE(labelText(u"LLLgen"_s), u"DICLOFENAC"_s);
    QTest::keyClick(list(), Qt::Key_Return);
    // A choice looked up by name would give 8, the first COPRIL. The result has to come from the
    // row's own record number.
    QCOMPARE(m_state->SelectedDrug, 9);
}

void TestFFFDS::nameBoxesShowAWholeName()
{
    for (const QString &name : {u"Text1"_s, u"TextSearcher1"_s, u"TextSearcher5"_s}) {
        QLineEdit *typed = box(name);
        // The width is measured in the box's own font, so the check holds whichever font the
        // platform uses.
        QVERIFY2(typed->width() > typed->fontMetrics().horizontalAdvance(u"AUGMENTIN 1 GM"_s),
                 qPrintable(name));
    }
}

void TestFFFDS::genericSubstitution()
{
    MessageBox::Recorder messages;
    // No drug has been highlighted yet, so there is no generic name to search for and F10 must
    // stay silent.
    QTest::keyClick(m_screen.get(), Qt::Key_F10);
    QVERIFY(messages.texts.isEmpty());

    QTest::keyClicks(box(u"Text1"_s), u"amoxil"_s);
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_F10);
    // The generic name has to match as a whole. AUGMENTIN contains AMOXICILLIN together with a
    // second substance, so it is not offered as a substitute.
    QCOMPARE(rows(),
             (QStringList{u"AMOX 250 SUSP"_s, u"Amoxil 500 mg cap"_s, u"E-MOX 500 MG CAP"_s}));
    QCOMPARE(messages.texts,
             QStringList{u"these is the generic substitution of Amoxil 500 mg cap"_s});
    QVERIFY(list()->hasFocus());
    // The new list starts on its first row, AMOX 250 SUSP. That makes it the drug shown, which is
    // why the second message below names it and not Amoxil.
    QCOMPARE(list()->currentIndex().row(), 0);

    // A click on the generic name does the same; the hint shows while the mouse is over it.
    auto *generic = m_screen->findChild<ClickableLabel *>(u"LLLgen"_s);
    QTest::mouseMove(generic);
    // The pointer is moved again, one pixel away, so the label gets a movement inside its own area
    // and not just an arrival.
    QTest::mouseMove(generic, generic->rect().center() + QPoint(1, 0));
    QCOMPARE(labelText(u"LLLStatus"_s), u"اضغط هنا لحصر مثائل الدواء المعروض"_s);
    QTest::mouseClick(generic, Qt::LeftButton);
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.texts.last(), u"these is the generic substitution of AMOX 250 SUSP"_s);
}

void TestFFFDS::jumpCodes()
{
    box(u"TextPrice"_s)->setFocus();
    // The code acts as its third digit arrives: the box is emptied and focus moves on, with none
    // of the digits left in either box.
    QTest::keyClicks(box(u"TextPrice"_s), u"993"_s);
    QCOMPARE(box(u"TextPrice"_s)->text(), QString());
    QVERIFY(box(u"Text1"_s)->hasFocus());
    QCOMPARE(box(u"Text1"_s)->text(), QString());

    box(u"TextPrice"_s)->setFocus();
    // The whole text must be the code. "1993" ends in 993 but stays an ordinary price.
    QTest::keyClicks(box(u"TextPrice"_s), u"1993"_s);
    QCOMPARE(box(u"TextPrice"_s)->text(), u"1993"_s);
    QVERIFY(box(u"TextPrice"_s)->hasFocus());

    // The same kind of code works from the name box and, below, from the generic name box: 995
    // leads to TextSearcher1 and 992 to TextPrice.
    QTest::keyClicks(box(u"Text1"_s), u"995"_s);
    QVERIFY(box(u"TextSearcher1"_s)->hasFocus());
    QCOMPARE(box(u"Text1"_s)->text(), QString());
    QTest::keyClicks(box(u"TextSearcher1"_s), u"992"_s);
    QVERIFY(box(u"TextPrice"_s)->hasFocus());
    QCOMPARE(box(u"TextPrice"_s)->text(), QString());
    // Codes that name no box are plain text.
    QTest::keyClicks(box(u"TextPrice"_s), u"990"_s);
    QCOMPARE(box(u"TextPrice"_s)->text(), u"990"_s);
}

void TestFFFDS::arrowKeys()
{
    QTest::keyClicks(box(u"Text1"_s), u"amox"_s);
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Right);
    QVERIFY(box(u"TXTSearchTrade2"_s)->hasFocus());
    QTest::keyClick(box(u"TXTSearchTrade2"_s), Qt::Key_Left);
    QVERIFY(box(u"Text1"_s)->hasFocus());
    // Coming back to the name box with an arrow key empties it, so "amox" has to be typed again
    // below.
    QCOMPARE(box(u"Text1"_s)->text(), QString());

    QTest::keyClicks(box(u"Text1"_s), u"amox"_s);
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Left);
    QVERIFY(box(u"TextPrice"_s)->hasFocus());
    QTest::keyClicks(box(u"TextPrice"_s), u"12.5"_s);
    // The price box is the last stop on this side: another Left leaves the focus where it is.
    QTest::keyClick(box(u"TextPrice"_s), Qt::Key_Left);
    QVERIFY(box(u"TextPrice"_s)->hasFocus());
    QTest::keyClick(box(u"TextPrice"_s), Qt::Key_Down);
    QVERIFY(list()->hasFocus());
    QCOMPARE(list()->currentIndex().row(), 0);
    // Up on the first row leaves the list for the name box, even though the list was entered from
    // the price box.
    QTest::keyClick(list(), Qt::Key_Up);
    QVERIFY(box(u"Text1"_s)->hasFocus());
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Left);
    QTest::keyClick(box(u"TextPrice"_s), Qt::Key_Right);
    QVERIFY(box(u"Text1"_s)->hasFocus());

    // Enter with a number above 3000 clears the box.
    QTest::keyClicks(box(u"Text1"_s), u"3001"_s);
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Return);
    QCOMPARE(box(u"Text1"_s)->text(), QString());
}

void TestFFFDS::escapeAndCloseReturnZero()
{
    QTest::keyClicks(box(u"Text1"_s), u"panadol"_s);
    // PANADOL is highlighted first, so the 0 below shows that Escape gives up a drug that Enter
    // would have chosen.
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Escape);
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(m_state->SelectedDrug, 0);

    // A second screen on the same state, since Escape has already closed the first one.
    FFFDS again(*m_state);
    // The title is shown as given, including its double space.
    again.setTitle(u"Select alternative to  PANADOL 500 MG"_s);
    again.show();
    QCOMPARE(again.findChild<QLabel *>(u"LLLTitle"_s)->text(),
             u"Select alternative to  PANADOL 500 MG"_s);
    QTest::mouseClick(again.findChild<ClickableLabel *>(u"Label3"_s), Qt::LeftButton);
    QVERIFY(!again.isVisible());
    QCOMPARE(m_state->SelectedDrug, 0);
}

void TestFFFDS::f10FromAnyBox_data()
{
    QTest::addColumn<QString>("boxName");
    // One row for each search box, named after it, so a failure tells which box didn't pass F10
    // on.
    for (const QString &name : {u"Text1"_s, u"TextPrice"_s, u"TXTSearchTrade2"_s,
                                u"TextSearcher0"_s, u"TextSearcher1"_s, u"TextSearcher5"_s})
        QTest::newRow(qPrintable(name)) << name;
}

void TestFFFDS::f10FromAnyBox()
{
    QFETCH(QString, boxName);
    MessageBox::Recorder messages;
    QTest::keyClicks(box(u"Text1"_s), u"amoxil"_s);
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Down);
    // F10 works from the drug whose details are shown, so the generic name must be in place before
    // focus leaves the list.
    QCOMPARE(labelText(u"LLLgen"_s), u"AMOXICILLIN"_s);
    // Back in a box without emptying anything, as after a look at the list.
    box(boxName)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box(boxName), Qt::Key_F10);
    // The list held the single row found by "amoxil". All three drugs of that generic name have to
    // appear, whatever the box that received the key.
    QCOMPARE(rows(),
             (QStringList{u"AMOX 250 SUSP"_s, u"Amoxil 500 mg cap"_s, u"E-MOX 500 MG CAP"_s}));
    QCOMPARE(messages.texts,
             QStringList{u"these is the generic substitution of Amoxil 500 mg cap"_s});
    QVERIFY(list()->hasFocus());
}

void TestFFFDS::searchersEmptyOnlyWhenTheUserEntersThem_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("Backtab") << int(Qt::BacktabFocusReason) << true;
    QTest::newRow("click") << int(Qt::MouseFocusReason) << true;
    QTest::newRow("back from another window") << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("context menu closed") << int(Qt::PopupFocusReason) << false;
    QTest::newRow("put there by the program") << int(Qt::OtherFocusReason) << false;
}

// Text is always typed into TextSearcher5, while the box entered afterwards varies. Entering any
// of the three by Tab, Backtab or click must therefore empty TextSearcher5 and the list, even when
// it is a different box that gets the focus.
void TestFFFDS::searchersEmptyOnlyWhenTheUserEntersThem()
{
    QFETCH(int, reason);
    QFETCH(bool, emptied);
    const QStringList gsk{u"Amoxil 500 mg cap"_s, u"AUGMENTIN 1 GM"_s, u"PANADOL 500 MG"_s};
    for (const QString &name : {u"TextSearcher0"_s, u"TextSearcher1"_s, u"TextSearcher5"_s}) {
        box(u"TextSearcher5"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box(u"TextSearcher5"_s), u"gsk"_s);
        QCOMPARE(rows(), gsk);
        // Focus has to leave TextSearcher5 first. When it is itself the box under test, setting
        // focus on it again would change nothing and send no focus event.
        list()->setFocus(Qt::OtherFocusReason);
        box(name)->setFocus(Qt::FocusReason(reason));
        QCOMPARE(box(u"TextSearcher5"_s)->text(), emptied ? QString() : u"gsk"_s);
        QCOMPARE(rows(), emptied ? QStringList{} : gsk);
        // For reasons that empty nothing, "gsk" is still in the box and would otherwise be carried
        // into the next round.
        box(u"TextSearcher5"_s)->clear();
    }
}

void TestFFFDS::typedArabicDigitsFindTheDrug()
{
    // As an Arabic keyboard types them.
    const auto type = typeEachKey;
    box(u"TextSearcher0"_s)->setFocus(Qt::TabFocusReason);
    type(box(u"TextSearcher0"_s), u"١٥٠٠٠"_s);
    QCOMPARE(rows(), QStringList{u"ZITHROMAX 500"_s});
    box(u"TextSearcher0"_s)->clear();
    // The Persian form of 4 has a different character code from the Arabic-Indic one, so both
    // kinds of digits are tried.
    type(box(u"TextSearcher0"_s), u"۴"_s);
    QCOMPARE(rows(), QStringList{u"PANADOL 500 MG"_s});

    box(u"TextPrice"_s)->setFocus(Qt::TabFocusReason);
    // The separator typed here is the Arabic decimal sign, not a full stop, and must still give
    // 12.5.
    type(box(u"TextPrice"_s), u"١٢٫٥"_s);
    QCOMPARE(rows(),
             (QStringList{u"Amoxil 500 mg cap"_s, u"BRUFEN 400 MG TAB"_s, u"E-MOX 500 MG CAP"_s}));
    // The jump codes too.
    box(u"TextPrice"_s)->clear();
    // The codes are compared after the digits are converted, so ٩٩٣ jumps to the name box just as
    // 993 does.
    type(box(u"TextPrice"_s), u"٩٩٣"_s);
    QVERIFY(box(u"Text1"_s)->hasFocus());
}

void TestFFFDS::closeByKeyboardOrScreenReader_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Tab and Enter") << u"Enter"_s;
    QTest::newRow("Tab and Space") << u"Space"_s;
    QTest::newRow("screen reader") << u"press action"_s;
}

void TestFFFDS::closeByKeyboardOrScreenReader()
{
    QFETCH(QString, way);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_screen.get());
    // The title stays as it is, and a screen reader gets its own name for the window. The close
    // label is treated alike: it shows "x" but is announced with a word.
    QCOMPARE(m_screen->windowTitle(), u"FFFDS"_s);
    QCOMPARE(window->text(QAccessible::Name), u"البحث عن دواء"_s);

    auto *close = m_screen->findChild<ClickableLabel *>(u"Label3"_s);
    QCOMPARE(close->text(), u"x"_s);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(close);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), u"إغلاق"_s);

    QTest::keyClicks(box(u"Text1"_s), u"panadol"_s);
    // With a drug highlighted, the final check proves that closing returns 0 and not the drug on
    // display.
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Down);
    if (way == u"press action") {
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        // Each Tab goes to whichever widget has focus at that moment, so the loop follows the real
        // tab order. The limit of 20 ends it if the close label can't be reached.
        for (int presses = 0; presses < 20 && !close->hasFocus(); ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(close->hasFocus());
        QTest::keyClick(close, way == u"Enter" ? Qt::Key_Return : Qt::Key_Space);
    }
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(m_state->SelectedDrug, 0);
}

void TestFFFDS::detailsAreHeardWithTheirCaptions_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value"); // of AUGMENTIN 1 GM
    QTest::newRow("price") << u"LLLPrice"_s << u"السعر"_s << u"97.5"_s;
    QTest::newRow("pack") << u"LLLFor"_s << u"عدد الوحدات في العبوة"_s << u"14"_s;
    QTest::newRow("company") << u"LLLCO"_s << u"الشركة"_s << u"GSK"_s;
    QTest::newRow("generic name") << u"LLLgen"_s << u"الاسم العلمي"_s
                                  << u"AMOXICILLIN AND CLAVULANIC"_s;
}

void TestFFFDS::detailsAreHeardWithTheirCaptions()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QAccessibleInterface *accessible
        = QAccessible::queryAccessibleInterface(m_screen->findChild<QLabel *>(label));
    // Name and value are joined because the test only cares that both are heard, not which of the
    // two properties carries the caption.
    const auto heard = [accessible] {
        return accessible->text(QAccessible::Name) + u' ' + accessible->text(QAccessible::Value);
    };
    // Before a drug is shown: the caption, and that there is nothing to show yet.
    QVERIFY2(heard().contains(caption), qPrintable(heard()));
    // Something besides the caption must be heard, so an empty detail is announced as empty and
    // not left unexplained.
    QVERIFY2(heard().trimmed() != caption, qPrintable(heard()));

    QTest::keyClicks(box(u"Text1"_s), u"augmentin"_s);
    QTest::keyClick(box(u"Text1"_s), Qt::Key_Down);
    // The visible label holds the bare value, while its caption is added only for the screen
    // reader.
    QCOMPARE(labelText(label), value);
    QVERIFY2(heard().contains(caption), qPrintable(heard()));
    QVERIFY2(heard().contains(value), qPrintable(heard()));
}

// The screen opens on the index made before, unless a drug was saved or the catalogue replaced
// since: then it lists what the catalogue holds now.
void TestFFFDS::indexIsKeptUntilTheCatalogueChanges()
{
    // Replaces the screen as if the user had closed it and opened it again. It doesn't wait for
    // the window to become active, since the searches below send their keys straight to the box.
    const auto reopen = [this] {
        m_screen = std::make_unique<FFFDS>(*m_state);
        m_screen->show();
    };
    // Empties the name box first, so that one search's text doesn't run into the next.
    const auto found = [this](const QString &typed) {
        box(u"Text1"_s)->clear();
        QTest::keyClicks(box(u"Text1"_s), typed);
        return rows();
    };
    const std::shared_ptr<const DrugSearch> first = m_state->drugSearch();
    reopen();
    // The pointers are compared, not the contents: opening a screen must reuse the same index
    // object and not build an equal one.
    QCOMPARE(m_state->drugSearch(), first);

    // putDrug saves the record, and that save is what makes the old index out of date. With the
    // index kept, the new name would not be found.
    putDrug(*m_state, 8, u"ZYRTEC 10 MG"_s, u"CETIRIZINE"_s, u"GSK"_s, 30.0f);
    reopen();
    QCOMPARE(found(u"zyrtec"_s), QStringList{u"ZYRTEC 10 MG"_s});

    DrugStore replacement = m_state->Drugs;
    replacement.clearAll();
    replacement[1].TradeName.setText(u"ONLY ONE"_s);
    // Replaces the records inside the existing store, so the state's Drugs object stays the same
    // one. A check on the store's address alone would miss this change.
    m_state->Drugs.takeSlotsOf(std::move(replacement));
    reopen();
    // "o" also occurs in Amoxil, E-MOX, PANADOL and ZITHROMAX, so an index left from the old
    // catalogue would show itself through extra rows.
    QCOMPARE(found(u"o"_s), QStringList{u"ONLY ONE"_s});
}

QTEST_MAIN(TestFFFDS)
#include "tst_fffds.moc"
