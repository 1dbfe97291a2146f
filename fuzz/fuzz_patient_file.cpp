// SPDX-License-Identifier: LicenseRef-Proprietary
// pat.vorq from raw bytes: load and write back, the picker's search, the lookups by mobile and by
// name, and the chronic lists edited and saved.
#include "PeopleChecks.h"
#include "core/people/ChronicList.h"
#include "core/people/ModPatient.h"
#include "core/people/PatientRecord.h"

namespace {

constexpr int Capacity = 4;

void checkChronicList(PatientStore &patients, int n, const QString &name)
{
    PatientRecord &patient = patients[n];
    const QString item = ChronicList::Item(name);
    FUZZ_CHECK(item.isEmpty() == Kolvo::CleanText(name).isEmpty());
    if (item.isEmpty())
        return;
    const QString list = patient.ChronicDiseases.text();
    const QString added = ChronicList::Add(list, item);
    FUZZ_CHECK(added.endsWith(item));
    FUZZ_CHECK(!ChronicList::Remove(list, item).contains(item) || list.contains(item));
    FUZZ_CHECK(!ChronicList::Remove(added, item).contains(item) || list.contains(item));
    // As the patient editor stores it.
    patient.ChronicDiseases.setText(Kolvo::CleanText(added));
    FUZZ_CHECK(SavePatient(patients, n).ok());
    Fuzz::checkReloadEquals(patients);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString typed = input.takeText();
    const int pick = input.takeNumber<uint8_t>();

    PatientStore patients(Fuzz::workFile(PatientFileName), Capacity);
    Fuzz::loadAndCheckRoundTrip(patients, input.rest());

    PeopleChecks::checkSearch(patients, &PatientRecord::Name, typed);
    PeopleChecks::checkLookUp(patients, &PatientRecord::Mobile, typed, MinMobileKey);
    PeopleChecks::checkLookUp(patients, &PatientRecord::Name, typed, MinNameKey);
    const int byName
        = PeopleChecks::expectedSlot(patients, &PatientRecord::Name, typed, MinNameKey);
    FUZZ_CHECK(PatientNumberByName(patients, typed) == byName);
    FUZZ_CHECK(PatientMobileByName(patients, typed)
               == (byName ? patients[byName].Mobile.text() : QString()));
    const int byMobile
        = PeopleChecks::expectedSlot(patients, &PatientRecord::Mobile, typed, MinMobileKey);
    FUZZ_CHECK(PatientNameByMobile(patients, typed)
               == (byMobile ? patients[byMobile].Name.text() : QString()));
    // Every stored patient is found by the mobile shown for it, unless an earlier one has it too.
    for (int n = 1; n <= Capacity; ++n) {
        const QString mobile = patients[n].Mobile.text();
        const int found
            = PeopleChecks::expectedSlot(patients, &PatientRecord::Mobile, mobile, MinMobileKey);
        FUZZ_CHECK(found == 0 || found <= n);
    }
    FUZZ_CHECK(FirstFreePatient(patients) == patients.firstFree());

    checkChronicList(patients, 1 + pick % Capacity, typed);
    return 0;
}
