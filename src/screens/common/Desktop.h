// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

namespace Kolvo {

// Opens the folder in the desktop's file browser. The path goes to the desktop service as a file
// URL, never through a shell command line, so no character in it can run anything.
bool OpenInExplorer(const QString &folder);

void SetClipboardText(const QString &text);

} // namespace Kolvo
