// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/prescription/LabCaptions.h"
#include "core/store/PrescriptionRecord.h"

#include <QString>
#include <array>
#include <optional>

// What the lab and scan screens show of a prescription and store into it.
namespace LabEntries {

// A stored value as its box shows it: 37.5, 120, 5.6; no exponent below ten million million.
QString ValueText(float value);
// The number typed in a box: the whole text must be one ("12/8" is none), a comma may stand for
// the decimal point ("37,5"); nothing for an empty box or a value a single cannot hold.
std::optional<float> ParseValue(QStringView typed);

// A stored text as its box shows it: cleaned, each CR LF a line break.
QString BoxText(QStringView stored);

// A stored text on one line, each line break a space: how a request prints.
QString OneLine(QStringView stored);

// What the user typed on the lab screen.
struct LabForm
{
    QString request;
    QString results;
    std::array<QString, LabCaptions::Count> values;
};

// The lab screen's boxes for the prescription: the value of a field whose caption is empty shows
// nothing.
LabForm ShowLabs(const PrescriptionRecord &prescription, const QStringList &captions);

// Stores the typed lab texts (cleaned, line breaks as CR LF, cut to 150 characters) and every
// value typed as a number; a box that holds no number, or shows the stored value unchanged,
// keeps the stored bytes. False, and nothing changed, when the prescription is frozen.
bool StoreLabs(PrescriptionRecord &prescription, const LabForm &typed);
// The same for the scan request and results.
bool StoreScan(PrescriptionRecord &prescription, QStringView request, QStringView results);

} // namespace LabEntries
