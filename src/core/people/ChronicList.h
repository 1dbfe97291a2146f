// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringView>

// A chronic list is one text of items, each framed by single spaces, separated by runs of spaces.
namespace ChronicList {

// " name " for a name that cleans to something; empty otherwise (nothing to change).
QString Item(QStringView name);
// Every occurrence of the item deleted (exact, letter case significant).
QString Remove(QStringView list, QStringView item);
// The item moved to (or put at) the end, after five spaces: never listed twice.
QString Add(QStringView list, QStringView item);

} // namespace ChronicList
