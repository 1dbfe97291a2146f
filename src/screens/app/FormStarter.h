// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QWidget>

// The splash screen shown while the stores load.
class FormStarter : public QWidget
{
    Q_OBJECT
public:
    explicit FormStarter(const QString &programName, QWidget *parent = nullptr);
};
