// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/DrugCsv.h"

#include "core/common/CodePage1256.h"
#include "core/common/Files.h"
#include "core/common/Numbers.h"
#include "core/common/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An unmapped field (column -1) and a row too short both read as empty text, so callers can ask
// for optional fields without a check of their own.
QString cell(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row[column] : QString();
}

// True when the row has every mapped column.
bool hasColumns(const QStringList &row, const CsvMapping &mapping)
{
    // An unmapped field is -1 and passes. A mapped column the row lacks fails the row even for an
    // optional field: with a column mapped to index 4, a row of four fields is refused.
    for (const int column : mapping.columns) {
        if (column >= row.size())
            return false;
    }
    return true;
}

bool isBlankRow(const QStringList &row)
{
    // A row without fields counts as blank too, and so does one holding just separators and
    // spaces.
    for (const QString &field : row) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

// A text as a field of the catalogue receives it: one line, spaces collapsed, upper case.
QString storedForm(QStringView text)
{
    return text.toString().simplified().toUpper();
}

// The key leads to a list because several records may share it, for instance two names alike in
// all but letter case. Free records are left out, and record numbers start at 1.
QHash<QString, QList<int>> catalogueByName(const DrugStore &Drugs)
{
    QHash<QString, QList<int>> byName;
    byName.reserve(Drugs.capacity());
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        if (!Drugs[n].isFree())
            byName[DrugNameKey(Drugs[n].TradeName.text())].append(n);
    }
    return byName;
}

// Walks the data rows with their line numbers, blank rows left out.
template <typename Visit>
void forEachRow(const Kolvo::CsvTable &table, bool firstRowHeadings, CsvImportSummary &summary,
                const CsvMapping &mapping, Visit visit)
{
    for (qsizetype i = firstRowHeadings ? 1 : 0; i < table.rows.size(); ++i) {
        const QStringList &row = table.rows[i];
        if (isBlankRow(row))
            continue;
        // The name is settled here, before visit runs, so that both imports test and store the
        // same form of it.
        const QString name = storedForm(cell(row, mapping[CsvField::TradeName]));
        // A name that stores as NULs alone (NULs only, or NULs filling the field) leaves the
        // record free: the drug would be counted as added and then written over by the next one.
        if (!hasColumns(row, mapping) || DrugNameKey(name).isEmpty()) {
            // The row is reported here and not visited, so its line enters the list once; the
            // visitors add the lines they refuse themselves.
            summary.unreadableLines.append(table.lines[i]);
            continue;
        }
        visit(row, name, table.lines[i]);
    }
}

// The name as the catalogue would store it, cut to width characters (not cut for -1), and as it
// reads back, letter case ignored.
QString storedNameKey(QStringView name, qsizetype width)
{
    // Through the code page, as the name is stored: a character it cannot hold is stored as "?".
    const QString stored = Kolvo::DecodeCp1256(Kolvo::EncodeCp1256(name.toString().simplified()));
    // Spaces collapsed again after the NULs are gone: the stored name shows "A \0 B" as "A  B",
    // whose key must be the key of the name it was stored from.
    const QStringView kept = width < 0 ? QStringView(stored) : QStringView(stored).left(width);
    // The cut above comes before the cleaning because NULs take up room in the stored field as
    // well: cleaning first would let characters into the key that the field has no place for.
    return Kolvo::CleanText(kept).simplified().toCaseFolded();
}

// The trade names of a list's rows so far. A row whose key an earlier row has is a repeat only
// when its whole name is the same: "DEXTROSE 5% ... 250 ML" and "... 500 ML" differ past the
// field's 50 characters, and the catalogue can hold only one drug of that key.
class NamesInList
{
public:
    // False for a key no earlier row had; otherwise counts the row as a duplicate or a long name.
    bool repeated(const QString &key, const QStringList &row, const CsvMapping &mapping, int line,
                  CsvImportSummary &summary)
    {
        // The cell is read again as the file has it, because the key is already cut to the field's
        // width and cannot tell a long name from a repeat.
        const QString name = cell(row, mapping[CsvField::TradeName]);
        const QString whole = storedNameKey(name, -1);
        const auto first = m_firstLines.constFind(key);
        // The first row of a key is the one the import acts on; its line is kept so that a later
        // clash can point back to it.
        if (first == m_firstLines.cend()) {
            m_firstLines.insert(key, line);
            m_wholeNames.insert(whole);
            return false;
        }
        if (m_wholeNames.contains(whole)) {
            ++summary.duplicates;
        } else {
            m_wholeNames.insert(whole);
            summary.longNames.append({line, *first, name.simplified()});
        }
        return true;
    }

private:
    QHash<QString, int> m_firstLines; // the line of the first row of each key
    // The whole names met so far under any key, uncut and case-folded, those of rows reported as
    // long names included.
    QSet<QString> m_wholeNames;
};

} // namespace

IoStatus ReadDrugCsvFile(const QString &path, Kolvo::CsvTable &table)
{
    // The checks run from the cheapest to the dearest: kind of file, size, contents, then the
    // parser's limits. The caller's table is assigned at the very end, so a failure leaves it as
    // it was.
    if (IoStatus status = Kolvo::CheckRegularFile(path); !status)
        return status;
    // Testing the size first lets the message name it. The read below gets the same limit again,
    // since the file can grow between the two steps.
    if (const qint64 size = QFileInfo(path).size(); size > MaxCsvFileBytes) {
        return IoStatus::failure(
            path,
            u"حجم الملف %1 ميجابايت، وأكبر ملف قائمة أدوية يقرؤه البرنامج %2 ميجابايت."_s.arg(
                Kolvo::LeftToRight(QString::number(double(size) / (1024 * 1024), 'f', 1)),
                Kolvo::LeftToRight(QString::number(MaxCsvFileBytes / (1024 * 1024)))));
    }
    IoStatus read;
    const std::optional<QByteArray> bytes = Kolvo::ReadBoundedFile(path, MaxCsvFileBytes, &read);
    if (!bytes)
        return read;
    Kolvo::CsvTable parsed = Kolvo::ParseCsv(*bytes);
    // Both limits report the line where the parser met them, and 0 means that the limit was not
    // passed.
    if (parsed.tooWideLine != 0) {
        return IoStatus::failure(
            path,
            u"السطر %1 فيه أكثر من %2 حقل، وقائمة الأدوية أعمدتها قليلة: الملف ليس قائمة أدوية، أو فاصل الحقول فيه غير الفاصلة والفاصلة المنقوطة وعلامة الجدولة."_s
                .arg(Kolvo::LeftToRight(QString::number(parsed.tooWideLine)),
                     Kolvo::LeftToRight(QString::number(Kolvo::MaxCsvFields))));
    }
    if (parsed.tooLongLine != 0) {
        return IoStatus::failure(
            path,
            u"الملف فيه أكثر من %1 حقل حتى السطر %2، وهذا أكثر مما تحمله قائمة أدوية: الملف ليس قائمة أدوية، أو فيه أسطر فارغة كثيرة."_s
                .arg(Kolvo::LeftToRight(QString::number(Kolvo::MaxCsvCells)),
                     Kolvo::LeftToRight(QString::number(parsed.tooLongLine))));
    }
    table = std::move(parsed);
    return {};
}

// Gives nothing for text that is not a number and for a value above 100,000,000. What passes is
// rounded to the nearest float, which holds about seven significant digits.
std::optional<float> ParseCsvPrice(QStringView text)
{
    const std::optional<double> value = Kolvo::ParseWrittenNumber(text);
    if (!value || *value > 1e8)
        return std::nullopt;
    return float(*value);
}

std::optional<qint16> ParseCsvUnits(QStringView text)
{
    const std::optional<double> value = Kolvo::ParseWrittenNumber(text);
    // 32767 is the largest qint16, and the test has to come before the conversion, which has no
    // defined result for a double out of range. The floor comparison refuses fractions: 30 passes,
    // 30.5 does not.
    if (!value || *value > 32767 || std::floor(*value) != *value)
        return std::nullopt;
    return qint16(*value);
}

// More than a label: RecalledCsvColumns compares these captions with a file's headings to
// pre-select columns when no earlier choice covers a field, so a changed caption also changes
// which headings are recognised.
QString CsvFieldCaption(CsvField field)
{
    switch (field) {
    case CsvField::TradeName:
        return QStringLiteral("الاسم التجاري");
    case CsvField::GenericName:
        return QStringLiteral("الاسم العلمي");
    case CsvField::Company:
        return QStringLiteral("الشركة");
    case CsvField::Price:
        return QStringLiteral("السعر");
    case CsvField::Shape:
        return QStringLiteral("الشكل الصيدلي");
    case CsvField::Pharmacology:
        return QStringLiteral("المجموعة الدوائية");
    case CsvField::UnitsCount:
        return QStringLiteral("عدد الوحدات");
    }
    // Reached just for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new field is left out.
    return {};
}

// These keys are written into the remembered column choices and looked up again when those are
// parsed. A renamed key makes the lines already written unknown, and they are skipped. A key must
// not contain "=", where the parser splits the line.
QString CsvFieldKey(CsvField field)
{
    switch (field) {
    case CsvField::TradeName:
        return QStringLiteral("TradeName");
    case CsvField::GenericName:
        return QStringLiteral("GenericName");
    case CsvField::Company:
        return QStringLiteral("Company");
    case CsvField::Price:
        return QStringLiteral("Price");
    case CsvField::Shape:
        return QStringLiteral("Shape");
    case CsvField::Pharmacology:
        return QStringLiteral("Pharmacology");
    case CsvField::UnitsCount:
        return QStringLiteral("UnitsCount");
    }
    return {};
}

// Catalogue names and list names both go through this function, and must: a stored name was cut to
// the field's width, so a list name matches it only after the same cut, trip through the code page
// and case folding.
QString DrugNameKey(QStringView name)
{
    return storedNameKey(name, decltype(DrugRecord::TradeName)::Width);
}

// Starts and skips as forEachRow does, so the count agrees with the rows an import looks at. Rows
// that later prove unreadable are included.
qsizetype CsvRowsRead(const Kolvo::CsvTable &table, bool firstRowHeadings)
{
    qsizetype rows = 0;
    for (qsizetype i = firstRowHeadings ? 1 : 0; i < table.rows.size(); ++i)
        rows += isBlankRow(table.rows[i]) ? 0 : 1;
    return rows;
}

// The rows are looked up by name key and the prices set in the given table; saving it is left to
// the caller. Names missing from the catalogue are counted, not added.
CsvImportSummary UpdatePricesFromCsv(DrugStore &Drugs, const Kolvo::CsvTable &table,
                                     const CsvMapping &mapping, bool firstRowHeadings)
{
    CsvImportSummary summary;
    // Without both columns no row can be used, so the summary goes back untouched.
    if (mapping[CsvField::TradeName] < 0 || mapping[CsvField::Price] < 0)
        return summary;
    // Built once before the walk. It stays valid throughout, since the walk changes prices and no
    // names.
    const QHash<QString, QList<int>> byName = catalogueByName(Drugs);
    NamesInList seen;
    forEachRow(table, firstRowHeadings, summary, mapping,
               [&](const QStringList &row, const QString &name, int line) {
                   // The price is read before the name is registered in seen: a row with a bad
                   // price does not claim its name, and a later row with the same name and a
                   // readable price still takes effect.
                   const std::optional<float> price
                       = ParseCsvPrice(cell(row, mapping[CsvField::Price]));
                   if (!price) {
                       summary.unreadableLines.append(line);
                       return;
                   }
                   const QString key = DrugNameKey(name);
                   // The first readable row of a name decides. A later one with another price is
                   // counted and does not overwrite it.
                   if (seen.repeated(key, row, mapping, line, summary))
                       return;
                   const auto found = byName.constFind(key);
                   if (found == byName.cend()) {
                       ++summary.notFound;
                       return;
                   }
                   // All records sharing the key get the price, so updated and unchanged count
                   // records, not rows: one row matching two drugs, one of them at that price
                   // already, adds one to each.
                   for (const int n : *found) {
                       if (Drugs[n].Price.value() == *price) {
                           ++summary.unchanged;
                       } else {
                           Drugs[n].Price.setValue(*price);
                           ++summary.updated;
                       }
                   }
               });
    return summary;
}

CsvImportSummary AddDrugsFromCsv(DrugStore &Drugs, const Kolvo::CsvTable &table,
                                 const CsvMapping &mapping, bool firstRowHeadings)
{
    CsvImportSummary summary;
    if (mapping[CsvField::TradeName] < 0)
        return summary;
    // The keys of the drugs present before the import. Names added below are not entered here,
    // because seen already stops their repeats.
    QSet<QString> known;
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        if (!Drugs[n].isFree())
            known.insert(DrugNameKey(Drugs[n].TradeName.text()));
    }
    NamesInList seen;
    // Moves forward only, so the whole import passes over the catalogue once however many rows it
    // has. This holds because a filled record gets a name that is not empty, which forEachRow has
    // checked.
    int nextFree = 1;
    forEachRow(table, firstRowHeadings, summary, mapping,
               [&](const QStringList &row, const QString &name, int line) {
                   const QString priceText = cell(row, mapping[CsvField::Price]).trimmed();
                   const QString unitsText = cell(row, mapping[CsvField::UnitsCount]).trimmed();
                   // A missing or empty price or unit count is stored as 0, while text that cannot
                   // be read refuses the row: "" gives 0, "abc" makes the line unreadable.
                   const std::optional<float> price
                       = priceText.isEmpty() ? std::optional<float>(0) : ParseCsvPrice(priceText);
                   const std::optional<qint16> units
                       = unitsText.isEmpty() ? std::optional<qint16>(0) : ParseCsvUnits(unitsText);
                   if (!price || !units) {
                       summary.unreadableLines.append(line);
                       return;
                   }
                   const QString key = DrugNameKey(name);
                   if (seen.repeated(key, row, mapping, line, summary))
                       return;
                   // The catalogue holds only the first 50 characters: a row whose name begins
                   // as a stored drug's is taken as that drug.
                   if (known.contains(key)) {
                       // The stored drug is left as it is, even when the row has another price or
                       // company.
                       ++summary.duplicates;
                       return;
                   }
                   while (nextFree <= Drugs.capacity() && !Drugs[nextFree].isFree())
                       ++nextFree;
                   // Once the catalogue is full, nextFree stays one past the capacity. The walk
                   // still goes on, so that each remaining new name is reported with its line.
                   if (nextFree > Drugs.capacity()) {
                       ++summary.notFitting;
                       summary.notFittingLines.append(line);
                       return;
                   }
                   DrugRecord &drug = Drugs[nextFree];
                   drug.TradeName.setText(name);
                   // Whatever link the free record still holds was chosen for another drug.
                   drug.Alternative.setText(QString());
                   // Unmapped fields are written too, as empty text, so that nothing a free record
                   // still held in them shows up under the new drug.
                   drug.GenericName.setText(storedForm(cell(row, mapping[CsvField::GenericName])));
                   drug.Company.setText(storedForm(cell(row, mapping[CsvField::Company])));
                   drug.Shape.setText(storedForm(cell(row, mapping[CsvField::Shape])));
                   drug.Pharmacology.setText(
                       storedForm(cell(row, mapping[CsvField::Pharmacology])));
                   drug.Price.setValue(*price);
                   drug.UnitsCount.setValue(*units);
                   ++summary.added;
               });
    return summary;
}

namespace {

// Every line number, up to a bound, and the first names whole: enough to find them in the file,
// few enough for a message that fits on the screen.
QString longNamesText(const QList<CsvLongName> &longNames)
{
    constexpr int NumbersShown = 50;
    constexpr int NamesShown = 20;
    constexpr int NameLength = 100;
    QStringList numbers;
    // mid() stops at the end of a shorter list. With 60 long names, 50 numbers are shown and then
    // "...", and further down 20 names and "...", while the count in the heading line still says
    // 60.
    for (const CsvLongName &row : longNames.mid(0, NumbersShown))
        numbers << Kolvo::LeftToRight(QString::number(row.line));
    QString list = numbers.join(QStringLiteral("، "));
    if (longNames.size() > NumbersShown)
        list += QStringLiteral(" ...");
    QStringList lines;
    lines << QStringLiteral("أسماء لا تختلف عن اسم سابق إلا بعد الحرف الخمسين، تم تخطيها: %1 "
                            "(الأسطر: %2)")
                 .arg(Kolvo::LeftToRight(QString::number(longNames.size())), list);
    lines << QStringLiteral("الاسم التجاري في قائمة الأدوية يتسع لـ %1 حرفا، فيُقرأ كل منها "
                            "والاسم السابق اسما واحدا: اختصرها في الملف حتى يختلف كل اسم عن غيره "
                            "في أول %1 حرفا.")
                 .arg(Kolvo::LeftToRight(QString::number(decltype(DrugRecord::TradeName)::Width)));
    // Each entry gives both lines, the row skipped and the earlier one with the same key, since
    // the user has to compare the two to shorten them.
    for (const CsvLongName &row : longNames.mid(0, NamesShown)) {
        QString name = row.name.left(NameLength);
        if (row.name.size() > NameLength)
            name += QStringLiteral("...");
        // A name that reads left to right is wrapped so that its digits and punctuation keep their
        // order inside the Arabic sentence; an Arabic name needs no wrapping.
        if (Kolvo::TextDirection(name, Qt::RightToLeft) == Qt::LeftToRight)
            name = Kolvo::LeftToRight(name);
        // The three values go into one arg() call because the name comes from the file: with
        // chained calls, a "%2" inside it would be taken for a place marker.
        lines << QStringLiteral("السطر %1 (مثل السطر %2): %3")
                     .arg(Kolvo::LeftToRight(QString::number(row.line)),
                          Kolvo::LeftToRight(QString::number(row.earlierLine)), name);
    }
    if (longNames.size() > NamesShown)
        lines << QStringLiteral("...");
    return lines.join(u'\n');
}

} // namespace

// prices selects the counters of UpdatePricesFromCsv or those of AddDrugsFromCsv; the lines on
// repeats, long names and unreadable rows follow for both.
QString CsvSummaryText(const CsvImportSummary &summary, bool prices)
{
    QStringList lines;
    if (prices) {
        lines << (summary.updated > 0 ? QStringLiteral("تم تحديث سعر %1 دواء").arg(summary.updated)
                                      : QStringLiteral("لم يتغير أي سعر: لم يتم تعديل أي سجل"));
        lines << QStringLiteral("بنفس السعر دون تغيير: %1").arg(summary.unchanged);
        lines << QStringLiteral("غير موجود في قائمة الأدوية: %1").arg(summary.notFound);
    } else {
        lines << (summary.added > 0 ? QStringLiteral("تمت إضافة %1 دواء").arg(summary.added)
                                    : QStringLiteral("لم تتم إضافة أي دواء"));
        lines << QStringLiteral("لا مكان لها (القائمة تتسع لـ %1 دواء): %2")
                     .arg(MaxDrugs)
                     .arg(summary.notFitting);
    }
    lines << QStringLiteral("مكررة بنفس الاسم تم تخطيها: %1")
                 .arg(Kolvo::LeftToRight(QString::number(summary.duplicates)));
    // Left out when empty, because the text includes advice on shortening names that would make no
    // sense without any.
    if (!summary.longNames.isEmpty())
        lines << longNamesText(summary.longNames);
    if (summary.unreadableLines.isEmpty()) {
        lines << QStringLiteral("صفوف غير مقروءة: 0");
    } else {
        QStringList numbers;
        // The lines come in file order, rows without a usable name or a mapped column mixed with
        // those whose price or unit count could not be read.
        for (const int line : summary.unreadableLines)
            numbers << QString::number(line);
        constexpr int Shown = 50;
        QString list = numbers.mid(0, Shown).join(QStringLiteral("، "));
        if (numbers.size() > Shown)
            list += QStringLiteral(" ...");
        // The first number counts all unreadable rows, even when the list beside it stops after
        // 50.
        lines << QStringLiteral("صفوف غير مقروءة: %1 (الأسطر: %2)")
                     .arg(summary.unreadableLines.size())
                     .arg(list);
    }
    return lines.join(u'\n');
}
