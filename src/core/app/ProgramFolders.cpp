// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ProgramFolders.h"

#include "core/common/Files.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/store/PrescriptionRecord.h"

using namespace Qt::StringLiterals;

namespace {
// Derives the paths of an installation from its program folder. The path is normalised and given
// its closing "/" here once, so the constructor can form the other folders, and dataFile the file
// paths, by plain appending.
QString withSeparator(QString path)
{
    path = Kolvo::NormalisePath(path);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}
} // namespace

// Members are initialised in the order of their declaration, so ProgramFolder must stay declared
// first: the others read it.
ProgramFolders::ProgramFolders(const QString &programFolder)
    : ProgramFolder(withSeparator(programFolder))
    , DataFolder(ProgramFolder + u"Files/DBI/"_s)
    , PreSaved(ProgramFolder + u"Files/PreSaved/"_s)
    , ImagesFolder(ProgramFolder + u"images/"_s)
    , PrescImagesFolder(ProgramFolder + u"images/Trelm/"_s)
    , PatientImagesFolder(ProgramFolder + u"images/pat/"_s)
{ }

QStringList ProgramFolders::recordFiles() const
{
    return {dataFile(DrugFileName), dataFile(PrescriptionFileName), dataFile(PatientFileName),
            dataFile(DoctorFileName)};
}
