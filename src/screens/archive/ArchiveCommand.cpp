// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/archive/ArchiveCommand.h"

namespace Kolvo {

bool ArchivePrescriptions(ProgramState &, QWidget *)
{
    return false;
}

} // namespace Kolvo
