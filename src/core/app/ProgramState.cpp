// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ProgramState.h"

#include "core/drugs/DrugSearch.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/print/PageLayout.h"
#include "core/store/ModPresc.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {
// Sets up the data shared for the whole run, fills it from the program folder and empties it again
// on request. The constructor only passes on paths and limits; loadStores then reads the page
// layout, drugs, prescriptions, patients and doctors, leaving at the first failure. The search
// index is built on demand from the drug table. On Windows the backup root comes from the first
// letter of the program folder, so a folder on C: gives "C:/".
QString defaultBackupRoot(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return programFolder.left(1) + u":/"_s;
#else
    Q_UNUSED(programFolder);
    return QDir::homePath() + u'/';
#endif
}
} // namespace

// folders is declared before the tables, backupRoot and Settings, so its paths are ready when they
// are initialised.
ProgramState::ProgramState(const QString &programFolder, QString programName, const Clock &clock)
    : folders(programFolder)
    , programName(std::move(programName))
    , clock(clock)
    , backupRoot(defaultBackupRoot(folders.ProgramFolder))
    , Drugs(folders.dataFile(DrugFileName), MaxDrugs)
    , PrescriptionTable(folders.dataFile(PrescriptionFileName), MaxPrescriptions)
    , Archives(folders.DataFolder)
    , PatientTable(folders.dataFile(PatientFileName), MaxPatients)
    , DoctorTable(folders.dataFile(DoctorFileName), MaxDoctors)
    , Settings(folders.ProgramFolder + QString::fromUtf16(ProgramSettings::FileName))
{ }

std::shared_ptr<const DrugSearch> ProgramState::drugSearch()
{
    // A differing change number means the index is out of date. Replacing the pointer leaves an
    // older index alive for whoever still holds it.
    if (!m_drugSearch || m_drugSearchOf != Drugs.changes()) {
        m_drugSearch = std::make_shared<const DrugSearch>(Drugs);
        m_drugSearchOf = Drugs.changes();
    }
    return m_drugSearch;
}

IoStatus ProgramState::loadStores()
{
    // Captions from an earlier load must not be reported again.
    PageLayoutReplaced.clear();
    if (IoStatus status = LoadPageLayout(folders.dataFile(PageLayoutFileName), PageLayout,
                                         &PageLayoutReplaced, *Files);
        !status)
        return status;
    if (IoStatus status = LoadDrugs(Drugs); !status)
        return status;
    FillGenericNames(GenericNames);
    if (IoStatus status = LoadPrescriptions(PrescriptionTable); !status)
        return status;
    if (IoStatus status = LoadPatients(PatientTable); !status)
        return status;
    return LoadDoctors(DoctorTable);
}

QList<IoStatus> ProgramState::clearStores()
{
    PrescriptionTable.clearAll();
    PatientTable.clearAll();
    DoctorTable.clearAll();
    QList<IoStatus> failures;
    // The list is complete before the loop begins, so all three saves run even when one fails. The
    // tables are empty in memory by then, whatever the files' outcome.
    for (const IoStatus &status : {SaveAllPrescriptions(PrescriptionTable),
                                   SaveAllPatients(PatientTable), SaveAllDoctors(DoctorTable)}) {
        if (!status)
            failures.append(status);
    }
    return failures;
}
