// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

class QWidget;

namespace FirstRun {

// On a packaged copy's first start: offers to use the program folder of an older installation
// instead of the new, empty one. Returns the program folder to use.
QString ChooseProgramFolder(const QString &newFolder, QWidget *parent = nullptr);

} // namespace FirstRun
