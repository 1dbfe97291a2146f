// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FFFPat.h"

#include "core/app/ProgramState.h"
#include "core/people/ModPatient.h"
#include "core/people/PeopleSearch.h"

FFFPat::FFFPat(ProgramState &state, QWidget *parent)
    : NamePicker(state, QStringLiteral("select patient"), QStringLiteral("اختر المريض"), parent)
    , m_names(state.PatientTable, &PatientRecord::Name)
{
    setObjectName(QStringLiteral("FFFPat"));
}

QStringList FFFPat::namesMatching(QStringView typed) const
{
    return m_names.matching(typed);
}

QString FFFPat::mobileOf(const QString &name) const
{
    return PatientMobileByName(state().PatientTable, name);
}
