// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/accounts/Accounts.h"

#include <QPrinterInfo>

class QPagedPaintDevice;
class QWidget;

// The accounts list on paper: a heading with the range, the lines under column captions, as many
// pages as they need, and the total at the end.
namespace RevenuePrinter {

// Draws the pages on the device; false when it cannot start.
bool Render(const Accounts::Listing &listing, QDate from, QDate to, QPagedPaintDevice &device);

// Prints on the printer (the system's default one unless a test gives another), without a
// dialog; the user is told when nothing could be printed. Returns whether it was sent.
bool Print(const Accounts::Listing &listing, QDate from, QDate to, QWidget *parent,
           const QPrinterInfo &printer = QPrinterInfo::defaultPrinter());

} // namespace RevenuePrinter
