// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

// Qt's own texts (the file dialogs, the message boxes' buttons, the text boxes' menu) in Arabic,
// from Qt's Arabic translation: Debian's qt6-translations-l10n on Linux, the "translations"
// folder of a Qt installation or of the program folder on Windows. Without one, those texts stay
// in English and everything else works as before.
namespace Kolvo {

// Loads the translation once for the application; the file it loaded, empty when none was found.
QString InstallArabicQtTexts();

} // namespace Kolvo
