// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Clock.h"

// Reads the system's local date and time afresh on each call.
QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}
