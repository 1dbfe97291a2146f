// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>

// The folders of one installation, all formed from the program folder (the folder of the
// executable). Every path ends with "/".
struct ProgramFolders
{
    explicit ProgramFolders(const QString &programFolder);

    QString ProgramFolder;
    QString DataFolder; // Files/DBI: every record file
    QString PreSaved; // Files/PreSaved: the prescription templates
    QString ImagesFolder; // images/
    QString PrescImagesFolder; // images/Trelm/: one folder per prescription
    QString PatientImagesFolder; // images/pat/: one folder per patient

    // This PC's copy of the records of a clinic's server, one folder per database.
    static constexpr char16_t ServerCopyFolder[] = u"ServerCopy";

    // The file's path in DataFolder.
    QString dataFile(const QString &name) const { return DataFolder + name; }
    // The record files: the drugs, the prescriptions, the patients and the doctors.
    QStringList recordFiles() const;
};
