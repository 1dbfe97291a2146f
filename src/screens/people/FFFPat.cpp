// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FFFPat.h"

#include "core/app/ProgramState.h"
#include "core/people/ModPatient.h"
#include "core/people/PeopleSearch.h"

FFFPat::FFFPat(ProgramState &state, QWidget *parent)
    : NamePicker(state, QStringLiteral("select patient"), QStringLiteral("اختر المريض"), parent)
{
    setObjectName(QStringLiteral("FFFPat"));
}

QStringList FFFPat::namesMatching(QStringView typed) const
{
    return NamesMatching(state().PatientTable, &PatientRecord::Name, typed);
}

QString FFFPat::mobileOf(const QString &name) const
{
    return PatientMobileByName(state().PatientTable, name);
}
