// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/Labutton.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Each test gets a new window from init() holding the button and, below it, a plain widget. Mouse
// and key events are sent to the button, and the result is read back from its rendered pixels, its
// caption's palette and its clicked signal.
class TestLabutton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pressShowsRedAndReleaseElsewhereRestores();
    void surfaceAndCaptionBothClick();
    void hoverWhitensTheCaptionBriefly();
    void disabledRaisesNothing();
    void captionStaysCentredAndNamesTheButton();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void tabShowsTheFocusAndAClickLeavesIt();

private:
    // The point (3, 3) lies inside the focus frame, which is looked for at (1, 1), and in the
    // corner away from the centred caption, so it shows the plain surface colour.
    QColor surface() const { return m_button->grab().toImage().pixelColor(3, 3); }
    // Taken from the label's palette and not from pixels, because the smoothed edges of drawn
    // letters mix text and surface colours.
    QColor captionColour() const
    {
        return m_button->findChild<QLabel *>(u"LLLCaption"_s)
            ->palette()
            .color(QPalette::WindowText);
    }

    // Owns the button and the other widget as their parent. The two raw pointers below are valid
    // only from init() until cleanup() resets the window.
    std::unique_ptr<QWidget> m_window;
    Labutton *m_button = nullptr;
    QWidget *m_other = nullptr;
};

void TestLabutton::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(m_window.get());
    m_button = new Labutton(u"Lab"_s, m_window.get());
    m_button->setFixedSize(213, 63);
    m_other = new QWidget(m_window.get());
    m_other->setFixedSize(213, 63);
    layout->addWidget(m_button);
    layout->addWidget(m_other);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLabutton::cleanup()
{
    m_window.reset();
}

void TestLabutton::pressShowsRedAndReleaseElsewhereRestores()
{
    QCOMPARE(surface(), Labutton::DefaultColour);
    QSignalSpy clicks(m_button, &Labutton::clicked);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(surface(), Labutton::PressedColour);
    // The other widget's centre, translated through screen coordinates into the button's own,
    // gives a point that lies outside the button.
    const QPoint outside = m_button->mapFromGlobal(m_other->mapToGlobal(m_other->rect().center()));
    QTest::mouseMove(m_button, outside);
    // Still sent to the button: Qt delivers a release to the widget that took the press, wherever
    // the pointer is by then.
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, outside);
    QCOMPARE(surface(), Labutton::DefaultColour);
    QCOMPARE(clicks.size(), 0);

    // With a colour of its own set, the button must go back to that colour after the press and not
    // to DefaultColour.
    m_button->setBColor(QColor(200, 100, 50));
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(surface(), Labutton::PressedColour);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(surface(), QColor(200, 100, 50));
}

void TestLabutton::surfaceAndCaptionBothClick()
{
    QSignalSpy clicks(m_button, &Labutton::clicked);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(4, 4));
    const QLabel *caption = m_button->findChild<QLabel *>(u"LLLCaption"_s);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, caption->geometry().center());
    QCOMPARE(clicks.size(), 2);
}

void TestLabutton::hoverWhitensTheCaptionBriefly()
{
    QCOMPARE(captionColour(), Labutton::CaptionColour);
    QTest::mouseMove(m_button, QPoint(10, 10));
    QTest::mouseMove(m_button, QPoint(12, 10));
    QCOMPARE(captionColour(), Labutton::HoverCaptionColour);
    // The pointer stays over the button, so the caption turns back by itself. The 1000 ms are the
    // longest wait allowed, not the length of the effect.
    QTRY_COMPARE_WITH_TIMEOUT(captionColour(), Labutton::CaptionColour, 1000);
}

void TestLabutton::disabledRaisesNothing()
{
    QSignalSpy clicks(m_button, &Labutton::clicked);
    m_button->setEnabled(false);
    // Taken while the button is disabled and compared below once it is enabled again, so the two
    // states must look the same.
    const QImage before = m_button->grab().toImage();
    QTest::mouseMove(m_button, QPoint(10, 10));
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(surface(), Labutton::DefaultColour);
    QCOMPARE(captionColour(), Labutton::CaptionColour);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.size(), 0);
    // Its look does not otherwise change.
    m_button->setEnabled(true);
    QCOMPARE(m_button->grab().toImage(), before);
}

void TestLabutton::captionStaysCentredAndNamesTheButton()
{
    m_button->setCaption(u"طباعة الروشتة"_s);
    const QLabel *caption = m_button->findChild<QLabel *>(u"LLLCaption"_s);
    QCOMPARE(caption->text(), u"طباعة الروشتة"_s);
    // The label spans the whole button and centres its text inside, which holds in the
    // right-to-left window too. Vertically the division is integer: a label 20 high in the 63
    // pixel button sits at y = 21.
    QCOMPARE(caption->width(), m_button->width());
    QCOMPARE(caption->y(), (m_button->height() - caption->height()) / 2);
    QVERIFY(caption->alignment() & Qt::AlignHCenter);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_button);
    QCOMPARE(accessible->role(), QAccessible::Button);
    // Assistive tools read this name, so it has to follow setCaption.
    QCOMPARE(accessible->text(QAccessible::Name), u"طباعة الروشتة"_s);
}

void TestLabutton::keysPressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    // Qt marks keypad keys with KeypadModifier, so the button must let this modifier through while
    // it refuses Shift and Ctrl.
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0;
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
}

void TestLabutton::keysPressTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    QSignalSpy spy(m_button, &Labutton::clicked);
    m_button->setFocus(Qt::TabFocusReason);
    QVERIFY(m_button->hasFocus());
    QTest::keyClick(m_button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(spy.size(), clicks);
}

void TestLabutton::tabShowsTheFocusAndAClickLeavesIt()
{
    auto *box = new QLineEdit(m_window.get());
    m_window->layout()->addWidget(box);
    box->show();
    // Lets pending layout and show events run before the focus is set.
    QTest::qWait(0);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    box->setFocus();
    auto edge = [this] { return m_button->grab().toImage().pixelColor(1, 1); };
    QCOMPARE(edge(), Labutton::DefaultColour);

    // The mouse leaves the focus in the box being typed in.
    QSignalSpy clicks(m_button, &Labutton::clicked);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks.size(), 1);
    QVERIFY(box->hasFocus());

    // Tab reaches it, and a frame shows it has the focus.
    QTest::keyClick(box, Qt::Key_Tab);
    // The box was created last and the plain widget takes no focus, so Tab runs past the end of
    // the focus chain and round to the button.
    QVERIFY(m_button->hasFocus());
    QCOMPARE(edge(), m_button->palette().color(QPalette::WindowText));
    // The frame covers (1, 1) but must not reach (3, 3), where the surface keeps its colour.
    QCOMPARE(surface(), Labutton::DefaultColour);
}

QTEST_MAIN(TestLabutton)
#include "tst_labutton.moc"
