// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/print/SavePdfAs.h"

#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/prescription/PrescriptionEdit.h"
#include "screens/print/PrescriptionPrinter.h"

#include <QFileDialog>

namespace PrescriptionPrinter {

// Offers a file name built from the prescription's serial and hands the chosen path to the PDF
// routines, whose result is dropped, so a caller cannot tell a cancel from a failed save.
void SavePdfAs(ProgramState &state, int n, QWidget *parent)
{
    const PrescriptionRecord *record = state.PrescriptionTable.record(n);
    // With no record or an empty serial the number itself is offered, so 12 gives 12.pdf.
    const QString serial = record ? PrescriptionEdit::ImageFolderName(*record) : QString();
    const QString name = serial.isEmpty() ? QString::number(n) : serial;
    // No separator is added before the name, so DesktopFolder has to end with one.
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("حفظ كملف PDF"),
        Kolvo::DesktopFolder() + name + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        SavePrescriptionPdf(state, n, path, parent);
}

// No table number is at hand here, so a record without a serial is offered as archive.pdf; label
// is only passed on to SaveRecordPdf.
void SavePdfAs(ProgramState &state, const PrescriptionRecord &record, const QString &label,
               QWidget *parent)
{
    const QString serial = PrescriptionEdit::ImageFolderName(record);
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("حفظ كملف PDF"),
        Kolvo::DesktopFolder() + (serial.isEmpty() ? QStringLiteral("archive") : serial)
            + QStringLiteral(".pdf"),
        QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        SaveRecordPdf(state, record, label, path, parent);
}

} // namespace PrescriptionPrinter
