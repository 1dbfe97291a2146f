// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QStringView>

class QAbstractItemModel;
class QStringListModel;

namespace Kolvo {

// True when a row of the list's first column equals the text as a whole, letter case ignored.
bool ListContains(const QAbstractItemModel &list, QStringView text);
// Appends the text as the last row unless ListContains finds it; true when it was appended.
bool AddIfMissing(QStringListModel &list, QStringView text);

} // namespace Kolvo
