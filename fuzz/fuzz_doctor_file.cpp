// SPDX-License-Identifier: LicenseRef-Proprietary
// doctor.vorq from raw bytes: load and write back, the picker's search and the lookups the
// prescription screen and the printed prescription make.
#include "PeopleChecks.h"
#include "core/people/DoctorRecord.h"
#include "core/people/ModDoctor.h"

namespace {
constexpr int Capacity = 4;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString typed = input.takeText();
    const int pick = input.takeNumber<uint8_t>();

    DoctorStore doctors(Fuzz::workFile(DoctorFileName), Capacity);
    Fuzz::loadAndCheckRoundTrip(doctors, input.rest());

    PeopleChecks::checkSearch(doctors, &DoctorRecord::Name, typed);
    const int byName = PeopleChecks::expectedSlot(doctors, &DoctorRecord::Name, typed, MinNameKey);
    FUZZ_CHECK(DoctorMobileByName(doctors, typed)
               == (byName ? doctors[byName].Mobile.text() : QString()));
    const int byMobile
        = PeopleChecks::expectedSlot(doctors, &DoctorRecord::Mobile, typed, MinMobileKey);
    FUZZ_CHECK(DoctorNameByMobile(doctors, typed)
               == (byMobile ? doctors[byMobile].Name.text() : QString()));
    FUZZ_CHECK(DoctorNumberByMobile(doctors, typed)
               == (byMobile ? QString::number(byMobile) : QString()));
    FUZZ_CHECK(FirstFreeDoctor(doctors) == doctors.firstFree());

    // A doctor saved from the editor reads back as the code page holds the typed texts.
    const int n = 1 + pick % Capacity;
    doctors[n].Name.setText(typed);
    doctors[n].Specialty.setText(typed);
    FUZZ_CHECK(SaveDoctor(doctors, n).ok());
    FUZZ_CHECK(doctors[n].Name.text() == Kolvo::CleanText(Fuzz::storedForm(typed, 50)));
    Fuzz::checkReloadEquals(doctors);
    return 0;
}
