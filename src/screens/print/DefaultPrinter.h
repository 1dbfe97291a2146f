// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinterInfo;
class QWidget;

namespace Kolvo {

// Prints a document on the printer (the system's default printer for the program), telling the
// user when there is none or when the job cannot be sent. True when the job went to the printer.
bool PrintOnPrinter(const QPrinterInfo &printer, const QString &documentName, QWidget *parent,
                    const std::function<bool(QPagedPaintDevice &)> &render);

} // namespace Kolvo
