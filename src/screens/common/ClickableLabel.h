// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QLabel>

// A label that answers a click ("Cancel", "x", "OK" drawn as plain text). Tab reaches it (a frame
// shows the focus) and Enter or Space presses it; a click leaves the focus where it was. It
// presents itself to assistive technology as a push button that can be pressed.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(const QString &text = {}, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
