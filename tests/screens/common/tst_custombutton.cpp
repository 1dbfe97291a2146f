// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/CustomButton.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Drives a CustomButton with key and mouse events in a shown window and checks its click signal,
// the colours it draws and what it tells screen readers. QTest calls init() before and cleanup()
// after every test function and data row, so each one starts with a new window, a button captioned
// "&Save" and an empty click spy. The second widget exists to take the focus or the pointer away
// from the button. The look is judged from outside: the widget is grabbed to an image and single
// pixels are compared with the button's colour constants.
class TestCustomButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void accessKeys_data();
    void accessKeys();
    void accessKeyClicks();
    void pressDragOffAndBack();
    void spaceHeldShowsPressedAndReleaseClicks();
    void enterClicksAtOnce();
    void disablingWhilePressedForgetsThePress();
    void hoverRaisesEnterAndLeaveOnce();
    void focusRectangleUnlessExcluded();
    void screenReadersSeeAPushButton();

private:
    // The surface colour as drawn, away from the caption, the edge and the focus rectangle.
    QColor surface() const { return m_button->grab().toImage().pixelColor(10, 8); }

    // Parent of both widgets below, so resetting it deletes them; the two raw pointers are good
    // only between init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    CustomButton *m_button = nullptr;
    QWidget *m_other = nullptr;
    std::unique_ptr<QSignalSpy> m_clicks;
};

void TestCustomButton::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(m_window.get());
    m_button = new CustomButton(u"&Save"_s, m_window.get());
    // The pixel checks count on this size: surface() reads the point (10, 8), and the focus test
    // scans rows 8 to 51 of the 60.
    m_button->setFixedSize(160, 60);
    m_other = new QWidget(m_window.get());
    m_other->setFixedSize(160, 60);
    m_other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_button);
    layout->addWidget(m_other);
    m_window->show();
    // Keyboard focus and shortcuts work only in the active window, so being shown is not enough.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_clicks = std::make_unique<QSignalSpy>(m_button, &CustomButton::clicked);
}

void TestCustomButton::cleanup()
{
    // The spy goes before the window, while the button it watches still exists.
    m_clicks.reset();
    m_window.reset();
}

void TestCustomButton::accessKeys_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("first letter") << u"&Save"_s << u"S"_s;
    QTest::newRow("double ampersand is no key") << u"Salt && Pepper"_s << QString();
    QTest::newRow("the last single ampersand wins") << u"&a&b"_s << u"b"_s;
    // The first two ampersands make one shown ampersand; the third marks the b.
    QTest::newRow("after a shown ampersand") << u"a&&&b"_s << u"b"_s;
    QTest::newRow("ampersand at the end") << u"abc&"_s << QString();
    QTest::newRow("arabic") << u"&حفظ"_s << u"ح"_s;
    QTest::newRow("none") << u"OK"_s << QString();
}

void TestCustomButton::accessKeys()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    const QChar found = CustomButton::accessKeyOf(caption);
    // A null QChar would become a string of one zero character, not an empty one, so "no key" is
    // turned into an empty string by hand.
    QCOMPARE(found.isNull() ? QString() : QString(found), key);
}

void TestCustomButton::accessKeyClicks()
{
    // The focus sits elsewhere, which shows that Alt+S reaches the button without it.
    m_other->setFocus();
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(m_clicks->size(), 1);

    m_button->setCaption(u"Salt && Pepper"_s);
    // The new caption must also drop the old shortcut; Alt+P then leaves the count at 1.
    QVERIFY(m_button->shortcut().isEmpty());
    QTest::keyClick(m_window.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(m_clicks->size(), 1);
}

void TestCustomButton::pressDragOffAndBack()
{
    const QPoint inside = m_button->rect().center();
    // The centre of the other widget in the button's coordinates. The events are still sent to the
    // button, as they are while a pressed mouse button holds the grab.
    const QPoint outside = m_button->mapFromGlobal(m_other->mapToGlobal(m_other->rect().center()));
    QTest::mousePress(m_button, Qt::LeftButton, {}, inside);
    QCOMPARE(surface(), CustomButton::PressedColour);
    QTest::mouseMove(m_button, outside);
    QCOMPARE(surface(), CustomButton::NormalColour);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, outside);
    QCOMPARE(m_clicks->size(), 0);

    QTest::mousePress(m_button, Qt::LeftButton, {}, inside);
    QTest::mouseMove(m_button, outside);
    QTest::mouseMove(m_button, inside);
    QCOMPARE(surface(), CustomButton::PressedColour);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, inside);
    QCOMPARE(m_clicks->size(), 1);
}

void TestCustomButton::spaceHeldShowsPressedAndReleaseClicks()
{
    m_button->setFocus();
    QTest::keyPress(m_button, Qt::Key_Space);
    QCOMPARE(surface(), CustomButton::PressedColour);
    QCOMPARE(m_clicks->size(), 0);
    QTest::keyRelease(m_button, Qt::Key_Space);
    QCOMPARE(m_clicks->size(), 1);
    QVERIFY(surface() != CustomButton::PressedColour);
}

void TestCustomButton::enterClicksAtOnce()
{
    m_button->setFocus();
    QTest::keyPress(m_button, Qt::Key_Return);
    // Counted before the key is released: the press itself is the click. The release then adds
    // nothing, so the keypad Enter brings the total to 2.
    QCOMPARE(m_clicks->size(), 1);
    QTest::keyRelease(m_button, Qt::Key_Return);
    QTest::keyClick(m_button, Qt::Key_Enter);
    QCOMPARE(m_clicks->size(), 2);
    // With a modifier it is not a click.
    QTest::keyClick(m_button, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(m_clicks->size(), 2);
}

void TestCustomButton::disablingWhilePressedForgetsThePress()
{
    m_button->setFocus();
    QTest::keyPress(m_button, Qt::Key_Space);
    QCOMPARE(surface(), CustomButton::PressedColour);
    m_button->setEnabled(false);
    QCOMPARE(surface(), CustomButton::DisabledColour);
    m_button->setEnabled(true);
    // The key was held all along, but its release must find no press to finish, so no click comes.
    QTest::keyRelease(m_button, Qt::Key_Space);
    QCOMPARE(m_clicks->size(), 0);
    QCOMPARE(surface(), CustomButton::NormalColour);

    // A disabled button takes no input.
    m_button->setEnabled(false);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(m_clicks->size(), 0);
}

void TestCustomButton::hoverRaisesEnterAndLeaveOnce()
{
    QSignalSpy entered(m_button, &CustomButton::MouseEnter);
    QSignalSpy left(m_button, &CustomButton::MouseLeave);
    QTest::mouseMove(m_button, QPoint(20, 20));
    // A second move inside the button must not raise MouseEnter again.
    QTest::mouseMove(m_button, QPoint(30, 25));
    QCOMPARE(surface(), CustomButton::HotColour);
    QCOMPARE(entered.size(), 1);
    QTest::mouseMove(m_other, m_other->rect().center());
    QCOMPARE(surface(), CustomButton::NormalColour);
    QCOMPARE(left.size(), 1);

    m_button->setExclusions(CustomButton::NoHotState);
    QTest::mouseMove(m_button, QPoint(20, 20));
    QCOMPARE(surface(), CustomButton::NormalColour);
}

void TestCustomButton::focusRectangleUnlessExcluded()
{
    // Counts dark pixels down column 4, where the focus rectangle's left side runs. The first and
    // last 8 rows are left out to keep the corners and the edge from counting.
    auto dotsOnTheInsetLine = [this] {
        const QImage image = m_button->grab().toImage();
        int dark = 0;
        for (int y = 8; y < image.height() - 8; ++y)
            dark += image.pixelColor(4, y).lightness() < 60 ? 1 : 0;
        return dark;
    };
    m_button->setFocus();
    QVERIFY(dotsOnTheInsetLine() > 5);
    m_other->setFocus();
    QCOMPARE(dotsOnTheInsetLine(), 0);
    m_button->setShowFocusRect(false);
    // setShowFocusRect(false) and the NoFocusRect exclusion are one setting seen from two sides.
    QCOMPARE(m_button->exclusions() & CustomButton::NoFocusRect, CustomButton::NoFocusRect);
    m_button->setFocus();
    QCOMPARE(dotsOnTheInsetLine(), 0);
}

void TestCustomButton::screenReadersSeeAPushButton()
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), u"Save"_s);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Polls instead of comparing at once, since the action may click from the event loop later.
    QTRY_COMPARE(m_clicks->size(), 1);
}

QTEST_MAIN(TestCustomButton)
#include "tst_custombutton.moc"
