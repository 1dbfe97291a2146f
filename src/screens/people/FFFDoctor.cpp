// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FFFDoctor.h"

#include "core/app/ProgramState.h"
#include "core/people/ModDoctor.h"
#include "core/people/PeopleSearch.h"

// Lists all the doctor names on opening, narrows them through m_names as text is typed, and turns
// the name on a picked row into that doctor's mobile by looking it up in the doctor table.
FFFDoctor::FFFDoctor(ProgramState &state, QWidget *parent)
    : NamePicker(state, QStringLiteral("قائمة الاطباء"), QStringLiteral("اختر الطبيب"), parent)
    , m_names(state.DoctorTable, &DoctorRecord::Name)
{
    setObjectName(QStringLiteral("FFFDoctor"));
    showNames(AllNames(state.DoctorTable, &DoctorRecord::Name));
}

QStringList FFFDoctor::namesMatching(QStringView typed)
{
    return m_names.matching(typed);
}

QString FFFDoctor::mobileOfRow(int, const QString &shown) const
{
    return DoctorMobileByName(state().DoctorTable, shown);
}
