// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/prescription/PrescriptionCommands.h"

#include "core/common/Numbers.h"
#include "core/common/Text.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/PersonRules.h"
#include "core/prescription/PrescriptionEdit.h"
#include "core/prescription/Templates.h"
#include "core/store/ModPresc.h"

namespace PrescriptionCommands {
namespace {

using Tone = CommandResult::Tone;

// Applies the user's changes to one prescription in the table and reports how each ended. A
// command first runs its checks and returns the first one that is not done; only then does it
// touch the record and have it saved. StandingOf sorts a prescription into one of four standings,
// and the checks built on it choose the wording, or silence, for each. The checks also guard the
// table and line indexes used after them, so they must stay in front. A failed save comes back as
// SaveFailed and generally leaves the change in the table.
const QString TooLargeMessage = QStringLiteral(
    "هذا الرقم أكبر من أن يحفظ في الروشتة، ولم يتغير شيء. اكتب المبلغ بالأرقام كما هو.");

// Lines count from 1, and FirstFreeLine uses 0 for "none", so 0 is no line. Callers test this
// before they index the record's line fields.
bool isLine(int line)
{
    return line >= 1 && line <= DrugLines;
}

// Saves prescription n after a change; a failure keeps the change in memory for the next save.
CommandResult save(const PrescriptionStore &table, int n)
{
    return CommandResult::saved(SavePrescription(table, n));
}

} // namespace

Standing StandingOf(const PrescriptionStore &table, int n)
{
    // The null test must come first, as the others read the record. Frozen is tested before free,
    // so a frozen record without a patient counts as Frozen and gets the answer for that standing.
    const PrescriptionRecord *record = table.record(n);
    if (!record)
        return Standing::NoRecord;
    if (record->isFrozen())
        return Standing::Frozen;
    if (record->isFree())
        return Standing::NoPatient;
    return Standing::Changeable;
}

QString NoPatientMessage()
{
    return QStringLiteral("هذه الروشتة بلا مريض: ابدأ روشتة جديدة أولا بالضغط على New Script "
                          "واختيار المريض والطبيب.");
}

QString FrozenMessage()
{
    return QStringLiteral("this prescription is freeaed before");
}

CommandResult CheckChangeable(const PrescriptionStore &table, int n)
{
    switch (StandingOf(table, n)) {
    case Standing::NoRecord:
    case Standing::Frozen:
        // Silent is still a refusal: isDone() is false and the command stops, but the empty reason
        // gives the screen nothing to say.
        return CommandResult::silent();
    case Standing::NoPatient:
        return CommandResult::refused(Tone::Information, NoPatientMessage());
    case Standing::Changeable:
        break;
    }
    return CommandResult::done();
}

CommandResult CheckHasPatient(const PrescriptionStore &table, int n)
{
    switch (StandingOf(table, n)) {
    case Standing::NoRecord:
        return CommandResult::silent();
    case Standing::NoPatient:
        return CommandResult::refused(Tone::Information, NoPatientMessage());
    // Frozen passes here, unlike in CheckChangeable, because this check asks only for a patient
    // and not for permission to change anything.
    case Standing::Frozen:
    case Standing::Changeable:
        break;
    }
    return CommandResult::done();
}

CommandResult CheckFreePrescription(const PrescriptionStore &table)
{
    // Prescription numbers start at 1, so 0 can stand for "no free record".
    if (FirstFreePrescription(table) != 0)
        return CommandResult::done();
    return CommandResult::refused(Tone::Error,
                                  QStringLiteral("ملف الروشتات ممتلئ: كل السجلات الخمسة آلاف "
                                                 "مستخدمة، ولا يمكن إنشاء روشتة جديدة."));
}

CommandResult CheckPatient(const QString &patientMobile)
{
    if (!Kolvo::CleanText(patientMobile).isEmpty())
        return CommandResult::done();
    return CommandResult::refused(
        Tone::Error,
        QStringLiteral("المريض المختار ليس له رقم موبايل، فلا تُكتب له روشتة.\n"
                       "اكتب رقم موبايله في شاشة بيانات المريض أولا."));
}

CommandResult CheckDoctor(const QString &doctorMobile)
{
    // The number is tested and not just the presence of text, so a mobile of "0" is refused
    // although the field is not empty.
    if (Kolvo::Val(doctorMobile) >= 1)
        return CommandResult::done();
    return CommandResult::refused(
        Tone::Error,
        QStringLiteral("الطبيب المختار ليس له رقم موبايل صالح، فلا تُكتب به روشتة.\n"
                       "صحح رقم موبايله في شاشة بيانات الطبيب أولا."));
}

CommandResult NewPrescription(PrescriptionStore &table, const QString &patientMobile,
                              const QString &doctorMobile, const QDateTime &now, int *created)
{
    // All three checks run before the loop starts, and their order decides which refusal is told
    // when several apply: patient, then doctor, then a full file.
    for (const CommandResult &check :
         {CheckPatient(patientMobile), CheckDoctor(doctorMobile), CheckFreePrescription(table)}) {
        if (!check.isDone())
            return check;
    }
    // On a server another PC may take the same free record at the same moment; only one save of
    // it succeeds, the other finds that PC's prescription in the slot and takes the next one.
    constexpr int Attempts = 50;
    for (int attempt = 1;; ++attempt) {
        // The search is repeated on each attempt, since after a lost race the slot holds the other
        // PC's prescription and is no longer free.
        const int n = FirstFreePrescription(table);
        // The slots can also run out during the retries; asking the check again returns the same
        // "file is full" refusal as before the loop.
        if (n == 0)
            return CheckFreePrescription(table);
        PrescriptionEdit::Start(table[n], patientMobile, Kolvo::CleanText(doctorMobile), now);
        // Set before the save, so the caller knows the number even when saving fails. A further
        // attempt overwrites it with the number of its own slot.
        if (created)
            *created = n;
        CommandResult result = save(table, n);
        // Only a record changed elsewhere is worth another attempt with another slot. Success, a
        // different failure and the fiftieth attempt end the loop, and the last two return
        // SaveFailed.
        if (result.isDone() || !result.status.isChangedElsewhere() || attempt == Attempts)
            return result;
    }
}

CommandResult SetDoctor(PrescriptionStore &table, int n, const QString &doctorMobile)
{
    // The standing comes first, so a frozen prescription is refused silently even when the
    // doctor's mobile is unusable too.
    for (const CommandResult &check : {CheckChangeable(table, n), CheckDoctor(doctorMobile)}) {
        if (!check.isDone())
            return check;
    }
    table[n].DoctorMobile.setText(Kolvo::CleanText(doctorMobile));
    return save(table, n);
}

CommandResult SetClinicalCase(PrescriptionStore &table, int n, const QString &chosen)
{
    if (CommandResult check = CheckChangeable(table, n); !check.isDone())
        return check;
    const QString cleaned = Kolvo::CleanText(chosen);
    // An empty choice keeps the stored case, so this command can replace a case but not clear it.
    if (cleaned.isEmpty())
        return CommandResult::silent();
    table[n].ClinicalCase.setText(cleaned);
    return save(table, n);
}

CommandResult CheckFee(const QString &typedFee)
{
    const double fee = Kolvo::Val(typedFee);
    if (fee == 0)
        return CommandResult::silent();
    // A single reaches about 3.4e38, so an amount of 1e39 has no stored form and is refused here,
    // before SetPayment touches the record.
    if (!Kolvo::ToSingle(fee))
        return CommandResult::refused(Tone::Information, TooLargeMessage);
    return CommandResult::done();
}

CommandResult SetPayment(PrescriptionStore &table, int n, const QString &typedFee,
                         const QString &typedPaid)
{
    for (const CommandResult &check : {CheckChangeable(table, n), CheckFee(typedFee)}) {
        if (!check.isDone())
            return check;
    }
    // Converted before either field is written, so an amount that is too large leaves the fee
    // unchanged as well. Zero is accepted here, unlike for the fee: a fee of 200 with 0 paid is
    // stored as 200 and 0.
    const std::optional<float> paid = Kolvo::ToSingle(Kolvo::Val(typedPaid));
    if (!paid)
        return CommandResult::refused(Tone::Information, TooLargeMessage);
    PrescriptionRecord &p = table[n];
    // The optional can be dereferenced without a test because CheckFee converted the same text
    // above and would have ended the command had there been no value.
    p.VisitFee.setValue(*Kolvo::ToSingle(Kolvo::Val(typedFee)));
    p.AmountPaid.setValue(*paid);
    return save(table, n);
}

CommandResult SetInsurance(PrescriptionStore &table, int n, const QString &typed)
{
    if (CommandResult check = CheckChangeable(table, n); !check.isDone())
        return check;
    // The emptiness test, the rule check and the field all use this one converted form, so what is
    // checked is what gets stored.
    const QString mobile = Kolvo::StoredMobile(typed);
    if (mobile.isEmpty())
        return CommandResult::silent();
    if (const QString refusal = Kolvo::InsuranceMobileRefusal(mobile); !refusal.isEmpty())
        return CommandResult::refused(Tone::Error, refusal);
    table[n].InsuranceMobile.setText(mobile);
    return save(table, n);
}

CommandResult CheckCanAddDrug(const PrescriptionStore &table, int n)
{
    // The standings are spelled out instead of calling CheckChangeable because a prescription
    // without a patient gets a different message and tone here.
    switch (StandingOf(table, n)) {
    case Standing::NoRecord:
    case Standing::Frozen:
        return CommandResult::silent();
    case Standing::NoPatient:
        return CommandResult::refused(Tone::Plain, QStringLiteral("اختر مريض اولا"));
    case Standing::Changeable:
        break;
    }
    // 0 means that all ten lines are taken. This is asked last, so the full message appears only
    // for a prescription that could otherwise be changed.
    if (FirstFreeLine(table, n) == 0)
        return CommandResult::refused(
            Tone::Information,
            QStringLiteral("الروشتة بها عشرة ادوية بالفعل، ولا يمكن اضافة دواء اخر."));
    return CommandResult::done();
}

CommandResult LinkAlternatives(DrugStore &drugs, int d, int a)
{
    // Both numbers are checked before either drug is changed, so a bad one cannot leave a link in
    // one direction only.
    if (!DrugAt(drugs, d) || !DrugAt(drugs, a))
        return CommandResult::silent();
    // No prescription is involved, so the status comes from the linking itself and not from
    // save().
    return CommandResult::saved(PrescriptionEdit::LinkAlternatives(drugs, d, a));
}

CommandResult AddDrug(PrescriptionStore &table, const DrugStore &drugs, int n, int d,
                      const QString &dose)
{
    if (CommandResult check = CheckCanAddDrug(table, n); !check.isDone())
        return check;
    if (!DrugAt(drugs, d) || Kolvo::CleanText(dose).isEmpty())
        return CommandResult::silent();
    // The line cannot be 0 here: CheckCanAddDrug has just found a free one, and nothing has
    // changed the record since.
    PrescriptionEdit::SetLine(table[n], FirstFreeLine(table, n), d, dose);
    return save(table, n);
}

CommandResult CheckCanSetQuantity(const PrescriptionStore &table, int n, int line)
{
    // The order protects the read below: the line must be in range and the record must exist
    // before DrugNo[line] is looked at.
    if (!isLine(line))
        return CommandResult::silent();
    if (CommandResult check = CheckChangeable(table, n); !check.isDone())
        return check;
    if (table[n].DrugNo[line].value() == 0)
        return CommandResult::silent();
    return CommandResult::done();
}

CommandResult SetQuantity(PrescriptionStore &table, int n, int line, const QString &typed)
{
    if (CommandResult check = CheckCanSetQuantity(table, n, line); !check.isDone())
        return check;
    const double quantity = Kolvo::Val(typed);
    // The range is above 0 up to and including 50000: 0.5 and 50000 pass, while 0 and 50001 leave
    // the old quantity in place without a message. The bound also keeps the cast to float within
    // range.
    if (quantity <= 0 || quantity > MaxQuantity)
        return CommandResult::silent();
    table[n].Quantity[line].setValue(float(quantity));
    return save(table, n);
}

CommandResult CheckCanSetDose(const PrescriptionStore &table, const DrugStore &drugs, int n,
                              int line)
{
    if (!isLine(line))
        return CommandResult::silent();
    if (CommandResult check = CheckChangeable(table, n); !check.isDone())
        return check;
    // The dose picker is titled with the drug's name; a line whose drug the catalogue does not
    // name shows none, and its dose is not offered.
    const int drugNo = table[n].DrugNo[line].value();
    // The number is tested first, so the catalogue is asked for a name only with a positive drug
    // number.
    if (drugNo <= 0 || DrugTradeName(drugs, drugNo).isEmpty())
        return CommandResult::silent();
    return CommandResult::done();
}

CommandResult SetDose(PrescriptionStore &table, const DrugStore &drugs, int n, int line,
                      const QString &dose)
{
    if (CommandResult check = CheckCanSetDose(table, drugs, n, line); !check.isDone())
        return check;
    if (Kolvo::CleanText(dose).isEmpty())
        return CommandResult::silent();
    // Cleaning only decides whether there is a dose at all; the text handed to the field is the
    // uncleaned one.
    table[n].Dose[line].setText(dose);
    return save(table, n);
}

CommandResult CheckCanDeleteLine(const PrescriptionStore &table, int n, int line)
{
    if (!isLine(line))
        return CommandResult::silent();
    if (CommandResult check = CheckChangeable(table, n); !check.isDone())
        return check;
    if (table[n].DrugNo[line].value() <= 0)
        return CommandResult::silent();
    return CommandResult::done();
}

CommandResult DeleteLine(PrescriptionStore &table, int n, int line)
{
    if (CommandResult check = CheckCanDeleteLine(table, n, line); !check.isDone())
        return check;
    return CommandResult::saved(DeleteDrugLine(table, n, line));
}

CommandResult Freeze(PrescriptionStore &table, int n)
{
    if (CommandResult check = CheckChangeable(table, n); !check.isDone())
        return check;
    // Counted after the standing check, so the message about an empty prescription appears only
    // for one that could have been frozen.
    if (CountDrugLines(table, n) == 0)
        return CommandResult::refused(Tone::Plain, QStringLiteral("Empty prescription"));
    // The freeze has its own save path because a failure must undo it in memory, whereas save()
    // would leave the change in place.
    return CommandResult::saved(FreezePrescription(table, n));
}

CommandResult CheckCanStoreLabs(const PrescriptionStore &table, int n)
{
    switch (StandingOf(table, n)) {
    case Standing::NoRecord:
        return CommandResult::silent();
    case Standing::Frozen:
        // A frozen prescription is answered aloud here, while the header commands stay silent, so
        // the user learns that the typed results were not stored.
        return CommandResult::refused(Tone::Plain, FrozenMessage());
    case Standing::NoPatient:
        return CommandResult::refused(Tone::Information, NoPatientMessage());
    case Standing::Changeable:
        break;
    }
    return CommandResult::done();
}

CommandResult StoreLabs(PrescriptionStore &table, int n, const LabEntries::LabForm &typed)
{
    if (CommandResult check = CheckCanStoreLabs(table, n); !check.isDone())
        return check;
    // The returned bool can be ignored: it is false only for a frozen record, which the check
    // above has already turned away.
    LabEntries::StoreLabs(table[n], typed);
    return save(table, n);
}

CommandResult StoreScan(PrescriptionStore &table, int n, const QString &request,
                        const QString &results)
{
    if (CommandResult check = CheckCanStoreLabs(table, n); !check.isDone())
        return check;
    // As with the labs, the check has ruled out a frozen record, so the texts are in the record
    // before it is saved.
    LabEntries::StoreScan(table[n], request, results);
    return save(table, n);
}

CommandResult LoadTemplate(PrescriptionStore &table, PrescriptionRecord &TemplateBuffer, int n,
                           const QString &folder, const QString &fileName, SharedFiles &files)
{
    if (CommandResult check = CheckChangeable(table, n); !check.isDone())
        return check;
    if (fileName.isEmpty())
        return CommandResult::silent();
    // The load comes before the save, and a failure returns at once, so nothing is written for a
    // template that could not be read.
    if (const IoStatus status = Templates::Load(TemplateBuffer, table[n], folder, fileName, files);
        !status)
        return CommandResult::readFailed(QStringLiteral("لم يحمل القالب، والروشتة كما هي"), status);
    // From here on the template's content is in the record, so a failure is reported as SaveFailed
    // and not as ReadFailed.
    return save(table, n);
}

} // namespace PrescriptionCommands
