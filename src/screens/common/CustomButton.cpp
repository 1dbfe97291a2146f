// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/CustomButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <qdrawutil.h>

// A push button that keeps its own record of mouse, Space, focus and application state and paints
// itself from it. The event handlers set the flags, computeLook() turns them into one look, and
// updateLook() asks for a repaint when that look or the focus mark differs from what paintEvent()
// last drew. Clicks made by mouse, keys or access key meet in clickNow(). The handlers that end a
// press clear its flag before calling it, so code run by the click finds the button already
// released.
const QColor CustomButton::NormalColour(100, 200, 150);
const QColor CustomButton::HotColour(0, 255, 255);
const QColor CustomButton::PressedColour(255, 0, 0);
const QColor CustomButton::DisabledColour(128, 128, 128);

namespace {
// 1860 by 915 twips at 15 twips a pixel.
constexpr QSize DefaultSize(124, 61);
// Margin in pixels, shared by the caption's limits and the focus frame.
constexpr int Inset = 4;
} // namespace

CustomButton::CustomButton(const QString &caption, QWidget *parent)
    : QAbstractButton(parent)
{
    QFont captionFont = font();
    captionFont.setPointSize(12);
    captionFont.setBold(true);
    setFont(captionFont);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    setCaption(caption);
    // A button created while the program is in the background starts without its focus frame.
    m_inactive = QGuiApplication::applicationState() != Qt::ApplicationActive;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &CustomButton::applicationStateChanged);
}

// The last single ampersand followed by a character wins: "&Save E&xit" gives x. In "&&&S" the
// second ampersand cancels the first and the third marks S. An ampersand at the very end marks
// nothing.
QChar CustomButton::accessKeyOf(QStringView caption)
{
    qsizetype candidate = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (candidate >= 0 && candidate == i - 1)
            candidate = -1; // "&&": one shown ampersand
        else if (i < caption.size() - 1)
            candidate = i;
    }
    return candidate >= 0 ? caption[candidate + 1] : QChar();
}

void CustomButton::setCaption(const QString &caption)
{
    setText(caption);
    // QAbstractButton guesses its own mnemonic; the caption rule decides instead.
    const QChar key = accessKeyOf(caption);
    // This has to follow setText(), which installs a shortcut of its own. An empty sequence
    // removes the old key when the new caption has none.
    setShortcut(key.isNull() ? QKeySequence() : QKeySequence(Qt::ALT | key.toUpper().unicode()));
    setAccessibleName(QString(caption).remove(u'&'));
    update();
}

void CustomButton::setExclusions(int exclusions)
{
    m_exclusions = exclusions;
    if (!showFocusRect())
        m_focusMark = false;
    updateLook(true);
}

void CustomButton::setShowFocusRect(bool show)
{
    if (show == showFocusRect())
        return;
    // Only the one bit changes; the other exclusions stay. setExclusions() can take the focus mark
    // away but never gives it back, so a button that already has the focus gets it on the next
    // lines.
    setExclusions(show ? (m_exclusions & ~NoFocusRect) : (m_exclusions | NoFocusRect));
    if (show && hasFocus())
        m_focusMark = true;
    updateLook(true);
}

QSize CustomButton::sizeHint() const
{
    // A caption measuring 150 by 20 asks for 174 by 36 and gets 174 by 61, because neither side
    // goes below the default size.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, caption()) + QSize(24, 16);
    return text.expandedTo(DefaultSize);
}

// The order decides. While the left button is held, only the pointer's place counts, so dragging
// off the button shows it released even if Space is down. The hot look comes last and can be
// excluded.
CustomButton::Look CustomButton::computeLook() const
{
    if (m_leftDown)
        return m_mouseOver ? Look::Pressed : Look::Normal;
    if (m_spaceDown)
        return Look::Pressed;
    if (m_mouseOver && !(m_exclusions & NoHotState))
        return Look::Hot;
    return Look::Normal;
}

// The force argument is for changes the comparison cannot see, such as enabling or a switch of
// application.
void CustomButton::updateLook(bool forceRepaint)
{
    m_look = computeLook();
    if (forceRepaint || m_look != m_paintedLook || m_focusMark != m_paintedFocus)
        update();
}

void CustomButton::clickNow()
{
    updateLook();
    // QAbstractButton::click() emits pressed, released and clicked once.
    click();
}

// Held buttons hold back MouseEnter and MouseLeave, so a stale value here would keep those signals
// from being sent.
void CustomButton::forgetPresses()
{
    m_buttonsHeld = Qt::NoButton;
}

void CustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    const QColor surface = !isEnabled() ? DisabledColour
        : m_look == Look::Pressed       ? PressedColour
        : m_look == Look::Hot           ? HotColour
                                        : NormalColour;
    painter.fillRect(rect(), surface);

    const int w = width();
    const int h = height();
    const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignHCenter;
    // The caption is wrapped to the inner width in a very tall rectangle, which yields its true
    // height. The width is kept at 1 or more for a very narrow button.
    const QRect measured = painter.fontMetrics().boundingRect(
        QRect(0, 0, qMax(1, w - 2 * Inset), 10000), flags, text());
    QRect box(0, 0, measured.width(), measured.height());
    // Centred first, then limited. On a button 61 high, a caption 80 high would start at -9; it is
    // moved to 4 and its bottom cut to 57, so the beginning of the text stays visible.
    box.moveTo((w - box.width()) / 2, (h - box.height()) / 2);
    if (box.top() < Inset)
        box.moveTop(Inset);
    if (box.bottom() > h - Inset)
        box.setBottom(h - Inset);
    if (m_look == Look::Pressed)
        box.translate(1, 1);
    painter.setPen(Qt::black);
    painter.drawText(box, flags, text());

    qDrawWinPanel(&painter, rect(), palette(), m_look == Look::Pressed);

    if (isEnabled() && m_focusMark && !m_inactive) {
        QPen dotted(Qt::black, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // The extra 1 is there because drawRect() with a thin pen covers one pixel more than the
        // rectangle's width and height.
        painter.drawRect(rect().adjusted(Inset, Inset, -Inset - 1, -Inset - 1));
    }
    // updateLook() compares against these, so they are set only here, where the drawing has really
    // happened.
    m_paintedLook = m_look;
    m_paintedFocus = m_focusMark;
}

bool CustomButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        // The access key clicks at once.
        m_spaceDown = false;
        clickNow();
        return true;
    }
    return QAbstractButton::event(event);
}

void CustomButton::mousePressEvent(QMouseEvent *event)
{
    m_buttonsHeld = event->buttons();
    if (event->button() == Qt::LeftButton) {
        m_leftDown = true;
        m_mouseOver = rect().contains(event->position().toPoint());
        if (focusPolicy() & Qt::ClickFocus)
            setFocus(Qt::MouseFocusReason);
    }
    updateLook();
    event->accept();
}

void CustomButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void CustomButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_buttonsHeld = event->buttons();
    // A release counts only when the press began on this button.
    if (event->button() == Qt::LeftButton && m_leftDown) {
        m_mouseOver = rect().contains(event->position().toPoint());
        // Kept in a local and the flag cleared before clickNow(), whose slots may run for long,
        // for example in a modal screen.
        const bool over = m_mouseOver;
        m_leftDown = false;
        if (over)
            clickNow();
    }
    updateLook();
    event->accept();
}

void CustomButton::mouseMoveEvent(QMouseEvent *event)
{
    m_buttonsHeld = event->buttons();
    // While a button is held the pointer stays with this control, so "over" is measured here.
    const bool over = rect().contains(event->position().toPoint());
    // With no button held, a point outside changes nothing here; leaveEvent() handles the
    // departure.
    if (over)
        mouseInside();
    else if (m_buttonsHeld != Qt::NoButton)
        m_mouseOver = false;
    updateLook();
    event->accept();
}

void CustomButton::enterEvent(QEnterEvent *event)
{
    m_buttonsHeld = QGuiApplication::mouseButtons();
    mouseInside();
    updateLook();
    QAbstractButton::enterEvent(event);
}

void CustomButton::leaveEvent(QEvent *event)
{
    // A leave event carries no button state, so the application is asked for it.
    m_buttonsHeld = QGuiApplication::mouseButtons();
    mouseOutside();
    updateLook();
    QAbstractButton::leaveEvent(event);
}

void CustomButton::mouseInside()
{
    // One MouseEnter is sent for each visit. If the pointer arrives with a button or Space held,
    // the signal is withheld, and a later call with both free can still send it.
    if (!m_spaceDown && !m_entered && m_buttonsHeld == Qt::NoButton) {
        m_entered = true;
        emit MouseEnter();
    }
    m_mouseOver = true;
}

void CustomButton::mouseOutside()
{
    // MouseLeave is sent only after a MouseEnter. With a button held, m_entered stays set, so the
    // pointer's return does not send a second MouseEnter.
    if (m_entered && m_buttonsHeld == Qt::NoButton) {
        m_entered = false;
        emit MouseLeave();
    }
    m_mouseOver = false;
}

void CustomButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the numeric pad carries the keypad modifier; without this mask it would fail the
    // test for no modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::NoModifier) {
        clickNow();
        event->accept();
        return;
    }
    // Space with Alt alone is left out, as that combination belongs to the window system; with
    // Ctrl held too, it presses the button.
    if (event->key() == Qt::Key_Space
        && !((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier))) {
        // Repeats are accepted but start no press, so a Space already held when the focus arrives
        // does nothing.
        if (!m_leftDown && !event->isAutoRepeat())
            m_spaceDown = true;
        updateLook();
        event->accept();
        return;
    }
    // Another key pressed while Space is down calls the press off, so releasing Space no longer
    // clicks. Alt does not.
    if (event->key() != Qt::Key_Alt)
        m_spaceDown = false;
    updateLook();
    // Goes past QAbstractButton, whose own handling of Space and the arrow keys would run beside
    // this one.
    QWidget::keyPressEvent(event);
}

void CustomButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        // Read before the flag is cleared. Space does not click while the mouse also holds the
        // button.
        const bool click = m_spaceDown && !m_leftDown;
        m_spaceDown = false;
        if (click)
            clickNow();
        else
            updateLook();
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        m_spaceDown = false;
    updateLook();
    QWidget::keyReleaseEvent(event);
}

void CustomButton::focusInEvent(QFocusEvent *event)
{
    if (showFocusRect())
        m_focusMark = true;
    updateLook();
    QWidget::focusInEvent(event);
}

// The decision to click is taken from the flags first, then all of them are cleared, and only then
// is the click made, since its slots may move the focus again.
void CustomButton::focusOutEvent(QFocusEvent *event)
{
    forgetPresses();
    // Space still held when the focus goes elsewhere completes the press.
    const bool click = m_spaceDown && !m_leftDown;
    m_focusMark = false;
    m_spaceDown = false;
    m_leftDown = false;
    m_inactive = false;
    if (click)
        clickNow();
    updateLook();
    QWidget::focusOutEvent(event);
}

void CustomButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        forgetPresses();
        // A disabled button forgets the whole interaction without a click or a MouseLeave, so a
        // release that arrives later finds no press to complete.
        m_focusMark = m_spaceDown = m_entered = m_mouseOver = m_leftDown = false;
        m_inactive = QGuiApplication::applicationState() != Qt::ApplicationActive;
        updateLook(true);
    } else if (event->type() == QEvent::EnabledChange) {
        updateLook(true);
    }
    QAbstractButton::changeEvent(event);
}

void CustomButton::applicationStateChanged(Qt::ApplicationState state)
{
    if (!isEnabled())
        return;
    forgetPresses();
    if (state == Qt::ApplicationActive) {
        m_inactive = false;
    } else {
        // Switching to another program drops a held press; the release that follows clicks
        // nothing. The focus frame is hidden but m_focusMark is kept, so the frame returns with
        // the program.
        m_inactive = true;
        m_leftDown = false;
        m_spaceDown = false;
        m_mouseOver = false;
    }
    updateLook(true);
}
