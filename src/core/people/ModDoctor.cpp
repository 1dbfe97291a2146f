// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/ModDoctor.h"

#include "core/people/KeyLookup.h"

// Binds the shared store and lookup templates to the doctor table. Loading, saving and finding a
// free slot go straight to the store; the lookups name the field to search, its minimum key length
// and, for text answers, the field to read from the slot found.
IoStatus LoadDoctors(DoctorStore &DoctorTable)
{
    return DoctorTable.loadAll();
}

IoStatus SaveDoctor(const DoctorStore &DoctorTable, int n)
{
    return DoctorTable.saveOne(n);
}

IoStatus SaveAllDoctors(const DoctorStore &DoctorTable)
{
    return DoctorTable.saveAll();
}

int FirstFreeDoctor(const DoctorStore &DoctorTable)
{
    return DoctorTable.firstFree();
}

QString DoctorMobileByName(const DoctorStore &DoctorTable, QStringView name)
{
    return lookUpField(DoctorTable, &DoctorRecord::Name, name, MinNameKey, &DoctorRecord::Mobile);
}

QString DoctorNameByMobile(const DoctorStore &DoctorTable, QStringView mobile)
{
    return lookUpField(DoctorTable, &DoctorRecord::Mobile, mobile, MinMobileKey,
                       &DoctorRecord::Name);
}

QString DoctorNumberByMobile(const DoctorStore &DoctorTable, QStringView mobile)
{
    // Slot 0 means no match and must become empty text, not "0"; slot 7 gives "7".
    const int n = lookUp(DoctorTable, &DoctorRecord::Mobile, mobile, MinMobileKey);
    return n == 0 ? QString() : QString::number(n);
}
