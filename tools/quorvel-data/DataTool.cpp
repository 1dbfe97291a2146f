// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataTool.h"

#include "core/app/ProgramFolders.h"
#include "core/common/CodePage1256.h"
#include "core/common/Dates.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/print/PageLayout.h"
#include "core/store/PrescriptionRecord.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// One exported value. A number that is not finite has no JSON form: JSON gets null, CSV the
// text (NaN, inf, -inf).
struct Scalar
{
    enum class Kind { Text, Number, Boolean, Null };
    Kind kind;
    QString text;
};

struct Field
{
    QString name;
    std::vector<Scalar> values;
    bool isArray = false;
    int firstIndex = 0;
};

using Row = std::vector<Field>;

template <typename T> Scalar number(T value)
{
    if (!std::isfinite(value)) {
        return {Scalar::Kind::Null,
                std::isnan(value) ? u"NaN"_s : (value > 0 ? u"inf"_s : u"-inf"_s)};
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {Scalar::Kind::Number, QString::fromLatin1(buffer, result.ptr - buffer)};
}

Scalar integer(qint64 value)
{
    return {Scalar::Kind::Number, QString::number(value)};
}

Scalar text(const QString &value)
{
    return {Scalar::Kind::Text, value};
}

Scalar dateTime(double days)
{
    // A record stamped with no date holds 0, which stands for no date rather than 30 Dec 1899.
    if (days == 0)
        return {Scalar::Kind::Null, QString()};
    const QDateTime value = Kolvo::FromDayNumber(days);
    return value.isValid() ? text(value.toString(Qt::ISODate)) : number(days);
}

Field scalarField(const QString &name, Scalar value)
{
    return {name, {std::move(value)}};
}

template <typename Array, typename Convert>
Field arrayField(const QString &name, const Array &array, int first, int last, Convert convert)
{
    Field field{name, {}, true, first};
    for (int i = first; i <= last; ++i)
        field.values.push_back(convert(array[std::size_t(i)]));
    return field;
}

Row drugRow(const DrugRecord &d)
{
    return {scalarField(u"TradeName"_s, text(d.TradeName.text())),
            scalarField(u"GenericName"_s, text(d.GenericName.text())),
            scalarField(u"Company"_s, text(d.Company.text())),
            scalarField(u"Price"_s, number(d.Price.value())),
            scalarField(u"UnitsCount"_s, integer(d.UnitsCount.value())),
            scalarField(u"Shape"_s, text(d.Shape.text())),
            scalarField(u"Pharmacology"_s, text(d.Pharmacology.text())),
            scalarField(u"Strips"_s, number(d.Strips.value())),
            scalarField(u"Alternative"_s, text(d.Alternative.text()))};
}

Row prescriptionRow(const PrescriptionRecord &p)
{
    auto asInteger = [](const Int16 &v) { return integer(v.value()); };
    auto asNumber = [](const Single &v) { return number(v.value()); };
    auto asText = [](const FixedText<50> &v) { return text(v.text()); };
    return {
        scalarField(u"PatientMobile"_s, text(p.PatientMobile.text())),
        scalarField(u"ClinicalCase"_s, text(p.ClinicalCase.text())),
        arrayField(u"DrugNo"_s, p.DrugNo, 1, DrugLines, asInteger),
        arrayField(u"Quantity"_s, p.Quantity, 1, DrugLines, asNumber),
        arrayField(u"Dose"_s, p.Dose, 1, DrugLines, asText),
        scalarField(u"AmountPaid"_s, number(p.AmountPaid.value())),
        scalarField(u"VisitFee"_s, number(p.VisitFee.value())),
        scalarField(u"DoctorMobile"_s, text(p.DoctorMobile.text())),
        scalarField(u"LabRequest"_s, text(p.LabRequest.text())),
        scalarField(u"LabResults"_s, text(p.LabResults.text())),
        arrayField(u"LabValues"_s, p.LabValues, 0, LabValueCount - 1, asNumber),
        scalarField(u"ScanRequest"_s, text(p.ScanRequest.text())),
        scalarField(u"ScanResults"_s, text(p.ScanResults.text())),
        scalarField(u"PrescDate"_s, dateTime(p.PrescDate.value())),
        scalarField(u"SettingSlot"_s, text(p.SettingSlot.text())),
        scalarField(u"InsuranceMobile"_s, text(p.InsuranceMobile.text())),
        scalarField(u"ClinicNo"_s, integer(p.ClinicNo.value())),
        scalarField(u"Frozen"_s, {Scalar::Kind::Boolean, p.isFrozen() ? u"true"_s : u"false"_s}),
        scalarField(u"SerialNo"_s, number(p.SerialNo.value()))};
}

Row patientRow(const PatientRecord &p)
{
    return {scalarField(u"Name"_s, text(p.Name.text())),
            scalarField(u"Mobile"_s, text(p.Mobile.text())),
            scalarField(u"Address"_s, text(p.Address.text())),
            scalarField(u"ChronicDiseases"_s, text(p.ChronicDiseases.text())),
            scalarField(u"ChronicDrugs"_s, text(p.ChronicDrugs.text())),
            scalarField(u"InsuranceMobile"_s, text(p.InsuranceMobile.text()))};
}

Row doctorRow(const DoctorRecord &d)
{
    return {scalarField(u"Name"_s, text(d.Name.text())),
            scalarField(u"Mobile"_s, text(d.Mobile.text())),
            scalarField(u"Address"_s, text(d.Address.text())),
            scalarField(u"Specialty"_s, text(d.Specialty.text())),
            scalarField(u"Phones"_s, text(d.Phones.text()))};
}

// A cell that a spreadsheet would take for a formula (= + - @, or a tab or carriage return that
// some spreadsheets skip before one) gets a leading apostrophe, so that a name or a dose typed as
// "=HYPERLINK(...)" is shown as the text it is. Numbers are written as numbers.
QString csvCell(const Scalar &cell)
{
    QString value = cell.text;
    static constexpr QStringView FormulaStarts = u"=+-@\t\r";
    if (cell.kind != Scalar::Kind::Number && !value.isEmpty()
        && FormulaStarts.contains(value.front()))
        value.prepend(u'\'');
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n')
        && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString jsonString(const QString &value)
{
    QString escaped = u"\""_s;
    for (QChar ch : value) {
        switch (ch.unicode()) {
        case u'"':
            escaped += u"\\\""_s;
            break;
        case u'\\':
            escaped += u"\\\\"_s;
            break;
        case u'\n':
            escaped += u"\\n"_s;
            break;
        case u'\r':
            escaped += u"\\r"_s;
            break;
        case u'\t':
            escaped += u"\\t"_s;
            break;
        default:
            if (ch.unicode() < 0x20)
                escaped += u"\\u%1"_s.arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += ch;
        }
    }
    return escaped + u'"';
}

QString jsonValue(const Scalar &value)
{
    switch (value.kind) {
    case Scalar::Kind::Text:
        return jsonString(value.text);
    case Scalar::Kind::Number:
    case Scalar::Kind::Boolean:
        return value.text;
    case Scalar::Kind::Null:
        break;
    }
    return u"null"_s;
}

void writeCsv(QTextStream &out, const std::vector<std::pair<int, Row>> &rows, const Row &layout)
{
    out << QChar(0xFEFF); // a spreadsheet then reads the file as UTF-8
    QStringList header{u"record"_s};
    for (const Field &field : layout) {
        if (!field.isArray) {
            header << field.name;
            continue;
        }
        for (std::size_t i = 0; i < field.values.size(); ++i)
            header << field.name + QString::number(field.firstIndex + int(i));
    }
    out << header.join(u',') << "\r\n";
    for (const auto &[record, row] : rows) {
        QStringList cells{QString::number(record)};
        for (const Field &field : row) {
            for (const Scalar &value : field.values)
                cells << csvCell(value);
        }
        out << cells.join(u',') << "\r\n";
    }
}

void writeJson(QTextStream &out, const std::vector<std::pair<int, Row>> &rows)
{
    out << "[";
    bool firstRow = true;
    for (const auto &[record, row] : rows) {
        out << (firstRow ? "\n  {" : ",\n  {") << "\"record\": " << record;
        firstRow = false;
        for (const Field &field : row) {
            out << ", " << jsonString(field.name) << ": ";
            if (!field.isArray) {
                out << jsonValue(field.values.front());
                continue;
            }
            QStringList items;
            for (const Scalar &value : field.values)
                items << jsonValue(value);
            out << "[" << items.join(u", "_s) << "]";
        }
        out << "}";
    }
    out << (firstRow ? "]\n" : "\n]\n");
}

// Why the path is not a regular file, or nothing when it is one. A link is followed, so that a
// link to /dev/zero counts as the device it reaches.
std::optional<QString> notRegularFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return u"no such file"_s;
    if (info.isFile())
        return std::nullopt;
    if (info.isDir())
        return u"is a directory, not a data file"_s;
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return u"is a device, not a data file"_s;
        if (S_ISFIFO(status.st_mode))
            return u"is a pipe, not a data file"_s;
    }
#endif
    return u"is not a regular file"_s;
}

// One store as check and export find it: loaded, or why not.
template <typename R> struct LoadedStore
{
    std::unique_ptr<RecordStore<R>> store;
    QString path;
    QString problem;
    bool missing = false;
};

// The stores of a program folder, loaded without creating anything.
class ProgramData
{
public:
    explicit ProgramData(const QString &programFolder)
        : m_folders(programFolder)
    { }

    const ProgramFolders &folders() const { return m_folders; }

    template <typename R> LoadedStore<R> load(const QString &fileName, int capacity) const
    {
        LoadedStore<R> loaded;
        loaded.path = m_folders.dataFile(fileName);
        if (const auto problem = notRegularFile(loaded.path)) {
            loaded.missing = !QFileInfo::exists(loaded.path);
            loaded.problem = *problem;
            return loaded;
        }
        auto store = std::make_unique<RecordStore<R>>(loaded.path, capacity);
        if (const IoStatus status = store->loadAll(); !status) {
            loaded.problem = u"cannot be read: %1"_s.arg(status.reason());
            return loaded;
        }
        loaded.store = std::move(store);
        return loaded;
    }

private:
    ProgramFolders m_folders;
};

template <typename R> QString loadError(const LoadedStore<R> &loaded)
{
    return u"%1: %2"_s.arg(QDir::toNativeSeparators(loaded.path), loaded.problem);
}

template <typename R>
int exportStore(const ProgramData &data, const QString &fileName, int capacity,
                const std::function<Row(const R &)> &toRow, bool json, QTextStream &out,
                QTextStream &err)
{
    const LoadedStore<R> loaded = data.load<R>(fileName, capacity);
    if (!loaded.store) {
        err << "quorvel-data: " << loadError(loaded) << Qt::endl;
        return 2;
    }
    const RecordStore<R> &store = *loaded.store;
    std::vector<std::pair<int, Row>> rows;
    for (int n = 1; n <= store.capacity(); ++n) {
        if (!store[n].isFree())
            rows.emplace_back(n, toRow(store[n]));
    }
    if (json)
        writeJson(out, rows);
    else
        writeCsv(out, rows, toRow(R{}));
    return 0;
}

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

ScannedFile locate(const ProgramData &data, const QString &fileName, int capacity, int recordLength)
{
    ScannedFile file;
    file.path = data.folders().dataFile(fileName);
    file.capacity = capacity;
    file.recordLength = recordLength;
    if (const auto problem = notRegularFile(file.path)) {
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
void checkPageLayout(const ProgramData &data, QTextStream &out, int &damage)
{
    const QString path = data.folders().dataFile(u"PI.PCL"_s);
    if (!QFileInfo::exists(path)) {
        out << "PI.PCL: missing; the program creates it empty and prints with the smallest layout"
            << Qt::endl;
        return;
    }
    QFile file(path);
    QByteArray record;
    QString unreadable;
    if (const auto why = notRegularFile(path))
        unreadable = *why;
    else if (!file.open(QIODevice::ReadOnly))
        unreadable = u"cannot be read: %1"_s.arg(file.errorString());
    else if (record = file.read(PageLayoutRecordLength); file.error() != QFileDevice::NoError)
        unreadable = u"cannot be read: %1"_s.arg(file.errorString());
    if (!unreadable.isEmpty()) {
        out << "PI.PCL: damaged: " << unreadable << "; the program cannot start with it"
            << Qt::endl;
        ++damage;
        return;
    }
    out << "PI.PCL: " << file.size() << " bytes" << Qt::endl;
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

// A key as the program compares it: the stored bytes, cleaned. Code page 1256 gives every byte
// its own character, and CleanText drops the same NULs and spaces. Mobiles fit std::string's own
// room, so a full folder's keys cost no allocation each.
template <std::size_t W> std::string cleanedKey(const FixedText<W> &field)
{
    const QByteArrayView stored = field.trimmedBytes();
    std::string key(stored.data(), std::size_t(stored.size()));
    std::erase(key, '\0');
    return key;
}

// The keys of a people file with their record numbers, sorted once for the prescriptions'
// lookups.
class KeySet
{
public:
    void insert(std::string key, int record) { m_keys.emplace_back(std::move(key), record); }
    void seal() { std::sort(m_keys.begin(), m_keys.end()); }
    bool contains(const std::string &key) const
    {
        const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), std::pair{key, 0});
        return found != m_keys.end() && found->first == key;
    }
    // Each later record whose key an earlier one holds too, visit(later, earliest, key), in
    // record order.
    template <typename Visit> void forEachRepeat(Visit &&visit) const
    {
        std::vector<std::pair<int, std::size_t>> repeats; // later record, its first holder
        for (std::size_t i = 1, first = 0; i < m_keys.size(); ++i) {
            if (m_keys[i].first != m_keys[first].first)
                first = i;
            else
                repeats.emplace_back(m_keys[i].second, first);
        }
        std::sort(repeats.begin(), repeats.end());
        for (const auto &[later, first] : repeats)
            visit(later, m_keys[first].second, m_keys[first].first);
    }

private:
    std::vector<std::pair<std::string, int>> m_keys;
};

// What a prescription's drug lines, numbers and people refer to; a store the program cannot read
// leaves its own checks out.
struct References
{
    const std::vector<bool> *drugsInUse = nullptr;
    std::optional<KeySet> patientMobiles;
    std::optional<KeySet> doctorMobiles;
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
    if (known.patientMobiles && !known.patientMobiles->contains(cleanedKey(p.PatientMobile)))
        problem(out, damage, n, u"patient %1 is unknown"_s.arg(p.PatientMobile.text()));
    if (known.doctorMobiles && !known.doctorMobiles->contains(cleanedKey(p.DoctorMobile)))
        problem(out, damage, n, u"doctor \"%1\" is unknown"_s.arg(p.DoctorMobile.text()));
}

// The cleaned mobiles of a people file's records in use, or nothing when it cannot be read. A
// mobile two records hold is damage: every lookup by mobile finds only the first of them, so a
// prescription of the other shows and prints the first one's name.
template <typename R> std::optional<KeySet> scanMobiles(ScannedFile &file)
{
    KeySet mobiles;
    scan<R>(file, [&](int n, const R &person, QTextStream &, int &) {
        mobiles.insert(cleanedKey(person.Mobile), n);
    });
    if (!file.problem.isEmpty())
        return std::nullopt;
    mobiles.seal();
    QTextStream findings(&file.findings);
    mobiles.forEachRepeat([&](int later, int first, const std::string &mobile) {
        problem(
            findings, file.damage, later,
            u"mobile %1 is also record %2's, and the program finds only record %2 by it"_s
                .arg(Kolvo::DecodeCp1256(QByteArrayView(mobile.data(), qsizetype(mobile.size()))))
                .arg(first));
    });
    return mobiles;
}

int check(const ProgramData &data, QTextStream &out, QTextStream &err)
{
    ScannedFile drugs = locate(data, u"Remede.vorq"_s, MaxDrugs, DrugRecord::Length);
    ScannedFile prescriptions
        = locate(data, u"Presc.vorq"_s, MaxPrescriptions, PrescriptionRecord::Length);
    ScannedFile patients = locate(data, u"pat.vorq"_s, MaxPatients, PatientRecord::Length);
    ScannedFile doctors = locate(data, u"doctor.vorq"_s, MaxDoctors, DoctorRecord::Length);
    // A missing file leaves nothing to check against; anything else the program cannot read is
    // reported below as damage, with the rest of the folder.
    for (const ScannedFile *file : {&drugs, &prescriptions, &patients, &doctors}) {
        if (file->missing) {
            err << "quorvel-data: " << QDir::toNativeSeparators(file->path) << ": " << file->problem
                << Qt::endl;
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

    int damage = 0;
    checkPageLayout(data, out, damage);
    for (const ScannedFile *file : {&drugs, &prescriptions, &patients, &doctors})
        describe(*file, out, damage);
    if (damage == 0)
        out << "nothing damaged" << Qt::endl;
    else
        out << damage << " problem(s) found" << Qt::endl;
    return damage == 0 ? 0 : 1;
}

const char *const Usage = "usage: quorvel-data export drugs|prescriptions|patients|doctors "
                          "[--json] [--program-folder DIR]\n"
                          "       quorvel-data check [--program-folder DIR]";

// An option the parser did not know, as it was typed: a word after "--", a letter after "-".
QString typedOption(const QString &name)
{
    return (name.size() > 1 ? u"--"_s : u"-"_s) + name;
}

int runCommand(const QStringList &arguments, const QString &defaultProgramFolder, QTextStream &out,
               QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Reads the record files of a program folder and never writes them.\n"
        "  export STORE  the records in use of drugs, prescriptions, patients or doctors, as CSV\n"
        "                (UTF-8 with a byte-order mark) or as JSON\n"
        "  check         what would stop the program or harm a clinic's data\n"
        "Exit status: 0 done (check: nothing damaged), 1 damage found, 2 usage or file error."_s);
    parser.addPositionalArgument(u"command"_s, u"export or check"_s, u"export STORE | check"_s);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption jsonOption(u"json"_s, u"Export as JSON rather than CSV."_s);
    const QCommandLineOption folderOption(
        u"program-folder"_s,
        u"The program folder whose Files/DBI is read (default: the folder of this program)."_s,
        u"DIR"_s, defaultProgramFolder);
    parser.addOption(jsonOption);
    parser.addOption(folderOption);
    // The parser takes the program's own name first.
    if (!parser.parse(QStringList{u"quorvel-data"_s} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            err << "quorvel-data: " << parser.errorText() << "\n" << Usage << Qt::endl;
        else
            err << "quorvel-data: unknown option " << typedOption(unknown.front()) << "\n"
                << Usage << Qt::endl;
        return 2;
    }
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << "quorvel-data " << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    const QString programFolder = parser.value(folderOption);
    const bool json = parser.isSet(jsonOption);
    const QStringList words = parser.positionalArguments();
    if (!QFileInfo(programFolder).isDir()) {
        err << "quorvel-data: no such program folder: " << QDir::toNativeSeparators(programFolder)
            << Qt::endl;
        return 2;
    }
    const ProgramData data(programFolder);

    if (words.size() == 1 && words[0] == u"check" && !json)
        return check(data, out, err);
    if (words.size() == 2 && words[0] == u"export") {
        const QString &store = words[1];
        if (store == u"drugs")
            return exportStore<DrugRecord>(data, u"Remede.vorq"_s, MaxDrugs, drugRow, json, out,
                                           err);
        if (store == u"prescriptions") {
            return exportStore<PrescriptionRecord>(data, u"Presc.vorq"_s, MaxPrescriptions,
                                                   prescriptionRow, json, out, err);
        }
        if (store == u"patients")
            return exportStore<PatientRecord>(data, u"pat.vorq"_s, MaxPatients, patientRow, json,
                                              out, err);
        if (store == u"doctors")
            return exportStore<DoctorRecord>(data, u"doctor.vorq"_s, MaxDoctors, doctorRow, json,
                                             out, err);
        err << "quorvel-data: unknown store " << store
            << " (drugs, prescriptions, patients or doctors)" << Qt::endl;
        return 2;
    }
    err << Usage << Qt::endl;
    return 2;
}

} // namespace

int RunDataTool(const QStringList &arguments, const QString &defaultProgramFolder, QTextStream &out,
                QTextStream &err)
{
    const int status = runCommand(arguments, defaultProgramFolder, out, err);
    // Output that did not arrive (a full disk, a closed pipe) must not end as success.
    out.flush();
    if (out.status() == QTextStream::Ok)
        return status;
    const QIODevice *device = out.device();
    err << "quorvel-data: cannot write the output: "
        << (device && !device->errorString().isEmpty() ? device->errorString() : u"write failed"_s)
        << Qt::endl;
    return 2;
}
