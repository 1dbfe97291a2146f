// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QFont>
#include <QPrinterInfo>
#include <QString>

class PrintMeasure;
struct PrescriptionRecord;
struct PrintPlan;
class ProgramState;
class QPaintDevice;
class QWidget;

namespace PrescriptionPrinter {

// The printed page's font at a size in points.
QFont PrintFont(double size);

// Measures text in that font as the plan needs it, in millimetres.
const PrintMeasure &PaperMeasure();

// Draws the plan as one page of the device: the one routine behind the printer, the PDF file and
// the tests. False when the device cannot start the page.
bool Render(const PrintPlan &plan, QPaintDevice &device);

// Prints prescription n on the printer (the system's default one unless a test gives another),
// one page, no dialog. When the prescription cannot be printed (no such record, its doctor not
// found, no printer, a printer that fails) the user is told that nothing was printed; in the first
// three cases no page is started. Returns whether the page went to the printer.
bool PrintPrescription(ProgramState &state, int n, QWidget *parent,
                       const QPrinterInfo &printer = QPrinterInfo::defaultPrinter());

// The same page as a PDF file at path, sized as the clinic's sheet.
bool SavePrescriptionPdf(ProgramState &state, int n, const QString &path, QWidget *parent);

// The same for a prescription held outside the table (an archived one), named in messages and in
// the print job by label.
bool PrintRecord(ProgramState &state, const PrescriptionRecord &record, const QString &label,
                 QWidget *parent, const QPrinterInfo &printer = QPrinterInfo::defaultPrinter());
bool SaveRecordPdf(ProgramState &state, const PrescriptionRecord &record, const QString &label,
                   const QString &path, QWidget *parent);

} // namespace PrescriptionPrinter
