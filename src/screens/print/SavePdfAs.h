// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

class ProgramState;
class QWidget;

namespace PrescriptionPrinter {

// Asks where to save prescription n as a PDF file (the desktop, named after its serial number,
// unless the user chooses otherwise) and saves its page there; nothing when the user cancels.
void SavePdfAs(ProgramState &state, int n, QWidget *parent);

} // namespace PrescriptionPrinter
