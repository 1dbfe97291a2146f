// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ProgramState.h"
#include "core/common/Dates.h"
#include "screens/accounts/FFFDay.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Works the date picker with real mouse clicks and key presses, and checks the day number it
// leaves in ProgramState::ChosenDate, where 0.0 means no date. Qt Test calls init before each test
// function and each data row, so each starts with a new state and a newly shown picker. The tests
// depend on the order of choice: a day, then a month, then a year, where a real date closes the
// picker and an impossible one leaves it open. Slots ending in _data supply the rows which their
// namesakes fetch by column name.
class TestFFFDay : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void yearsRunSixEitherSide();
    void dayMonthYearPicksTheDate();
    void leapDays_data();
    void leapDays();
    void yearFirstDoesNothing();
    void clickingTheSelectedLineAgain_data();
    void clickingTheSelectedLineAgain();
    void cancelGivesTheZeroDate();
    void waitingListsBlink();
    void keysMoveAndEnterChooses_data();
    void keysMoveAndEnterChooses();
    void isValidDate_data();
    void isValidDate();

private:
    void pick(const QString &listName, const QString &line);
    QListWidget *list(const QString &name) { return m_picker->findChild<QListWidget *>(name); }

    QTemporaryDir m_dir;
    // The fixed day decides the expected values: years 2019 to 2031 in the list, and 1 June 2025
    // as the starting line for the keyboard tests.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 1), QTime(10, 0))};
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<FFFDay> m_picker;
};

void TestFFFDay::init()
{
    m_state = std::make_unique<ProgramState>(m_dir.path(), u"Quorvel"_s, m_clock);
    // A value other than zero, so that yearsRunSixEitherSide can tell that opening the picker
    // resets it.
    m_state->ChosenDate = 12345.0;
    m_picker = std::make_unique<FFFDay>(*m_state);
    m_picker->show();
    // Clicks are aimed at item rectangles, which need a window that is on the screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
}

// A failed check here returns from pick only, not from the calling test, though Qt Test still
// records the failure.
void TestFFFDay::pick(const QString &listName, const QString &line)
{
    QListWidget *box = list(listName);
    const auto found = box->findItems(line, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // The item's rectangle is in viewport coordinates, so a line scrolled out of view would be
    // clicked outside the list.
    box->scrollToItem(found.first());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualItemRect(found.first()).center());
}

void TestFFFDay::yearsRunSixEitherSide()
{
    QCOMPARE(m_state->ChosenDate, 0.0);
    QListWidget *years = list(u"ListY"_s);
    // Six years before 2025, 2025 itself and six after: 6 + 1 + 6 = 13.
    QCOMPARE(years->count(), 13);
    QCOMPARE(years->item(0)->text(), u"2019"_s);
    QCOMPARE(years->item(12)->text(), u"2031"_s);
    QCOMPARE(list(u"ListD"_s)->count(), 31);
    QCOMPARE(list(u"ListD"_s)->item(0)->text(), u"01"_s);
    QCOMPARE(list(u"ListM"_s)->item(11)->text(), u"12"_s);
    // The lists have a current line for the keys, but no line counts as chosen until it is clicked
    // or entered.
    for (const auto &name : {u"ListD"_s, u"ListM"_s, u"ListY"_s})
        QVERIFY(list(name)->selectedItems().isEmpty());
}

void TestFFFDay::dayMonthYearPicksTheDate()
{
    // April has 30 days, so the complete choice is refused: the picker stays open and the date
    // stays zero.
    pick(u"ListD"_s, u"31"_s);
    pick(u"ListM"_s, u"04"_s);
    pick(u"ListY"_s, u"2025"_s);
    QVERIFY(m_picker->isVisible());
    QCOMPARE(m_state->ChosenDate, 0.0);

    // A new day takes back the month and the year.
    pick(u"ListD"_s, u"30"_s);
    QVERIFY(list(u"ListM"_s)->selectedItems().isEmpty());
    QVERIFY(list(u"ListY"_s)->selectedItems().isEmpty());
    pick(u"ListM"_s, u"04"_s);
    pick(u"ListY"_s, u"2025"_s);
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(m_picker->result(), int(QDialog::Accepted));
    QCOMPARE(m_state->ChosenDate, Kolvo::ToDayNumber(QDate(2025, 4, 30)));
}

void TestFFFDay::leapDays_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("accepted");
    // Every year here must lie in the picker's own list, 2019 to 2031, or pick finds no line to
    // click.
    QTest::newRow("2024") << u"2024"_s << true;
    QTest::newRow("2025") << u"2025"_s << false;
    QTest::newRow("2028") << u"2028"_s << true;
}

void TestFFFDay::leapDays()
{
    QFETCH(QString, year);
    QFETCH(bool, accepted);
    pick(u"ListD"_s, u"29"_s);
    pick(u"ListM"_s, u"02"_s);
    pick(u"ListY"_s, year);
    QCOMPARE(!m_picker->isVisible(), accepted);
    QCOMPARE(m_state->ChosenDate, accepted ? Kolvo::ToDayNumber(QDate(year.toInt(), 2, 29)) : 0.0);
}

void TestFFFDay::yearFirstDoesNothing()
{
    pick(u"ListY"_s, u"2025"_s);
    QVERIFY(m_picker->isVisible());
    pick(u"ListD"_s, u"01"_s);
    // A day alone is not enough either: with no month chosen, the year still completes nothing.
    pick(u"ListY"_s, u"2026"_s);
    QVERIFY(m_picker->isVisible());
    QCOMPARE(m_state->ChosenDate, 0.0);
}

void TestFFFDay::clickingTheSelectedLineAgain_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("line");
    // The last column names the lists that keep a line after the click. Clicking the day clears
    // month and year; clicking the month clears only the year.
    QTest::addColumn<QStringList>("stillSelected");
    QTest::newRow("day") << u"ListD"_s << u"31"_s << QStringList{u"ListD"_s};
    QTest::newRow("month") << u"ListM"_s << u"04"_s << QStringList{u"ListD"_s, u"ListM"_s};
}

void TestFFFDay::clickingTheSelectedLineAgain()
{
    QFETCH(QString, listName);
    QFETCH(QString, line);
    QFETCH(QStringList, stillSelected);
    // 31 April does not exist, so every list keeps its line and the screen stays open.
    pick(u"ListD"_s, u"31"_s);
    pick(u"ListM"_s, u"04"_s);
    pick(u"ListY"_s, u"2025"_s);
    QVERIFY(m_picker->isVisible());

    // This line is already selected, so its own list does not change, yet the lists that follow it
    // must still be cleared.
    pick(listName, line);
    for (const auto &name : {u"ListD"_s, u"ListM"_s, u"ListY"_s})
        QCOMPARE(!list(name)->selectedItems().isEmpty(), stillSelected.contains(name));
    QVERIFY(m_picker->isVisible());
}

void TestFFFDay::cancelGivesTheZeroDate()
{
    // Cancelling after a day was chosen shows that a half-made choice leaves no trace in the
    // result.
    pick(u"ListD"_s, u"01"_s);
    auto *cancel = m_picker->findChild<QLabel *>(u"Label1"_s);
    QCOMPARE(cancel->text(), u"Cancel"_s);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(Kolvo::FromDayNumber(m_state->ChosenDate).date(), QDate(1899, 12, 30));
}

void TestFFFDay::waitingListsBlink()
{
    pick(u"ListD"_s, u"01"_s);
    auto base = [this](const QString &name) { return list(name)->palette().color(QPalette::Base); };
    // The colour alternates, so it is polled. Once the months are caught in the blink colour, the
    // years are read at once and must match, which shows both lists blinking together while the
    // chosen day stays steady.
    QTRY_COMPARE_WITH_TIMEOUT(base(u"ListM"_s), FFFDay::Blink, 1500);
    QCOMPARE(base(u"ListY"_s), FFFDay::Blink);
    QCOMPARE(base(u"ListD"_s), FFFDay::Steady);
    QTRY_COMPARE_WITH_TIMEOUT(base(u"ListM"_s), FFFDay::Steady, 1500);
    QCOMPARE(base(u"ListD"_s), FFFDay::Steady);
}

void TestFFFDay::keysMoveAndEnterChooses_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QDate>("chosen"); // invalid while the picker stays open
    // The picker opens on today (1 June 2025) in every list, with the focus on the days.
    QTest::newRow("Enter three times: today")
        << QStringList{u"Enter"_s, u"Enter"_s, u"Enter"_s} << QDate(2025, 6, 1);
    // Down goes from day 01 to 02, Up from month 06 to 05, and Down from 2025 to 2026, which gives
    // 2 May 2026.
    QTest::newRow("arrows move, Enter chooses")
        << QStringList{u"Down"_s, u"Enter"_s, u"Up"_s, u"Enter"_s, u"Down"_s, u"Enter"_s}
        << QDate(2026, 5, 2);
    QTest::newRow("moving through the years chooses none")
        << QStringList{u"Enter"_s, u"Enter"_s, u"Down"_s, u"PageDown"_s, u"Up"_s, u"Home"_s}
        << QDate();
    QTest::newRow("typed year") << QStringList{u"Enter"_s, u"Enter"_s, u"2031"_s, u"Enter"_s}
                                << QDate(2031, 6, 1);
    QTest::newRow("typed day") << QStringList{u"14"_s, u"Enter"_s, u"Enter"_s, u"Enter"_s}
                               << QDate(2025, 6, 14);
    // Enter on the day moves the focus to the months and Tab skips them, so the last Enter falls
    // on a year with no month chosen and does nothing.
    QTest::newRow("Tab from list to list")
        << QStringList{u"Enter"_s, u"Tab"_s, u"Enter"_s} << QDate();
    QTest::newRow("Tab to Cancel, Space")
        << QStringList{u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Space"_s} << QDate();
}

void TestFFFDay::keysMoveAndEnterChooses()
{
    QFETCH(QStringList, keys);
    QFETCH(QDate, chosen);
    m_picker->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_picker.get()));
    QCOMPARE(QApplication::focusWidget(), list(u"ListD"_s));
    QCOMPARE(list(u"ListY"_s)->currentItem()->text(), u"2025"_s);
    const QMap<QString, Qt::Key> named
        = {{u"Enter"_s, Qt::Key_Return},      {u"Down"_s, Qt::Key_Down}, {u"Up"_s, Qt::Key_Up},
           {u"PageDown"_s, Qt::Key_PageDown}, {u"Home"_s, Qt::Key_Home}, {u"Tab"_s, Qt::Key_Tab},
           {u"Space"_s, Qt::Key_Space}};
    for (const QString &key : keys) {
        QVERIFY2(m_picker->isVisible(), qPrintable(key));
        // Read again for each key, because Enter and Tab move the focus between lists.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        // Anything without a key name, such as "2031", is typed character by character.
        if (named.contains(key))
            QTest::keyClick(focused, named[key]);
        else
            QTest::keyClicks(focused, key);
    }
    // An invalid date stands for two outcomes, still open or cancelled; a final Space marks the
    // row that cancels.
    QCOMPARE(!m_picker->isVisible(), chosen.isValid() || keys.last() == u"Space"_s);
    QCOMPARE(m_state->ChosenDate, chosen.isValid() ? Kolvo::ToDayNumber(chosen) : 0.0);
}

void TestFFFDay::isValidDate_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ordinary") << 2024 << 3 << 15 << true;
    // A real calendar day, refused because of its year alone.
    QTest::newRow("before 2000") << 1999 << 12 << 31 << false;
    QTest::newRow("31 April") << 2024 << 4 << 31 << false;
    QTest::newRow("29 February 2024") << 2024 << 2 << 29 << true;
    // 2100 is divisible by 100 but not by 400, so its February has 28 days.
    QTest::newRow("29 February 2100") << 2100 << 2 << 29 << false;
    QTest::newRow("month 13") << 2024 << 13 << 1 << false;
    QTest::newRow("nothing chosen") << 2024 << 0 << 0 << false;
}

void TestFFFDay::isValidDate()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(bool, valid);
    QCOMPARE(Kolvo::IsValidDate(y, m, d), valid);
}

QTEST_MAIN(TestFFFDay)
#include "tst_fffday.moc"
