// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPlainTextEdit;
class QWidget;
struct CommandResult;

// What the prescription screen and the lab and scan screens share about changing one
// prescription.
namespace PrescriptionChecks {

// Tells the user what a prescription command came to: its refusal (when it has words), its failed
// save (what it changed stays in memory unless the command says otherwise) or its failed read.
// True when the command was done.
bool Tell(QWidget *screen, const CommandResult &result);

// A box of several lines holding at most maxLength characters as stored, a line break counting
// as the two characters CR LF.
void LimitLength(QPlainTextEdit *box, int maxLength);

// The row of the lab and scan screens' "Save" (CustomButton1), which runs save, and "Cancel"
// (CustomButton2), which closes the screen without storing.
QHBoxLayout *SaveAndCancel(QDialog *screen, const std::function<void()> &save);

} // namespace PrescriptionChecks
