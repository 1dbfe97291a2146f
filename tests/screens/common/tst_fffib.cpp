// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/TestProgram.h"
#include "core/app/ProgramState.h"
#include "screens/common/CustomButton.h"
#include "screens/common/FFFIB.h"
#include "screens/common/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Must be called before FFFIB::Ask, which returns only once the box has closed. The interaction
// therefore has to end by closing the box, through a button, a key or close().
void whenTheBoxOpens(std::function<void(FFFIB *, QLineEdit *)> interact)
{
    whenModalOpens<FFFIB>([interact](FFFIB *box) {
        // Key clicks and the focus check need an active window, so the interaction waits for that
        // first.
        QVERIFY(QTest::qWaitForWindowActive(box));
        interact(box, box->findChild<QLineEdit *>(u"Text1"_s));
    });
}

CustomButton *button(FFFIB *box, const QString &name)
{
    return box->findChild<CustomButton *>(name);
}
} // namespace

class TestFFFIB : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void looksAsDesigned();
    void enterAtOnceReturnsTheStartingText();
    void typingReplacesTheStartingText();
    void okOnAnEmptyBoxIsAnEmptyAnswer();
    void everyWayOutButOkIsNoAnswer_data();
    void everyWayOutButOkIsNoAnswer();
    void infoShowsTheTagAndSelectsAgain();

private:
    // m_dir and m_clock stand before m_state because members are destroyed in reverse order: the
    // state goes first, while its folder and clock still exist.
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    std::unique_ptr<ProgramState> m_state;
};

void TestFFFIB::init()
{
    m_state = std::make_unique<ProgramState>(m_dir.path(), u"Quorvel"_s, m_clock);
    // A leftover answer, so that everyWayOutButOkIsNoAnswer can tell a cleared ReturnText from one
    // that Ask never touched.
    m_state->ReturnText = u"previous"_s;
}

void TestFFFIB::looksAsDesigned()
{
    FFFIB box(*m_state);
    box.setPrompt(u"ادخل قيمة الفيزيتا"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), u"Malvenor Ostrel"_s);
    QCOMPARE(box.findChild<QLabel *>(u"LLLInfo"_s)->text(), u"ادخل قيمة الفيزيتا"_s);
    auto *ok = button(&box, u"CustomButton1"_s);
    auto *info = button(&box, u"CustomButton3"_s);
    auto *cancel = button(&box, u"CustomButton2"_s);
    QCOMPARE(ok->caption(), u"OK"_s);
    QCOMPARE(info->caption(), u"Info"_s);
    QCOMPARE(cancel->caption(), u"Cancel"_s);
    // OK left, Info in the middle, Cancel right.
    QVERIFY(ok->mapTo(&box, QPoint()).x() < info->mapTo(&box, QPoint()).x());
    QVERIFY(info->mapTo(&box, QPoint()).x() < cancel->mapTo(&box, QPoint()).x());
}

void TestFFFIB::enterAtOnceReturnsTheStartingText()
{
    // Return is pressed with nothing typed. The starting text has outer and double spaces, so the
    // test also fails if they are trimmed or collapsed.
    whenTheBoxOpens([](FFFIB *, QLineEdit *text) { QTest::keyClick(text, Qt::Key_Return); });
    QCOMPARE(FFFIB::Ask(*m_state, nullptr, u"input new name for this field"_s, u"  Hb  A1c "_s)
                 .value_or(u"<none>"_s),
             u"  Hb  A1c "_s);
}

void TestFFFIB::typingReplacesTheStartingText()
{
    whenTheBoxOpens([](FFFIB *box, QLineEdit *text) {
        // The old text is neither selected nor cleared here. Getting "250", and not "100250" or
        // "250100", shows that the box opens with its starting text selected.
        QTest::keyClicks(text, u"250"_s);
        QTest::mouseClick(button(box, u"CustomButton1"_s), Qt::LeftButton);
    });
    QCOMPARE(FFFIB::Ask(*m_state, nullptr, u"ادخل ما تم دفعه"_s, u"100"_s).value_or(u"<none>"_s),
             u"250"_s);
}

void TestFFFIB::okOnAnEmptyBoxIsAnEmptyAnswer()
{
    whenTheBoxOpens([](FFFIB *box, QLineEdit *) {
        QTest::mouseClick(button(box, u"CustomButton1"_s), Qt::LeftButton);
    });
    QCOMPARE(FFFIB::Ask(*m_state, nullptr, QString()).value_or(u"<none>"_s), QString());
}

void TestFFFIB::everyWayOutButOkIsNoAnswer_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close button") << 2;
}

// The answer of an earlier box ("previous") must never come back as this one's.
void TestFFFIB::everyWayOutButOkIsNoAnswer()
{
    QFETCH(int, way);
    whenTheBoxOpens([way](FFFIB *box, QLineEdit *text) {
        // Something is typed first, so that there is a text that could wrongly come back.
        QTest::keyClicks(text, u"typed"_s);
        if (way == 0)
            QTest::mouseClick(button(box, u"CustomButton2"_s), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(text, Qt::Key_Escape);
        else
            box->close();
    });
    QVERIFY(!FFFIB::Ask(*m_state, nullptr, QString()));
    // init() left "previous" here, so Ask must empty it as well as return nothing.
    QCOMPARE(m_state->ReturnText, QString());
}

void TestFFFIB::infoShowsTheTagAndSelectsAgain()
{
    MessageBox::Recorder messages;
    whenTheBoxOpens([](FFFIB *box, QLineEdit *text) {
        QTest::keyClicks(text, u"typed"_s);
        QTest::mouseClick(button(box, u"CustomButton3"_s), Qt::LeftButton);
        // Info leaves the box open with the typed text selected and focused, so the next key would
        // replace it.
        QCOMPARE(text->selectedText(), u"typed"_s);
        QVERIFY(text->hasFocus());
        // Info does not end the box; without this, Ask would not return.
        box->close();
    });
    FFFIB::Ask(*m_state, nullptr, QString());
    QCOMPARE(messages.texts, QStringList({QString()}));
}

QTEST_MAIN(TestFFFIB)
#include "tst_fffib.moc"
