// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FFFPat.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/people/PeopleSearch.h"

// Starts with no rows; typed text fills them, and m_listed carries the record numbers from the
// search to the pick.
FFFPat::FFFPat(ProgramState &state, QWidget *parent)
    : NamePicker(state, QStringLiteral("select patient"), QStringLiteral("اختر المريض"), parent)
    , m_names(state.PatientTable, &PatientRecord::Name)
{
    setObjectName(QStringLiteral("FFFPat"));
}

QStringList FFFPat::namesMatching(QStringView typed)
{
    // Rebuilt together with the rows and in the same order: with records 4 and 9 found, row 1 is
    // patient 9.
    m_listed = m_names.matchingSlots(typed);
    QStringList rows;
    rows.reserve(m_listed.size());
    for (const int n : std::as_const(m_listed)) {
        const PatientRecord &patient = state().PatientTable[n];
        const QString mobile = patient.Mobile.text();
        rows.append(mobile.isEmpty()
                        ? patient.Name.text()
                        : patient.Name.text() + QStringLiteral("  ") + Kolvo::LeftToRight(mobile));
    }
    return rows;
}

QString FFFPat::mobileOfRow(int row, const QString &) const
{
    // A row outside the current list gives an empty mobile.
    return row >= 0 && row < m_listed.size() ? state().PatientTable[m_listed[row]].Mobile.text()
                                             : QString();
}
