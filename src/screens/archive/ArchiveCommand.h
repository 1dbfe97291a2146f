// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

class ProgramState;
class QWidget;

namespace Kolvo {

// Moves the older prescriptions out of the prescription file into an archive file, after asking up
// to which day and after a complete backup. True when prescriptions were archived.
bool ArchivePrescriptions(ProgramState &state, QWidget *parent);

} // namespace Kolvo
