// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

class QWidget;

namespace Kolvo {

// Opens a folder of images and files (of a patient or a prescription) in the desktop's file
// browser. A missing folder is created first with a Help.txt that says what it is for; an
// existing one is opened as it is. A folder that cannot be made is reported, not opened; one the
// desktop cannot open is named in a message, so that the user can open it by hand.
void OpenHelpFolder(const QString &folder, QWidget *parent);

} // namespace Kolvo
