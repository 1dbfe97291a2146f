// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

// The keyboard layout of the program's input. Windows keeps one layout per application, and these
// switch it ("00000401" Arabic, "00000409" English, United States). Other desktops choose the
// layout for the whole session and offer no per-application switch, so there these do nothing
// and the user keeps the layout chosen on the desktop.
namespace Kolvo {

void SwitchKeyboardArabic();
void SwitchKeyboardEnglish();

} // namespace Kolvo
