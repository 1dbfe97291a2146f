// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QString>

// The clinic's sheet in millimetres: its size and the heights of its three zones, the blue header
// at the top, the yellow drug zone in the middle and the green footer at the bottom.
struct PageLayoutValues
{
    float PageHeight = 0;
    float PageWidth = 0;
    float BlueHeight = 0;
    float YellowHeight = 0;
    float GreenHeight = 0;
};

// PI.PCL: records of 238 bytes of which record 1 holds the five values as little-endian singles
// at bytes 0-19, in the order height, width, blue, yellow, green. A missing file is created
// empty; values the file lacks are 0.
constexpr int PageLayoutRecordLength = 238;
IoStatus LoadPageLayout(const QString &path, PageLayoutValues &layout);
// Writes bytes 0-19 of record 1, keeping the rest of the file as it was.
IoStatus SavePageLayout(const QString &path, const PageLayoutValues &layout);
