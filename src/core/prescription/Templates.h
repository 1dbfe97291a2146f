// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/store/PrescriptionRecord.h"
#include "core/store/SharedFiles.h"

#include <QString>
#include <QStringList>

// Prescription templates: one file per template in Files/PreSaved, named after the template with
// the extension ".rosh", holding exactly one prescription record. Only the clinical case and the
// ten drug lines carry the template; every other byte of the file is whatever the program-wide
// TemplateBuffer held, which is the template loaded last.
namespace Templates {

inline constexpr int MaxNameLength = 100;
// What the common file systems take for one name, the extension included: 255 bytes (ext4,
// APFS), or 255 UTF-16 units on Windows.
inline constexpr int MaxFileNameLength = 255;

// Why the typed name cannot name a template file in the folder (in Arabic, for the user); empty
// when it can. Outer spaces do not count (see FileName). Besides its characters, a name is refused
// when its file name would pass MaxFileNameLength as the system counts it (an Arabic letter is two
// bytes, "€" three) or when it begins with a dot, which would hide the file.
QString NameProblem(QStringView typed);

// The file name for a typed name: without its outer spaces, followed by ".rosh".
QString FileName(QStringView typed);

// The files of the folder, every one whatever its extension, sorted by name ignoring letter case;
// nothing when the folder does not exist.
QStringList List(const QString &folder, SharedFiles &files = SharedFiles::OnDisk());

// The case and lines 1 to 10 (drug number, dose, quantity) of from, copied byte for byte.
void CopyTemplateFields(PrescriptionRecord &to, const PrescriptionRecord &from);

// Writes the prescription's case and lines into the folder as the template of that name,
// replacing a template of the same name, and creates the folder when it is missing. The other
// bytes come from TemplateBuffer, which takes the written lines only once the file is written.
// A refused name writes nothing: the failure names the problem.
IoStatus Save(PrescriptionRecord &TemplateBuffer, const PrescriptionRecord &prescription,
              const QString &folder, QStringView typedName,
              SharedFiles &files = SharedFiles::OnDisk());

// Reads the template file of that name (with its extension, as the list shows it) into
// TemplateBuffer and puts its case and ten lines into the prescription, replacing all of its
// lines; the caller saves the prescription. A frozen prescription, a file that is not one record
// long or whose drug numbers lie outside 0 to 20000, and a name that leads out of the folder are
// refused with the reason and change nothing.
IoStatus Load(PrescriptionRecord &TemplateBuffer, PrescriptionRecord &prescription,
              const QString &folder, const QString &fileName,
              SharedFiles &files = SharedFiles::OnDisk());

} // namespace Templates
