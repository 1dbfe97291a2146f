// SPDX-License-Identifier: LicenseRef-Proprietary
// A prescription template file (Files/PreSaved/*.rosh) from raw bytes: listed, loaded into a
// prescription, then a template saved under a typed name, listed and loaded back.
#include "FuzzSupport.h"
#include "core/drugs/DrugRecord.h"
#include "core/prescription/Templates.h"

#include <QFileInfo>

namespace {

// The bytes a template carries: the clinical case and lines 1 to 10 (drug number, quantity, dose).
// Written out here rather than taken from the code, so that a field copied too many or too few
// shows.
bool isTemplateByte(qsizetype offset)
{
    return (offset >= 15 && offset < 65) || (offset >= 217 && offset < 237)
        || (offset >= 241 && offset < 281) || (offset >= 331 && offset < 831);
}

QByteArray bytesOf(const PrescriptionRecord &record)
{
    return Fuzz::slotBytes(record).toByteArray();
}

PrescriptionRecord recordOf(QByteArrayView bytes)
{
    PrescriptionRecord record;
    const QByteArray full = Fuzz::expectedRecord(bytes, PrescriptionRecord::Length, 1);
    std::memcpy(&record, full.constData(), std::size_t(PrescriptionRecord::Length));
    return record;
}

// What a prescription holds after a template of these bytes was loaded into it.
QByteArray withTemplate(const QByteArray &prescription, const QByteArray &templateBytes)
{
    QByteArray expected = prescription;
    for (qsizetype offset = 0; offset < expected.size(); ++offset) {
        if (isTemplateByte(offset))
            expected[offset] = templateBytes[offset];
    }
    return expected;
}

// Whether the file is one a template load takes: one record long, drug numbers 0 to 20000.
bool isTemplate(QByteArrayView file)
{
    if (file.size() != PrescriptionRecord::Length)
        return false;
    const PrescriptionRecord record = recordOf(file);
    for (int line = 1; line <= DrugLines; ++line) {
        if (record.DrugNo[line].value() < 0 || record.DrugNo[line].value() > MaxDrugs)
            return false;
    }
    return true;
}

void checkList(const QString &folder)
{
    const QStringList list = Templates::List(folder);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    FUZZ_CHECK(list.size() == files.size());
    for (const QString &file : files)
        FUZZ_CHECK(list.contains(file));
    for (qsizetype i = 1; i < list.size(); ++i)
        FUZZ_CHECK(list[i - 1].compare(list[i], Qt::CaseInsensitive) <= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString typedName = input.takeText();
    const int flags = input.takeNumber<uint8_t>();
    const QList<QByteArrayView> parts = input.split(Fuzz::FileSeparator, 2);
    const QByteArrayView file = parts[0];

    const QString folder = Fuzz::workFile(QStringLiteral("PreSaved/"));
    QDir(folder).removeRecursively();
    const bool folderMissing = flags & 1;
    PrescriptionRecord buffer = recordOf(parts[1].sliced(parts[1].size() / 2));
    PrescriptionRecord prescription = recordOf(parts[1]);
    if (flags & 2)
        prescription.Frozen.setValue(-1);
    else if (prescription.isFrozen())
        prescription.Frozen.setValue(0);

    if (!folderMissing) {
        FUZZ_CHECK(QDir().mkpath(folder));
        Fuzz::writeFile(folder + QStringLiteral("input.rosh"), file);
        checkList(folder);
        FUZZ_CHECK(Templates::List(folder) == QStringList{QStringLiteral("input.rosh")});

        // A template is taken whole into the buffer and by its fields into the prescription; a
        // refused one changes neither.
        const QByteArray before = bytesOf(prescription);
        const QByteArray bufferBefore = bytesOf(buffer);
        const bool loaded
            = Templates::Load(buffer, prescription, folder, QStringLiteral("input.rosh")).ok();
        FUZZ_CHECK(loaded == (isTemplate(file) && !prescription.isFrozen()));
        if (loaded) {
            FUZZ_CHECK(bytesOf(buffer) == file);
            FUZZ_CHECK(bytesOf(prescription) == withTemplate(before, file.toByteArray()));
        } else {
            FUZZ_CHECK(bytesOf(buffer) == bufferBefore);
            FUZZ_CHECK(bytesOf(prescription) == before);
        }
        // Names that lead nowhere or out of the folder are refused.
        for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."),
                                    QStringLiteral("../PreSaved/input.rosh")}) {
            FUZZ_CHECK(!Templates::Load(buffer, prescription, folder, name).ok());
            FUZZ_CHECK(bytesOf(prescription)
                       == (loaded ? withTemplate(before, file.toByteArray()) : before));
        }
    }

    // Saving: a name the checks accept gives exactly one file in the folder, the buffer with the
    // prescription's template fields, which lists and loads back the same; a refused name writes
    // nothing.
    const QString problem = Templates::NameProblem(typedName);
    const QStringList filesBefore = Templates::List(folder);
    const QByteArray bufferBefore = bytesOf(buffer);
    const IoStatus saved = Templates::Save(buffer, prescription, folder, typedName);
    if (!problem.isEmpty()) {
        FUZZ_CHECK(!saved.ok() && saved.reason() == problem);
        FUZZ_CHECK(Templates::List(folder) == filesBefore);
        FUZZ_CHECK(bytesOf(buffer) == bufferBefore);
        return 0;
    }
    const QString fileName = Templates::FileName(typedName);
    // A name the checks accept can still be longer than the file system takes (255 bytes here):
    // that is a failure with the system's reason, and nothing is written.
    if (fileName.toUtf8().size() > 255) {
        FUZZ_CHECK(!saved.ok() && !saved.reason().isEmpty());
        FUZZ_CHECK(Templates::List(folder) == filesBefore);
        return 0;
    }
    FUZZ_CHECK(saved.ok());
    FUZZ_CHECK(!fileName.contains(u'/') && fileName.endsWith(QStringLiteral(".rosh")));
    FUZZ_CHECK(QFileInfo(folder + fileName).absolutePath() == QFileInfo(folder).absolutePath());
    checkList(folder);
    const QStringList filesAfter = Templates::List(folder);
    FUZZ_CHECK(filesAfter.contains(fileName));
    FUZZ_CHECK(filesAfter.size() == filesBefore.size() + (filesBefore.contains(fileName) ? 0 : 1));
    const QByteArray written = Fuzz::readFile(folder + fileName);
    FUZZ_CHECK(written == withTemplate(bufferBefore, bytesOf(prescription)));
    FUZZ_CHECK(bytesOf(buffer) == written);

    // Read back into another prescription: the same template fields.
    PrescriptionRecord other = recordOf(file);
    other.Frozen.setValue(0);
    const QByteArray otherBefore = bytesOf(other);
    const bool reloaded = Templates::Load(buffer, other, folder, fileName).ok();
    FUZZ_CHECK(reloaded == isTemplate(written));
    if (reloaded) {
        FUZZ_CHECK(bytesOf(other) == withTemplate(otherBefore, written));
        FUZZ_CHECK(bytesOf(buffer) == written);
    }
    return 0;
}
