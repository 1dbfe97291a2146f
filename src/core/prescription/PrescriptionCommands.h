// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"
#include "core/prescription/LabEntries.h"
#include "core/store/PrescriptionRecord.h"
#include "core/store/SharedFiles.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What one command on a prescription came to. A refusal changed nothing in memory or on disk; a
// failed save is told with the file and the reason, and what the command changed in memory stays
// there to be saved by the next command unless the command says otherwise.
struct CommandResult
{
    enum class Outcome {
        Done,
        // The rules forbid the change; `reason` says why (empty: nothing is said).
        Refused,
        // Changed in memory, not on disk (`status`).
        SaveFailed,
        // A file the command needed could not be read (`status`, told under `reason`); nothing
        // changed.
        ReadFailed,
    };
    // How a refusal is shown.
    enum class Tone { Plain, Information, Error };

    Outcome outcome = Outcome::Done;
    Tone tone = Tone::Plain;
    QString reason;
    IoStatus status;

    static CommandResult done() { return {}; }
    static CommandResult silent() { return {Outcome::Refused, Tone::Plain, {}, {}}; }
    static CommandResult refused(Tone tone, const QString &reason)
    {
        return {Outcome::Refused, tone, reason, {}};
    }
    // Done when the save worked, SaveFailed with its status otherwise.
    static CommandResult saved(const IoStatus &status)
    {
        return status ? done() : CommandResult{Outcome::SaveFailed, Tone::Error, {}, status};
    }
    static CommandResult readFailed(const QString &heading, const IoStatus &status)
    {
        return {Outcome::ReadFailed, Tone::Error, heading, status};
    }

    bool isDone() const { return outcome == Outcome::Done; }
};

// The changes the prescription screen and the lab and scan screens make to prescription n of the
// table (1 to 5000). Each checks its rules first and then changes the record and saves it through
// SavePrescription. The Check functions are the same rules on their own, so that a screen can
// refuse before it asks the user anything; the command checks them again.
namespace PrescriptionCommands {

// Where prescription n stands for a change. The screens word the same standing differently (see
// each command), but they decide it here only.
enum class Standing { NoRecord, Frozen, NoPatient, Changeable };
Standing StandingOf(const PrescriptionStore &table, int n);

// A slot without a patient is free: the next "New Script" would take it over with whatever was
// set on it.
QString NoPatientMessage();
// The lab and scan screens' answer to a save on a frozen prescription.
QString FrozenMessage();

// The header commands (doctor, case, payment, insurance), the quantity, the dose, the removal of
// a line, the freezing and the template: a missing or frozen prescription is refused without a
// word, one without a patient with NoPatientMessage.
CommandResult CheckChangeable(const PrescriptionStore &table, int n);
// Whether prescription n has a patient (the lab and scan screens open only then); a missing
// record is refused without a word.
CommandResult CheckHasPatient(const PrescriptionStore &table, int n);

// New prescription: the file has a free record.
CommandResult CheckFreePrescription(const PrescriptionStore &table);
// The patient picker's answer (the patient's mobile): a patient without one gets no prescription.
CommandResult CheckPatient(const QString &patientMobile);
// The doctor picker's answer (the doctor's mobile): a doctor without a usable one writes none.
CommandResult CheckDoctor(const QString &doctorMobile);
// Starts the lowest free prescription for the patient and doctor at that moment and saves it;
// `created` gets its number, also when the save failed (the new prescription stays in memory).
CommandResult NewPrescription(PrescriptionStore &table, const QString &patientMobile,
                              const QString &doctorMobile, const QDateTime &now, int *created);

CommandResult SetDoctor(PrescriptionStore &table, int n, const QString &doctorMobile);
// A case that is empty once cleaned changes nothing.
CommandResult SetClinicalCase(PrescriptionStore &table, int n, const QString &chosen);

// The fee as typed: none (0, or not a number) changes nothing, and one a single cannot hold is
// refused.
CommandResult CheckFee(const QString &typedFee);
// The fee and the amount paid are one answer: both are stored or neither.
CommandResult SetPayment(PrescriptionStore &table, int n, const QString &typedFee,
                         const QString &typedPaid);

// The insurance company's mobile as typed: nothing typed changes nothing; a number the field
// cannot keep whole or that is no mobile number is refused with the reason.
CommandResult SetInsurance(PrescriptionStore &table, int n, const QString &typed);

// Adding a drug: a missing or frozen prescription is refused without a word, one without a patient
// with "choose a patient first", a prescription with ten lines with its own message.
CommandResult CheckCanAddDrug(const PrescriptionStore &table, int n);
// Links drugs d and a of the catalogue as each other's alternative and saves both; the link stays
// in memory when a save fails.
CommandResult LinkAlternatives(DrugStore &drugs, int d, int a);
// Puts drug d with the dose into the first free line, quantity 1. A drug the catalogue does not
// hold and a dose that is empty once cleaned change nothing.
CommandResult AddDrug(PrescriptionStore &table, const DrugStore &drugs, int n, int d,
                      const QString &dose);

constexpr double MaxQuantity = 50000;
// Line (1 to 10) of a changeable prescription holding a drug number.
CommandResult CheckCanSetQuantity(const PrescriptionStore &table, int n, int line);
// The quantity as typed; anything but a number above 0 and at most MaxQuantity changes nothing.
CommandResult SetQuantity(PrescriptionStore &table, int n, int line, const QString &typed);

// Line (1 to 10) of a changeable prescription whose drug the catalogue names.
CommandResult CheckCanSetDose(const PrescriptionStore &table, const DrugStore &drugs, int n,
                              int line);
// A dose that is empty once cleaned changes nothing; otherwise it is stored as typed.
CommandResult SetDose(PrescriptionStore &table, const DrugStore &drugs, int n, int line,
                      const QString &dose);

// Line (1 to 10) of a changeable prescription holding a drug.
CommandResult CheckCanDeleteLine(const PrescriptionStore &table, int n, int line);
// Removes the line and moves the later ones up (DeleteDrugLine).
CommandResult DeleteLine(PrescriptionStore &table, int n, int line);

// Freezes a changeable prescription that has at least one drug line. A failed save leaves it
// unfrozen in memory too: frozen there, every later save would be skipped as if it had worked.
CommandResult Freeze(PrescriptionStore &table, int n);

// The lab and scan screens: a missing record is refused without a word, a frozen prescription
// with FrozenMessage, one without a patient with NoPatientMessage.
CommandResult CheckCanStoreLabs(const PrescriptionStore &table, int n);
CommandResult StoreLabs(PrescriptionStore &table, int n, const LabEntries::LabForm &typed);
CommandResult StoreScan(PrescriptionStore &table, int n, const QString &request,
                        const QString &results);

// Puts the template file's case and lines into the prescription (Templates::Load) and saves it.
// An empty name changes nothing; a template that cannot be read is ReadFailed.
CommandResult LoadTemplate(PrescriptionStore &table, PrescriptionRecord &TemplateBuffer, int n,
                           const QString &folder, const QString &fileName,
                           SharedFiles &files = SharedFiles::OnDisk());

} // namespace PrescriptionCommands
