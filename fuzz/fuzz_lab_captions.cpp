// SPDX-License-Identifier: LicenseRef-Proprietary
// capto.vorq from raw bytes: read as the lab screen reads it, the screen's boxes shown for a
// prescription under those captions, a caption renamed and the file written and read again.
#include "FuzzSupport.h"
#include "core/common/Files.h"
#include "core/prescription/LabEntries.h"

namespace {

QByteArray fileOf(const QStringList &captions)
{
    return Kolvo::EncodeCp1256(LabCaptions::Line(captions)) + "\r\n";
}

// Reads the file again into a fresh instance: the captions it gives.
QStringList reread(const QString &path)
{
    LabCaptions again(path);
    FUZZ_CHECK(again.load().ok());
    return again.captions();
}

void checkShape(const QStringList &captions, const QString &content)
{
    const QStringList designed = LabCaptions::Designed();
    FUZZ_CHECK(captions.size() == LabCaptions::Count);
    for (int i = 0; i < LabCaptions::Count; ++i) {
        if (!LabCaptions::isEditable(i)) {
            FUZZ_CHECK(captions[i] == designed[i]);
            continue;
        }
        // A caption is a piece of the file between two separators.
        FUZZ_CHECK(!captions[i].contains(u'^'));
        FUZZ_CHECK(content.contains(captions[i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString typed = input.takeText();
    const int index = input.takeNumber<uint8_t>() % 32;
    const QList<QByteArrayView> parts = input.split(Fuzz::FileSeparator, 2);
    const QString path = Fuzz::workFile(QStringLiteral("capto.vorq"));
    Fuzz::writeFile(path, parts[0]);

    LabCaptions captions(path);
    FUZZ_CHECK(captions.load().ok());
    const QStringList read = captions.captions();
    checkShape(read, Kolvo::DecodeCp1256(parts[0]));
    // With no separator the whole file (without its line end) is the first caption.
    if (!parts[0].contains('^') && !parts[0].isEmpty() && !parts[0].endsWith('\n')
        && !parts[0].endsWith('\r'))
        FUZZ_CHECK(read[0] == Kolvo::DecodeCp1256(parts[0]));

    // The lab screen's boxes: a field without a caption shows no value; showing the boxes and
    // storing them untouched keeps every stored value byte for byte.
    PrescriptionRecord prescription;
    const QByteArray record = Fuzz::expectedRecord(parts[1], PrescriptionRecord::Length, 1);
    std::memcpy(&prescription, record.constData(), std::size_t(PrescriptionRecord::Length));
    prescription.Frozen.setValue(0);
    const LabEntries::LabForm form = LabEntries::ShowLabs(prescription, read);
    for (int i = 0; i < LabCaptions::Count; ++i) {
        if (read[i].isEmpty())
            FUZZ_CHECK(form.values[std::size_t(i)].isEmpty());
        else
            FUZZ_CHECK(form.values[std::size_t(i)]
                       == LabEntries::ValueText(prescription.LabValues[std::size_t(i)].value()));
    }
    PrescriptionRecord stored = prescription;
    FUZZ_CHECK(LabEntries::StoreLabs(stored, form));
    FUZZ_CHECK(std::memcmp(&stored.LabValues, &prescription.LabValues, sizeof(stored.LabValues))
               == 0);

    // Writing what was read gives the program's own line, which reads back the same.
    FUZZ_CHECK(captions.save().ok());
    FUZZ_CHECK(Fuzz::readFile(path) == fileOf(read));
    FUZZ_CHECK(reread(path) == read);

    // Renaming: an editable field and a caption the file can hold change that caption only and
    // are written at once; anything else changes neither the captions nor the file.
    const bool accepted = LabCaptions::isEditable(index) && LabCaptions::Problem(typed).isEmpty();
    const IoStatus renamed = captions.rename(index, typed);
    FUZZ_CHECK(renamed.ok() == accepted);
    QStringList expected = read;
    if (accepted) {
        expected[index] = typed;
        FUZZ_CHECK(Kolvo::DecodeCp1256(Kolvo::EncodeCp1256(typed)) == typed);
    }
    FUZZ_CHECK(captions.captions() == expected);
    FUZZ_CHECK(Fuzz::readFile(path) == fileOf(expected));
    FUZZ_CHECK(reread(path) == expected);
    return 0;
}
