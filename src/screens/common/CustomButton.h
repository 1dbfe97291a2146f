// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QAbstractButton>

// The owner-drawn push button: one of four surface colours by state (normal, hot under the mouse,
// pressed, disabled), a raised or sunken edge, a centred word-wrapped caption whose access key is
// underlined, and a dotted focus rectangle while the program is in the foreground. Being a Qt
// button, it presents itself to assistive technology as a push button named by its caption.
class CustomButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Exclusions READ exclusions WRITE setExclusions)
    Q_PROPERTY(bool ShowFocusRect READ showFocusRect WRITE setShowFocusRect)

public:
    // Option bits of Exclusions.
    static constexpr int NoFocusRect = 4;
    static constexpr int NoHotState = 128;

    static const QColor NormalColour;
    static const QColor HotColour;
    static const QColor PressedColour;
    static const QColor DisabledColour;

    explicit CustomButton(const QString &caption = {}, QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    int exclusions() const { return m_exclusions; }
    void setExclusions(int exclusions);
    bool showFocusRect() const { return !(m_exclusions & NoFocusRect); }
    void setShowFocusRect(bool show);

    // The character after the last single ampersand ("&&" stands for one shown ampersand and an
    // ampersand at the end marks nothing); a null QChar when the caption has none.
    static QChar accessKeyOf(QStringView caption);

    QSize sizeHint() const override;

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Look { Normal, Pressed, Hot };

    void mouseInside();
    void mouseOutside();
    void applicationStateChanged(Qt::ApplicationState state);
    void forgetPresses();
    // Recomputes the look from the flags and repaints when it or the focus mark changed.
    void updateLook(bool forceRepaint = false);
    void clickNow();
    Look computeLook() const;

    int m_exclusions = 0;
    Look m_look = Look::Normal;
    bool m_focusMark = false;
    bool m_spaceDown = false;
    bool m_entered = false;
    bool m_inactive = false;
    bool m_mouseOver = false;
    bool m_leftDown = false;
    Qt::MouseButtons m_buttonsHeld;
    // What the last paint showed, so that only a change repaints.
    Look m_paintedLook = Look::Normal;
    bool m_paintedFocus = false;
};
