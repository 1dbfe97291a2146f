// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/store/SharedFiles.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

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

// What every print raises a smaller value to; the height and the green zone are not printed by.
constexpr float MinPageWidth = 100;
constexpr float MinBlueHeight = 5;
constexpr float MinYellowHeight = 70;

// True for a length a printer sheet can have: a finite number of millimetres from 0 to 1000.
// Anything else (NaN, infinity, 1e30, a negative number) would print a prescription without its
// doctor, diagnosis or drugs.
bool IsPageMillimetres(double value);

// One value of the layout, for the screen, the loader and the data tool alike.
struct PageLayoutField
{
    float PageLayoutValues::*value;
    const char16_t *name; // the field's name, as the data tool reports it
    const char16_t *caption; // the Arabic caption of its box on the page-setup screen
    float minimum; // what replaces an impossible value read from the file
};
// In the file's order: height, width, blue, yellow, green.
extern const PageLayoutField PageLayoutFields[5];

// PI.PCL: records of 238 bytes of which record 1 holds the five values as little-endian singles
// at bytes 0-19, in the order height, width, blue, yellow, green.
inline constexpr QLatin1StringView PageLayoutFileName{"PI.PCL"};
constexpr int PageLayoutRecordLength = 238;
constexpr int PageLayoutValuesLength = 20;

// The values held by the first bytes of record 1; a value the bytes do not reach is 0.
PageLayoutValues DecodePageLayout(QByteArrayView record);

// Reads record 1. A missing file is created empty; values the file lacks are 0. A value that
// IsPageMillimetres refuses is replaced by the field's minimum, and the captions of the fields so
// replaced are added to *replaced, so that start-up can warn the user; the file is left as it is.
IoStatus LoadPageLayout(const QString &path, PageLayoutValues &layout,
                        QStringList *replaced = nullptr,
                        SharedFiles &files = SharedFiles::OnDisk());
// Writes the five values into record 1, keeping its other bytes and the rest of the file as they
// were. The record is written whole, so that a missing or short file ends up with all 238 bytes.
IoStatus SavePageLayout(const QString &path, const PageLayoutValues &layout,
                        SharedFiles &files = SharedFiles::OnDisk());
