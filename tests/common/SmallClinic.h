// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ProgramState.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"

#include <initializer_list>
#include <utility>

// The clinic a prescription is written in: two patients (Mona Adel, Ali Hassan), one doctor (Hany)
// and the drugs given as trade name and alternative, from record 1 on, saved to the files as the
// screens find them. False when a save failed.
inline bool PlantSmallClinic(ProgramState &state,
                             std::initializer_list<std::pair<const char *, const char *>> drugs)
{
    state.PatientTable[1].Name.setText(QStringLiteral("Mona Adel"));
    state.PatientTable[1].Mobile.setText(QStringLiteral("01011111111"));
    state.PatientTable[2].Name.setText(QStringLiteral("Ali Hassan"));
    state.PatientTable[2].Mobile.setText(QStringLiteral("01022222222"));
    state.DoctorTable[1].Name.setText(QStringLiteral("Hany"));
    state.DoctorTable[1].Mobile.setText(QStringLiteral("01222222222"));
    bool saved = SaveAllPatients(state.PatientTable).ok() && SaveAllDoctors(state.DoctorTable).ok();
    int n = 0;
    for (const auto &[name, alternative] : drugs) {
        ++n;
        state.Drugs[n].TradeName.setText(QString::fromLatin1(name));
        state.Drugs[n].Alternative.setText(QString::fromLatin1(alternative));
        saved = SaveDrug(state.Drugs, n).ok() && saved;
    }
    return saved;
}
