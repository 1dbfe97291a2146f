// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <functional>

class ProgramState;
class QDialog;
class QHBoxLayout;
class QPlainTextEdit;
class QWidget;
struct PrescriptionRecord;

// What the prescription screen and the lab and scan screens share about changing one
// prescription.
namespace PrescriptionChecks {

// A slot without a patient is free: the next "New Script" would take it over with whatever was
// set on it.
QString NoPatientMessage();
// The lab and scan screens' answer to a save on a frozen prescription.
QString FrozenMessage();

// Stores the screen's boxes into prescription n with store and saves it. A frozen prescription
// or one without a patient is told and left as it is; a failed save is told and the change stays
// in memory to be saved again. True when the record was written.
bool StoreAndSave(QWidget *screen, ProgramState &state, int n,
                  const std::function<void(PrescriptionRecord &)> &store);

// A box of several lines holding at most maxLength characters as stored, a line break counting
// as the two characters CR LF.
void LimitLength(QPlainTextEdit *box, int maxLength);

// The row of the lab and scan screens' "Save" (CustomButton1), which runs save, and "Cancel"
// (CustomButton2), which closes the screen without storing.
QHBoxLayout *SaveAndCancel(QDialog *screen, const std::function<void()> &save);

} // namespace PrescriptionChecks
