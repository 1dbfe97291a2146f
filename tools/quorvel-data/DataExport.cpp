// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataExport.h"

#include "DataFiles.h"
#include "core/app/ProgramFolders.h"
#include "core/archive/ArchiveShelf.h"
#include "core/common/Csv.h"
#include "core/common/Dates.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/store/PrescriptionRecord.h"
#include "core/store/RecordStore.h"

#include <QFileInfo>
#include <QTextStream>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One exported value. A number that is not finite has no JSON form: JSON gets null, CSV the
// text (NaN, inf, -inf).
struct Scalar
{
    // The kind decides how text goes out. In JSON, Text is quoted and escaped, Number and Boolean
    // are written bare, and Null drops the text for null. In CSV only Number skips Kolvo::CsvCell.
    enum class Kind { Text, Number, Boolean, Null };
    Kind kind;
    QString text;
};

// One exported field, which becomes one CSV column or several. A scalar field must hold exactly
// one value, because writeJson takes the front of values without looking at its size.
struct Field
{
    QString name;
    std::vector<Scalar> values;
    bool isArray = false;
    // The array index of the first element in values, used to number the CSV columns: 1 gives
    // DrugNo1, DrugNo2 and so on, while 0 gives LabValues0 first.
    int firstIndex = 0;
};

using Row = std::vector<Field>;

// T stays the caller's type, so to_chars writes the fewest digits that read back as the same value
// of that type. A float 0.1f comes out as 0.1, where widening it to double first would give
// 0.10000000149011612.
template <typename T> Scalar number(T value)
{
    if (!std::isfinite(value)) {
        return {Scalar::Kind::Null,
                std::isnan(value) ? u"NaN"_s : (value > 0 ? u"inf"_s : u"-inf"_s)};
    }
    // The shortest form of a double takes at most 24 characters, so 64 leaves room. to_chars
    // writes no terminating null, so the length has to come from result.ptr.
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

// Writes a day number as ISO 8601 text.
Scalar dateTime(double days)
{
    // A record stamped with no date holds 0, which stands for no date rather than 30 Dec 1899.
    if (days == 0)
        return {Scalar::Kind::Null, QString()};
    const QDateTime value = Kolvo::FromDayNumber(days);
    // A day number that makes no valid date goes out as the plain number, so that the reader still
    // sees what the record holds.
    return value.isValid() ? text(value.toString(Qt::ISODate)) : number(days);
}

Field scalarField(const QString &name, Scalar value)
{
    return {name, {std::move(value)}};
}

// Copies the elements from first to last, both included, each turned into a Scalar by convert. The
// bounds are indexes into array itself, so first also serves as the field's firstIndex.
template <typename Array, typename Convert>
Field arrayField(const QString &name, const Array &array, int first, int last, Convert convert)
{
    Field field{name, {}, true, first};
    for (int i = first; i <= last; ++i)
        field.values.push_back(convert(array[std::size_t(i)]));
    return field;
}

// The names and their order here become the CSV header and the JSON keys, so a change shows in the
// exported files. Like the other row functions, it must return the same fields, with the same
// number of values, for any record: writeCsv takes its header from the row of an empty record and
// matches cells to it by position alone.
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

// The drug lines are counted from 1 to DrugLines, so element 0 of DrugNo, Quantity and Dose is
// left out. LabValues counts from 0, so its last index is LabValueCount - 1.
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

// A number as the tool writes it holds no character a CSV reader splits at, and goes out as it
// is: Kolvo::CsvCell's guard against formulas would put an apostrophe before a negative number in
// exponent form ("-1e-05") and make it text. Every other cell is written as the program writes
// its own tables.
QString csvCell(const Scalar &cell)
{
    return cell.kind == Scalar::Kind::Number ? cell.text : Kolvo::CsvCell(cell.text);
}

// Puts value in quotes and escapes what JSON does not allow bare inside a string: the quote, the
// backslash and the control characters below 0x20. Other characters pass unchanged, and the stream
// encodes them.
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
    // There is no default, so a compiler that checks switches over enums can point out a Kind
    // added later.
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

// Writes the header from layout, then one line per row. The header does not depend on rows, so a
// store with no record in use still gives a file with its column names.
void writeCsv(QTextStream &out, const std::vector<std::pair<int, Row>> &rows, const Row &layout)
{
    out << QChar(0xFEFF); // a spreadsheet then reads the file as UTF-8
    QStringList header{u"record"_s};
    for (const Field &field : layout) {
        if (!field.isArray) {
            header << field.name;
            continue;
        }
        // An array field takes one column per element, numbered from firstIndex: with firstIndex 1
        // and three values, Dose becomes Dose1, Dose2 and Dose3.
        for (std::size_t i = 0; i < field.values.size(); ++i)
            header << field.name + QString::number(field.firstIndex + int(i));
    }
    // The field names are plain words without commas or quotes, so they are joined without going
    // through csvCell.
    out << header.join(u',') << "\r\n";
    for (const auto &[record, row] : rows) {
        QStringList cells{QString::number(record)};
        for (const Field &field : row) {
            // A scalar adds one cell and an array one per element, in the order the header was
            // built.
            for (const Scalar &value : field.values)
                cells << csvCell(value);
        }
        out << cells.join(u',') << "\r\n";
    }
}

// Writes an array with one object per row, each on its own line. It needs no layout, since each
// object carries its own keys.
void writeJson(QTextStream &out, const std::vector<std::pair<int, Row>> &rows)
{
    out << "[";
    bool firstRow = true;
    for (const auto &[record, row] : rows) {
        // The separator goes before a row rather than after it, so no comma is left behind the
        // last one.
        out << (firstRow ? "\n  {" : ",\n  {") << "\"record\": " << record;
        firstRow = false;
        for (const Field &field : row) {
            out << ", " << jsonString(field.name) << ": ";
            // The flag decides, not the number of values, so an array with a single element still
            // comes out as a JSON array.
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
    // With no rows the bracket closes on the same line, giving [].
    out << (firstRow ? "]\n" : "\n]\n");
}

// The store's file, loaded whole, or why it cannot be: export shows every record in use.
template <typename R>
std::unique_ptr<RecordStore<R>> loadStore(const QString &path, int capacity, QTextStream &err)
{
    // This test comes before the store touches the path. Opening or reading a pipe could wait
    // without end, and a device such as /dev/zero has no end to reach.
    if (const auto problem = NotDataFile(path)) {
        err << "quorvel-data: " << FileProblem(path, *problem) << Qt::endl;
        return nullptr;
    }
    auto store = std::make_unique<RecordStore<R>>(path, capacity);
    if (const IoStatus status = store->loadAll(); !status) {
        err << "quorvel-data: " << FileProblem(path, u"cannot be read: %1"_s.arg(status.reason()))
            << Qt::endl;
        return nullptr;
    }
    return store;
}

template <typename R>
int exportStore(const ProgramFolders &folders, const QString &fileName, int capacity,
                const std::function<Row(const R &)> &toRow, bool json, QTextStream &out,
                QTextStream &err)
{
    // The file is loaded in full and the rows are built before anything is written, so a file that
    // cannot be read gives status 2 and leaves out untouched.
    const auto loaded = loadStore<R>(folders.dataFile(fileName), capacity, err);
    if (!loaded)
        return 2;
    const RecordStore<R> &store = *loaded;
    std::vector<std::pair<int, Row>> rows;
    // Record numbers start at 1 and include capacity itself. Free records are skipped but the
    // others keep their numbers: with 1 and 3 in use, the export lists 1 and 3.
    for (int n = 1; n <= store.capacity(); ++n) {
        if (!store[n].isFree())
            rows.emplace_back(n, toRow(store[n]));
    }
    // For CSV, a default-constructed record supplies the layout. Only its field names, array
    // flags, first indexes and value counts are used, not its values.
    if (json)
        writeJson(out, rows);
    else
        writeCsv(out, rows, toRow(R{}));
    return 0;
}

// The prescriptions of the prescription file and of every archive, each row led by the archive's
// file name (empty for the prescription file) and numbered within its own file.
int exportWithArchives(const ProgramFolders &folders, bool json, QTextStream &out, QTextStream &err)
{
    const auto loaded = loadStore<PrescriptionRecord>(folders.dataFile(PrescriptionFileName),
                                                      MaxPrescriptions, err);
    if (!loaded)
        return 2;
    // Puts the archive field in front of the others, so in CSV it is the second column, after
    // record. Rows and layout both pass through here, which keeps the cells under their headers.
    const auto withArchive = [](const QString &name, Row row) {
        row.insert(row.begin(), Field{u"archive"_s, {{Scalar::Kind::Text, name}}});
        return row;
    };
    std::vector<std::pair<int, Row>> rows;
    for (int n = 1; n <= loaded->capacity(); ++n) {
        if (!(*loaded)[n].isFree())
            rows.emplace_back(n, withArchive(QString(), prescriptionRow((*loaded)[n])));
    }
    ArchiveShelf shelf(folders.DataFolder);
    shelf.load();
    // The first problem on the shelf ends the export before any row is written, so the output
    // cannot pass for the full set of archives.
    for (const IoStatus &problem : shelf.problems()) {
        err << "quorvel-data: " << FileProblem(problem.path(), problem.reason()) << Qt::endl;
        return 2;
    }
    for (const ArchiveShelf::File &file : shelf.files()) {
        const IoStatus read = ScanRecordFile<PrescriptionRecord>(
            file.path, file.records, [&](int n, const PrescriptionRecord &record) {
                // Numbers start over in each file, so the same record number can appear several
                // times. Only archive and record together tell the rows apart.
                if (!record.isFree())
                    rows.emplace_back(n, withArchive(file.name, prescriptionRow(record)));
            });
        // Rows already gathered from this file and the ones before it are dropped, as nothing has
        // been written yet.
        if (!read) {
            err << "quorvel-data: "
                << FileProblem(file.path, u"cannot be read: %1"_s.arg(read.reason())) << Qt::endl;
            return 2;
        }
    }
    if (json)
        writeJson(out, rows);
    else
        writeCsv(out, rows, withArchive(QString(), prescriptionRow(PrescriptionRecord{})));
    return 0;
}

} // namespace

int ExportStore(const ProgramFolders &folders, const QString &store, bool json, bool withArchives,
                QTextStream &out, QTextStream &err)
{
    // The option is refused for the other stores rather than ignored, and this has to come first:
    // the branch below exports prescriptions without looking at store again.
    if (withArchives && store != u"prescriptions") {
        err << "quorvel-data: --with-archives is for the prescriptions only" << Qt::endl;
        return 2;
    }
    if (withArchives)
        return exportWithArchives(folders, json, out, err);
    // Each branch joins a record type with its file, its capacity and its row function, which must
    // belong together. The record type is spelled out because it cannot be deduced from a plain
    // function passed as a std::function. Store names must match exactly, case included.
    if (store == u"drugs")
        return exportStore<DrugRecord>(folders, DrugFileName, MaxDrugs, drugRow, json, out, err);
    if (store == u"prescriptions") {
        return exportStore<PrescriptionRecord>(folders, PrescriptionFileName, MaxPrescriptions,
                                               prescriptionRow, json, out, err);
    }
    if (store == u"patients")
        return exportStore<PatientRecord>(folders, PatientFileName, MaxPatients, patientRow, json,
                                          out, err);
    if (store == u"doctors")
        return exportStore<DoctorRecord>(folders, DoctorFileName, MaxDoctors, doctorRow, json, out,
                                         err);
    err << "quorvel-data: unknown store " << store << " (drugs, prescriptions, patients or doctors)"
        << Qt::endl;
    return 2;
}
