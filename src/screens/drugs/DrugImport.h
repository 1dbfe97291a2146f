// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Files.h"

#include <QString>

class ProgramState;
class QWidget;

// Rebuilds the catalogue from the drug-index database DEB.Dll on the desktop (or a file the user
// picks when it is not there): asks first, with the number of drugs it replaces, keeps a copy of
// the old catalogue and replaces the file in one step. True when the catalogue was replaced.
bool ImportDrugEye(ProgramState &state, QWidget *parent,
                   const QString &desktopFolder = Kolvo::DesktopFolder());

// Updates prices, or adds new drugs, from a spreadsheet saved as CSV that the user picks. True
// when the catalogue was replaced.
bool ImportDrugsFromCsv(ProgramState &state, QWidget *parent);

// Adds to the catalogue the products of the list shipped with the program that it does not hold,
// medicines first (StarterCatalogue), after asking. The products that do not fit are written to a
// table in the program folder, which the summary names. True when the catalogue changed.
bool FillFromStarterList(ProgramState &state, QWidget *parent);
// Sets the prices of the drugs that the shipped list names, after asking. True when the
// catalogue changed.
bool UpdatePricesFromStarterList(ProgramState &state, QWidget *parent);
