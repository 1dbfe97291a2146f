// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/print/DefaultPrinter.h"

#include "screens/common/MessageBox.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace Kolvo {

// Checks that there is a printer, opens a high-resolution device on it and hands that to the
// caller's render, which does all the drawing. Either failure shows one message on parent and
// returns false.
bool PrintOnPrinter(const QPrinterInfo &printer, const QString &documentName, QWidget *parent,
                    const std::function<bool(QPagedPaintDevice &)> &render)
{
    if (printer.isNull()) {
        MessageBox::show(parent,
                         QStringLiteral("لم تتم الطباعة: لا توجد طابعة افتراضية معرفة على هذا "
                                        "الجهاز."),
                         MessageBox::Icon::Error);
        return false;
    }
    QPrinter device(printer, QPrinter::HighResolution);
    // The name is set before render starts painting, since the job takes it when it begins.
    device.setDocName(documentName);
    // The state is read after render, so a printer error counts even when the drawing itself
    // reported success.
    if (!render(device) || device.printerState() == QPrinter::Error) {
        MessageBox::show(parent,
                         QStringLiteral("لم تتم الطباعة: تعذر الارسال الى الطابعة %1.")
                             .arg(printer.printerName()),
                         MessageBox::Icon::Error);
        return false;
    }
    return true;
}

} // namespace Kolvo
