// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugRecord.h"

#include <QString>

class ProgramState;
class QWidget;

// The last step of every change to the whole catalogue (an import, a price update, a fill from
// the shipped list), for every screen that makes one.
//
// Makes next (a changed copy of the catalogue) the catalogue: keeps a dated copy of the old file,
// writes the new one in one step and tells the user the outcome, adding doneText on success.
// True when the catalogue was replaced.
bool CommitCatalogue(ProgramState &state, QWidget *parent, DrugStore &&next,
                     const QString &doneText);
