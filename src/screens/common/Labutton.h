// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QTimer>

class QLabel;

// The flat coloured button of most screens: a coloured surface with one centred caption. The
// caption turns white while the mouse moves over it and dark grey again at most 200 ms after the
// mouse stops; the surface turns red while a mouse button is held. Tab reaches it (a frame shows
// the focus) and Enter or Space presses it; a click leaves the focus where it was. A disabled
// Labutton shows nothing and raises nothing. Being a Qt button, it presents itself to assistive
// technology as a push button named by its caption.
class Labutton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(double ButtonFontSize READ buttonFontSize WRITE setButtonFontSize)
    Q_PROPERTY(QColor BColor READ bColor WRITE setBColor)

public:
    static const QColor DefaultColour;
    static const QColor CaptionColour;
    static const QColor HoverCaptionColour;
    static const QColor PressedColour;

    explicit Labutton(const QString &caption = QStringLiteral("Labutton"),
                      QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);
    double buttonFontSize() const;
    void setButtonFontSize(double points);
    QColor bColor() const { return m_colour; }
    void setBColor(const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void setCaptionColour(const QColor &colour);
    void placeCaption();

    QLabel *m_caption;
    QTimer m_hoverTimer;
    QColor m_colour = DefaultColour;
    // The surface colour while a mouse button is held; invalid otherwise.
    QColor m_held;
};
