// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/ModPatient.h"

#include "core/people/KeyLookup.h"

// Binds the shared store and lookup templates to the patient table. The number lookups return a
// slot, with 0 for no match; the text lookups read another field of the slot found, and turn 0
// into empty text.
IoStatus LoadPatients(PatientStore &PatientTable)
{
    return PatientTable.loadAll();
}

IoStatus SavePatient(const PatientStore &PatientTable, int n)
{
    return PatientTable.saveOne(n);
}

IoStatus SaveAllPatients(const PatientStore &PatientTable)
{
    return PatientTable.saveAll();
}

QString PatientNameByMobile(const PatientStore &PatientTable, QStringView mobile)
{
    return lookUpField(PatientTable, &PatientRecord::Mobile, mobile, MinMobileKey,
                       &PatientRecord::Name);
}

int PatientNumberByMobile(const PatientStore &PatientTable, QStringView mobile)
{
    // A key such as "010" has three characters and gives 0 before the table is searched.
    return lookUp(PatientTable, &PatientRecord::Mobile, mobile, MinMobileKey);
}

int PatientNumberByName(const PatientStore &PatientTable, QStringView name)
{
    return lookUp(PatientTable, &PatientRecord::Name, name, MinNameKey);
}

QString PatientMobileByName(const PatientStore &PatientTable, QStringView name)
{
    // Names need not be unique: for two patients of one name this is the mobile of the lower slot.
    return lookUpField(PatientTable, &PatientRecord::Name, name, MinNameKey,
                       &PatientRecord::Mobile);
}

int FirstFreePatient(const PatientStore &PatientTable)
{
    return PatientTable.firstFree();
}
