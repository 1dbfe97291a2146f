// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

namespace Kolvo {

// The hourglass over every window of the program while a long task runs.
void ShowHourglass();
// Back to the arrow, however many times the hourglass was asked for.
void ShowArrow();

} // namespace Kolvo
