// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ProgramFolders.h"
#include "core/app/ProgramSettings.h"
#include "core/archive/ArchiveShelf.h"
#include "core/common/Clock.h"
#include "core/common/Dates.h"
#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/print/PageLayout.h"
#include "core/store/PrescriptionRecord.h"
#include "core/store/RecordNotices.h"
#include "core/store/SharedFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class DrugSearch;

// Everything the program shares between its screens for the whole run: the folders, the
// program-wide tables, the control panel's switch and the answer values through which modal
// screens hand back their choice. main creates one; each test creates its own over a temporary
// program folder.
class ProgramState
{
public:
    ProgramState(const QString &programFolder, QString programName, const Clock &clock);

    const ProgramFolders folders;
    // The executable's file name without its extension; the backup tree is named after it.
    const QString programName;
    // The name the executable must have; the single-copy lock is named after it.
    static constexpr char16_t ProperName[] = u"Quorvel";
    const Clock &clock;
    // Where the daily backup tree starts: the program's drive root on Windows, the user's home
    // folder elsewhere (a file system's root is not writable there).
    QString backupRoot;

    // The program-wide tables, loaded at start-up and shared by every screen.
    PageLayoutValues PageLayout;
    // The captions of the layout values that PI.PCL held impossible and the load replaced by
    // their minimums; start-up tells the user.
    QStringList PageLayoutReplaced;
    DrugStore Drugs;
    QStringList GenericNames;
    // The drug search's index of Drugs, made at the first search and again only once Drugs has
    // changed since (a drug saved, the catalogue loaded or replaced, another PC's drug): the
    // search screen opens without building it each time. A screen keeps the index it was given.
    std::shared_ptr<const DrugSearch> drugSearch();
    PrescriptionStore PrescriptionTable;
    // The archived prescriptions, read by the first screen that needs them (history, accounts).
    ArchiveShelf Archives;
    PatientStore PatientTable;
    DoctorStore DoctorTable;
    // Where the clinical cases, lab captions, page layout and templates are read and written: the
    // program folder, or the clinic's server once the program works on one.
    SharedFiles *Files = &SharedFiles::OnDisk();
    // Another PC's saves, heard from the clinic's server once the tables hold them.
    RecordNotices Notices;
    // Every template save and load passes through it: all zero at start and never cleared, a load
    // replaces it whole, a save changes only the case and the drug lines.
    PrescriptionRecord TemplateBuffer{};

    // The start-up loads, in their order; stops at the first file that cannot be read.
    IoStatus loadStores();
    // Empties the prescription, patient and doctor tables and rewrites their three files whole.
    // Returns the files that could not be written.
    QList<IoStatus> clearStores();

    // Installed by the system's package manager: updates come through it, not from the program.
    bool PackagedInstallation = false;
    // The drug list shipped with the program (StarterCatalogue); empty when this copy has none.
    QString StarterCataloguePath;

    // Set by the control panel, read by the lab screen; never stored.
    bool LabCaptionsEditable = false;
    // The choices the control panel keeps in the program folder, read at start-up.
    ProgramSettings Settings;

    // Answers of the modal screens; each screen sets its own when it opens.
    QString ReturnText;
    int SelectedDrug = 0;
    QString ChosenDose;
    Kolvo::DayNumber ChosenDate = 0.0;

private:
    std::shared_ptr<const DrugSearch> m_drugSearch;
    quint64 m_drugSearchOf = 0; // Drugs.changes() when it was made
};
