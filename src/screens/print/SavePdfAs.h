// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

class ProgramState;
class QString;
struct PrescriptionRecord;
class QWidget;

namespace PrescriptionPrinter {

// Asks where to save prescription n as a PDF file (the desktop, named after its serial number,
// unless the user chooses otherwise) and saves its page there; nothing when the user cancels.
void SavePdfAs(ProgramState &state, int n, QWidget *parent);
// The same for a prescription held outside the table (an archived one).
void SavePdfAs(ProgramState &state, const PrescriptionRecord &record, const QString &label,
               QWidget *parent);

} // namespace PrescriptionPrinter
