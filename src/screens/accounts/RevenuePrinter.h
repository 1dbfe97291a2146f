// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/accounts/Accounts.h"

#include <QPrinterInfo>
#include <functional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QWidget;

// The accounts list on paper: a heading naming the range and the clinic filter, the lines under
// column captions, as many pages as they need, each numbered "page n of m", and the total at the
// end.
namespace RevenuePrinter {

// The number of pages the listing takes on the device.
int PageCount(const Accounts::Listing &listing, const QPaintDevice &device);

// Draws the pages with the painter, calling newPage between them; false when a page cannot be
// started.
bool Draw(const Accounts::Listing &listing, QPainter &painter,
          const std::function<bool()> &newPage);

// Draws the pages on the device; false when it cannot start.
bool Render(const Accounts::Listing &listing, QPagedPaintDevice &device);

// What the user is asked before anything is sent: the number of pages and the printer.
QString PrintQuestion(int pages, const QString &printerName);

// Prints on the printer (the system's default one unless a test gives another) once the user has
// agreed to the number of pages; the user is told when nothing could be printed. Returns whether
// it was sent.
bool Print(const Accounts::Listing &listing, QWidget *parent,
           const QPrinterInfo &printer = QPrinterInfo::defaultPrinter());

} // namespace RevenuePrinter
