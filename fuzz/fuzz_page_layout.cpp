// SPDX-License-Identifier: LicenseRef-Proprietary
// PI.PCL from raw bytes: load, write back keeping the rest of the file, the copy kept in the
// prescription file's setting slots, and a prescription planned on that page.
#include "FuzzSupport.h"
#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/print/PageLayout.h"
#include "core/print/PrintPlan.h"
#include "core/store/ModPresc.h"
#include "core/store/PrescriptionRecord.h"

#include <QtEndian>
#include <cmath>

namespace {

std::array<quint32, 5> bitsOf(const PageLayoutValues &layout)
{
    std::array<quint32, 5> bits{};
    const float values[] = {layout.PageHeight, layout.PageWidth, layout.BlueHeight,
                            layout.YellowHeight, layout.GreenHeight};
    for (std::size_t i = 0; i < bits.size(); ++i)
        std::memcpy(&bits[i], &values[i], sizeof(float));
    return bits;
}

// A program with one prescription of three drugs whose doctor and patient are known.
ProgramState &sampleProgram()
{
    static const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    static ProgramState *state = [] {
        auto *s = new ProgramState(Fuzz::workFile(QStringLiteral("program")),
                                   QStringLiteral("Quorvel"), clock);
        // Small tables keep each run fast; the plan reads only these records.
        s->Drugs = DrugStore(s->Drugs.path(), 3);
        s->PatientTable = PatientStore(s->PatientTable.path(), 1);
        s->PrescriptionTable = PrescriptionStore(s->PrescriptionTable.path(), 1);
        s->DoctorTable[1].Mobile.setText(u"01011112222");
        s->DoctorTable[1].Name.setText(u"Doctor");
        s->PatientTable[1].Mobile.setText(u"01233334444");
        PrescriptionRecord &p = s->PrescriptionTable[1];
        p.PatientMobile.setText(u"01233334444");
        p.DoctorMobile.setText(u"01011112222");
        p.PrescDate.setValue(45366.5);
        for (int line = 1; line <= 3; ++line) {
            s->Drugs[line].TradeName.setText(QStringLiteral("Drug %1").arg(line));
            p.DrugNo[line].setValue(qint16(line));
            p.Dose[line].setText(u"1 x 3");
        }
        return s;
    }();
    return *state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = Fuzz::workFile(PageLayoutFileName);
    Fuzz::writeFile(path, file);

    PageLayoutValues layout;
    FUZZ_CHECK(LoadPageLayout(path, layout).ok());
    QByteArray values(20, '\0');
    values.replace(0, qMin<qsizetype>(20, file.size()),
                   file.first(qMin<qsizetype>(20, file.size())));
    // A value no sheet can have (not finite, or outside 0-1000 mm) is read as its field's minimum.
    for (int i = 0; i < 5; ++i) {
        if (!IsPageMillimetres(qFromLittleEndian<float>(values.constData() + 4 * i)))
            qToLittleEndian<float>(PageLayoutFields[i].minimum, values.data() + 4 * i);
    }
    std::array<quint32, 5> stored{};
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = qFromLittleEndian<quint32>(values.constData() + 4 * i);
    FUZZ_CHECK(bitsOf(layout) == stored);

    // Writing the values back changes nothing but bytes 0-19; a shorter file grows to one whole
    // record, the bytes it lacked written as zeros.
    FUZZ_CHECK(SavePageLayout(path, layout).ok());
    const QByteArray written = Fuzz::readFile(path);
    FUZZ_CHECK(written.first(20) == values);
    QByteArray tail = file.size() > 20 ? file.sliced(20).toByteArray() : QByteArray();
    if (tail.size() < PageLayoutRecordLength - 20)
        tail.append(QByteArray(PageLayoutRecordLength - 20 - tail.size(), '\0'));
    FUZZ_CHECK(written.sliced(20) == tail);
    PageLayoutValues again;
    FUZZ_CHECK(LoadPageLayout(path, again).ok() && bitsOf(again) == bitsOf(layout));

    // The copy in the prescription file's setting slots is written and reads back as the numbers
    // (the first five records are compared: reading all hundred would halve the runs).
    static PrescriptionStore prescriptions(Fuzz::workFile(PrescriptionFileName), 100);
    FUZZ_CHECK(SaveSettingSlots(prescriptions, layout).ok());
    const float copies[] = {layout.PageHeight, layout.PageWidth, layout.BlueHeight,
                            layout.YellowHeight, layout.GreenHeight};
    QFile settingsFile(prescriptions.path());
    FUZZ_CHECK(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray settings = settingsFile.read(5 * PrescriptionRecord::Length);
    for (int slot = 1; slot <= 5; ++slot) {
        FUZZ_CHECK(
            settings.sliced((slot - 1) * PrescriptionRecord::Length, PrescriptionRecord::Length)
            == Fuzz::slotBytes(prescriptions[slot]));
        const float value = copies[slot - 1];
        const double back = Kolvo::Val(prescriptions[slot].SettingSlot.text());
        if (std::isfinite(value))
            FUZZ_CHECK(std::fabs(back - double(value)) <= std::fabs(double(value)) * 1e-6);
    }

    // The plan of a prescription on that page: every line placed at a real position.
    ProgramState &state = sampleProgram();
    state.PageLayout = layout;
    const PrintPlan plan = PlanPrescription(state, 1, Fuzz::printMeasure());
    FUZZ_CHECK(plan.problem == PrintPlan::Problem::None && plan.lines.size() == 19);
    FUZZ_CHECK(state.PageLayout.YellowHeight >= 70 && state.PageLayout.BlueHeight >= 5
               && state.PageLayout.PageWidth >= 100);
    for (const PrintLine &line : plan.lines) {
        FUZZ_CHECK(std::isfinite(line.bandLeft) && std::isfinite(line.bandWidth)
                   && std::isfinite(line.top) && line.fontSize > 0);
    }
    return 0;
}
