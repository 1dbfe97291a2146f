// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/Keyboard.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Kolvo {
namespace {
// Loads and activates the Windows keyboard layout named by an identifier string, which each public
// function supplies; a layout that fails to load is not activated.
void activateLayout([[maybe_unused]] const wchar_t *layout)
{
#ifdef Q_OS_WIN
    if (HKL handle = LoadKeyboardLayoutW(layout, KLF_ACTIVATE))
        ActivateKeyboardLayout(handle, 0);
#endif
}
} // namespace

void SwitchKeyboardArabic()
{
    activateLayout(L"00000401");
}

void SwitchKeyboardEnglish()
{
    activateLayout(L"00000409");
}

} // namespace Kolvo
