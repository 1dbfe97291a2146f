// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataCheck.h"

#include "DataFiles.h"
#include "core/app/ProgramFolders.h"
#include "core/archive/PrescriptionArchive.h"
#include "core/common/Dates.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/people/PersonRules.h"
#include "core/print/PageLayout.h"
#include "core/store/PrescriptionRecord.h"
#include "core/store/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One file of the folder as check passes over it once: whether the program can read it, the
// records in use, and what the file's own checks found in them, reported after its description.
// Nothing of the records themselves is kept: a full folder is 47 MB, and loading it whole costs
// the system more than reading it.
struct ScannedFile
{
    QString path;
    QString problem; // why the program cannot read the file; empty when it can
    bool missing = false;
    int capacity = 0;
    int recordLength = 0;
    std::vector<bool> inUse;
    QString findings;
    int damage = 0;
};

ScannedFile locate(const ProgramFolders &folders, const QString &fileName, int capacity,
                   int recordLength)
{
    ScannedFile file;
    file.path = folders.dataFile(fileName);
    file.capacity = capacity;
    file.recordLength = recordLength;
    if (const auto problem = NotDataFile(file.path)) {
        file.missing = !QFileInfo::exists(file.path);
        file.problem = *problem;
    }
    return file;
}

// Reads a located file, calling check(n, record, findings, damage) for each record in use.
template <typename R, typename Check> void scan(ScannedFile &file, Check &&check)
{
    if (!file.problem.isEmpty())
        return;
    file.inUse.assign(std::size_t(file.capacity) + 1, false);
    QTextStream findings(&file.findings);
    const IoStatus status
        = ScanRecordFile<R>(file.path, file.capacity, [&](int n, const R &record) {
              if (record.isFree())
                  return;
              file.inUse[std::size_t(n)] = true;
              check(n, record, findings, file.damage);
          });
    findings.flush();
    if (!status) {
        file.problem = u"cannot be read: %1"_s.arg(status.reason());
        file.inUse.clear();
        file.findings.clear();
        file.damage = 0;
    }
}

// What check reports for one file: its size against the record length and the records in use,
// then what its records showed; or why the program cannot read it.
void describe(const ScannedFile &file, QTextStream &out, int &damage)
{
    const QString name = QFileInfo(file.path).fileName();
    if (!file.problem.isEmpty()) {
        out << name << ": damaged: " << file.problem << "; the program cannot start with it"
            << Qt::endl;
        ++damage;
        return;
    }
    const qint64 size = QFileInfo(file.path).size();
    out << name << ": " << size << " bytes, " << size / file.recordLength << " records of "
        << file.recordLength << " bytes, " << std::count(file.inUse.begin(), file.inUse.end(), true)
        << " in use" << Qt::endl;
    if (size % file.recordLength != 0) {
        out << "  damaged: the size is not a whole number of records (" << size % file.recordLength
            << " bytes left over)" << Qt::endl;
        ++damage;
    }
    if (size / file.recordLength > file.capacity) {
        out << "  note: the file holds more than " << file.capacity
            << " records; the program reads the first " << file.capacity << Qt::endl;
    }
    out << file.findings;
    damage += file.damage;
}

void problem(QTextStream &out, int &damage, int record, const QString &what)
{
    out << "  damaged: record " << record << ": " << what << Qt::endl;
    ++damage;
}

// A field's name for the report, made only when there is something to report: a full folder
// holds a million numbers.
struct FieldName
{
    const char16_t *name;
    int index = -1; // the line or element, for "%1" in the name
    QString text() const
    {
        const QString plain = QString::fromUtf16(name);
        return index < 0 ? plain : plain.arg(index);
    }
};

// Beyond this a fee, a payment, a price or a quantity is no real value: a damaged record, or a
// number typed into the wrong box (a mobile number stored as a fee).
constexpr double LargestAmount = 1e7;

QString numberText(double value)
{
    return QString::number(value, 'g', 10);
}

void checkNumber(QTextStream &out, int &damage, int record, FieldName field, double value,
                 double largest = std::numeric_limits<double>::infinity())
{
    if (std::isnan(value))
        problem(out, damage, record, field.text() + u" is not a number"_s);
    else if (std::isinf(value))
        problem(out, damage, record, field.text() + u" is infinite"_s);
    else if (std::fabs(value) > largest)
        problem(out, damage, record,
                u"%1 is %2, too large to be real"_s.arg(field.text(), numberText(value)));
}

void checkDate(QTextStream &out, int &damage, int record, FieldName field, double days)
{
    checkNumber(out, damage, record, field, days);
    if (std::isfinite(days) && days != 0 && !Kolvo::IsDayNumberInRange(days)) {
        problem(
            out, damage, record,
            u"%1 is %2, no date of the years 100 to 9999"_s.arg(field.text(), numberText(days)));
    }
}

// The page layout: a file the program cannot read stops it, and a value no sheet can have prints
// prescriptions without their doctor or drugs (the program replaces such values when it starts).
void checkPageLayout(const ProgramFolders &folders, QTextStream &out, int &damage)
{
    const QString path = folders.dataFile(PageLayoutFileName);
    if (!QFileInfo::exists(path)) {
        out << PageLayoutFileName
            << ": missing; the program creates it empty and prints with the smallest layout"
            << Qt::endl;
        return;
    }
    QFile file(path);
    QByteArray record;
    QString unreadable;
    if (const auto why = NotDataFile(path))
        unreadable = *why;
    else if (!file.open(QIODevice::ReadOnly))
        unreadable = u"cannot be read: %1"_s.arg(file.errorString());
    else if (record = file.read(PageLayoutRecordLength); file.error() != QFileDevice::NoError)
        unreadable = u"cannot be read: %1"_s.arg(file.errorString());
    if (!unreadable.isEmpty()) {
        out << PageLayoutFileName << ": damaged: " << unreadable
            << "; the program cannot start with it" << Qt::endl;
        ++damage;
        return;
    }
    out << PageLayoutFileName << ": " << file.size() << " bytes" << Qt::endl;
    const PageLayoutValues layout = DecodePageLayout(record);
    for (const PageLayoutField &field : PageLayoutFields) {
        const float value = layout.*field.value;
        if (IsPageMillimetres(value))
            continue;
        out << "  damaged: " << QString::fromUtf16(field.name) << " is " << numberText(value)
            << ", not a length from 0 to 1000 mm; the program uses " << field.minimum << " instead"
            << Qt::endl;
        ++damage;
    }
}

// What a prescription's drug lines, numbers and people refer to; a store the program cannot read
// leaves its own checks out.
struct References
{
    const std::vector<bool> *drugsInUse = nullptr;
    std::optional<Kolvo::MobileHolders> patientMobiles;
    std::optional<Kolvo::MobileHolders> doctorMobiles;
};

void checkPrescription(int n, const PrescriptionRecord &p, const References &known,
                       QTextStream &out, int &damage)
{
    for (int line = 1; line <= DrugLines; ++line) {
        const int drugNo = p.DrugNo[line].value();
        if (known.drugsInUse && drugNo != 0
            && (drugNo < 1 || drugNo >= int(known.drugsInUse->size())
                || !(*known.drugsInUse)[std::size_t(drugNo)])) {
            problem(out, damage, n,
                    u"drug line %1 points to drug %2, which the catalogue does not hold"_s.arg(line)
                        .arg(drugNo));
        }
        checkNumber(out, damage, n, {u"Quantity of line %1", line}, p.Quantity[line].value(),
                    LargestAmount);
    }
    checkNumber(out, damage, n, {u"AmountPaid"}, p.AmountPaid.value(), LargestAmount);
    checkNumber(out, damage, n, {u"VisitFee"}, p.VisitFee.value(), LargestAmount);
    checkDate(out, damage, n, {u"PrescDate"}, p.PrescDate.value());
    checkNumber(out, damage, n, {u"SerialNo"}, p.SerialNo.value());
    for (int i = 0; i < LabValueCount; ++i)
        checkNumber(out, damage, n, {u"LabValues %1", i}, p.LabValues[std::size_t(i)].value());
    if (known.patientMobiles && !known.patientMobiles->holds(p.PatientMobile))
        problem(out, damage, n, u"patient %1 is unknown"_s.arg(p.PatientMobile.text()));
    if (known.doctorMobiles && !known.doctorMobiles->holds(p.DoctorMobile))
        problem(out, damage, n, u"doctor \"%1\" is unknown"_s.arg(p.DoctorMobile.text()));
}

// The mobiles of a people file's records in use, or nothing when it cannot be read. A mobile two
// records hold is damage (Kolvo::MobileHolders): every lookup by mobile finds only the first of
// them, so a prescription of the other shows and prints the first one's name.
template <typename R> std::optional<Kolvo::MobileHolders> scanMobiles(ScannedFile &file)
{
    Kolvo::MobileHolders mobiles;
    scan<R>(file,
            [&](int n, const R &person, QTextStream &, int &) { mobiles.add(n, person.Mobile); });
    if (!file.problem.isEmpty())
        return std::nullopt;
    mobiles.seal();
    QTextStream findings(&file.findings);
    for (const Kolvo::MobileHolders::Repeat &repeat : mobiles.repeats()) {
        problem(findings, file.damage, repeat.record,
                u"mobile %1 is also record %2's, and the program finds only record %2 by it"_s
                    .arg(repeat.mobile)
                    .arg(repeat.lowest));
    }
    return mobiles;
}

} // namespace

int CheckProgramFolder(const ProgramFolders &folders, QTextStream &out, QTextStream &err)
{
    ScannedFile drugs = locate(folders, DrugFileName, MaxDrugs, DrugRecord::Length);
    ScannedFile prescriptions
        = locate(folders, PrescriptionFileName, MaxPrescriptions, PrescriptionRecord::Length);
    ScannedFile patients = locate(folders, PatientFileName, MaxPatients, PatientRecord::Length);
    ScannedFile doctors = locate(folders, DoctorFileName, MaxDoctors, DoctorRecord::Length);
    // A missing file leaves nothing to check against; anything else the program cannot read is
    // reported below as damage, with the rest of the folder.
    for (const ScannedFile *file : {&drugs, &prescriptions, &patients, &doctors}) {
        if (file->missing) {
            err << "quorvel-data: " << FileProblem(file->path, file->problem) << Qt::endl;
            return 2;
        }
    }

    scan<DrugRecord>(drugs, [](int n, const DrugRecord &d, QTextStream &findings, int &damage) {
        checkNumber(findings, damage, n, {u"Price"}, d.Price.value(), LargestAmount);
        checkNumber(findings, damage, n, {u"Strips"}, d.Strips.value(), LargestAmount);
    });
    References known;
    if (drugs.problem.isEmpty())
        known.drugsInUse = &drugs.inUse;
    known.patientMobiles = scanMobiles<PatientRecord>(patients);
    known.doctorMobiles = scanMobiles<DoctorRecord>(doctors);
    scan<PrescriptionRecord>(
        prescriptions, [&](int n, const PrescriptionRecord &p, QTextStream &findings, int &damage) {
            checkPrescription(n, p, known, findings, damage);
        });

    // Each archive is a prescription file of its own, checked the same way; its size must be a
    // whole number of records, as the program writes it.
    std::vector<ScannedFile> archives;
    const QDir archiveFolder(PrescriptionArchive::FolderOf(folders.DataFolder));
    for (const QString &name :
         archiveFolder.entryList({u"Presc-*.vorq"_s}, QDir::Files | QDir::System, QDir::Name)) {
        ScannedFile archive
            = locate(folders, QString(PrescriptionArchive::FolderName) + u"/"_s + name,
                     MaxPrescriptions, PrescriptionRecord::Length);
        scan<PrescriptionRecord>(
            archive, [&](int n, const PrescriptionRecord &p, QTextStream &findings, int &damage) {
                checkPrescription(n, p, known, findings, damage);
            });
        archives.push_back(std::move(archive));
    }

    int damage = 0;
    checkPageLayout(folders, out, damage);
    for (const ScannedFile *file : {&drugs, &prescriptions, &patients, &doctors})
        describe(*file, out, damage);
    for (const ScannedFile &archive : archives)
        describe(archive, out, damage);
    if (damage == 0)
        out << "nothing damaged" << Qt::endl;
    else
        out << damage << " problem(s) found" << Qt::endl;
    return damage == 0 ? 0 : 1;
}
