// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>
#include <optional>

namespace Kolvo {

// Shows a modal screen and hands back the answer it left in `answer`, or nothing when the screen
// was closed without a choice (Escape, its close button, "Cancel"). The program-wide answer
// values outlive their screens, so reading one after a cancel would hand back an earlier
// screen's answer; a screen accepts only when the user chose.
template <typename T> std::optional<T> ExecForAnswer(QDialog &screen, const T &answer)
{
    if (screen.exec() != QDialog::Accepted)
        return std::nullopt;
    return answer;
}

} // namespace Kolvo
