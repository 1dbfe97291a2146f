// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QLabel>

// A label that answers a click ("Cancel", "x", "OK" drawn as plain text). It presents itself to
// assistive technology as a push button.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(const QString &text = {}, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
