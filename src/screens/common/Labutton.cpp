// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/Labutton.h"

#include "screens/common/WidgetHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// A flat coloured button whose caption is a child label laid over it. The control paints its
// background and focus frame, while the label paints the text in the colour setCaptionColour()
// puts in its palette. Changes of caption, font size or control size end in placeCaption(), which
// centres the label again. Mouse clicks come from QAbstractButton's press and release handling;
// keys click at once in keyPressEvent().
const QColor Labutton::DefaultColour(33, 203, 252);
const QColor Labutton::CaptionColour(64, 64, 64);
const QColor Labutton::HoverCaptionColour(255, 255, 255);
const QColor Labutton::PressedColour(255, 0, 0);

namespace {
// 3195 by 945 twips at 15 twips a pixel.
constexpr QSize DefaultSize(213, 63);

// The caption keeps its colour when the control is disabled, where a plain label would grey out.
class CaptionLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The painter starts in the program's direction; a caption follows its own widget's.
        painter.setLayoutDirection(layoutDirection());
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        // Without Qt::TextShowMnemonic among the flags, an ampersand is drawn as it stands.
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
    }
};
} // namespace

Labutton::Labutton(const QString &caption, QWidget *parent)
    : QAbstractButton(parent)
    , m_caption(new CaptionLabel(this))
{
    m_caption->setObjectName(QStringLiteral("LLLCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    // The caption passes every mouse event to the control.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSizeF(12);
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    setCaptionColour(CaptionColour);

    // Reached by Tab, not taken by a click: the mouse leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events arrive only while a button is held, and hovering would not
    // colour the caption.
    setMouseTracking(true);
    m_hoverTimer.setInterval(200);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
        setCaptionColour(CaptionColour);
        // The timer repeats by default; stopping it makes each start count once.
        m_hoverTimer.stop();
    });
    setCaption(caption);
}

QString Labutton::caption() const
{
    return m_caption->text();
}

void Labutton::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // QAbstractButton::setText() makes a shortcut from an ampersand, so the shortcut has to be
    // cleared after this call.
    setText(caption);
    // A Labutton has no access key: no ampersand in a caption marks one.
    setShortcut(QKeySequence());
    setAccessibleName(caption);
    placeCaption();
}

double Labutton::buttonFontSize() const
{
    return m_caption->font().pointSizeF();
}

void Labutton::setButtonFontSize(double points)
{
    QFont captionFont = m_caption->font();
    captionFont.setPointSizeF(points);
    m_caption->setFont(captionFont);
    placeCaption();
}

void Labutton::setBColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize Labutton::sizeHint() const
{
    // Adds a margin to the caption's size but never goes below the default: a caption of 240 by 40
    // gives 256 by 63.
    return (m_caption->sizeHint() + QSize(16, 12)).expandedTo(DefaultSize);
}

void Labutton::setCaptionColour(const QColor &colour)
{
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_caption->setPalette(palette);
}

// The label spans the full width and is centred by height: a caption 21 high in a control 63 high
// starts at 21. heightForWidth() may give no usable height, and then the size hint serves; the
// result is capped at the control's height.
void Labutton::placeCaption()
{
    const int height
        = qMin(m_caption->heightForWidth(width()) > 0 ? m_caption->heightForWidth(width())
                                                      : m_caption->sizeHint().height(),
               this->height());
    m_caption->setGeometry(0, (this->height() - height) / 2, width(), height);
}

void Labutton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_held.isValid() ? PressedColour : m_colour);
    Kolvo::DrawFocusFrame(painter, this);
}

void Labutton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeCaption();
}

void Labutton::mousePressEvent(QMouseEvent *event)
{
    // A valid m_held marks the button as down; paintEvent() tests only its validity and fills with
    // PressedColour.
    m_held = m_colour;
    update();
    QAbstractButton::mousePressEvent(event);
}

void Labutton::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the base handler, which may emit clicked(): a slot that opens a dialog then
    // does not leave the button marked as pressed.
    m_held = QColor();
    update();
    QAbstractButton::mouseReleaseEvent(event);
}

void Labutton::mouseMoveEvent(QMouseEvent *event)
{
    // While a button is held, moves outside the control arrive too, and those must not light the
    // caption.
    if (rect().contains(event->position().toPoint())) {
        setCaptionColour(HoverCaptionColour);
        // Later moves do not restart a running timer, so the caption turns back 200 ms after the
        // first move even with the mouse still over it, and the next move lights it again.
        if (!m_hoverTimer.isActive())
            m_hoverTimer.start();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void Labutton::keyPressEvent(QKeyEvent *event)
{
    // Clicks on the press, once per hold. Other keys and repeats go to QWidget, past
    // QAbstractButton's own key handling.
    if (Kolvo::IsPressKey(event) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Labutton::keyReleaseEvent(QKeyEvent *event)
{
    // The press has already clicked, so its release is swallowed here.
    if (Kolvo::IsPressKey(event))
        return;
    QWidget::keyReleaseEvent(event);
}
