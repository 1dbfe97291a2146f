// SPDX-License-Identifier: LicenseRef-Proprietary
// A CSV drug list from raw bytes: parsed as the catalogue import parses it, its rows added to a
// small catalogue or its prices applied, and the rows written as the program writes its own CSV
// and read back.
#include "FuzzSupport.h"
#include "core/common/Csv.h"
#include "core/drugs/DrugCsv.h"
#include "core/drugs/DrugRecord.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr int Capacity = 4;

QString fieldText(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row[column] : QString();
}

template <std::size_t N> QString storedText(const QString &text)
{
    return Kolvo::CleanText(Fuzz::storedForm(text.simplified().toUpper(), qsizetype(N)));
}

// The parse keeps every character outside quotes: with no quote in the text, the rows joined by
// their separator and line ends give the text back (line ends as LF).
void checkParse(const Kolvo::CsvTable &table, QByteArrayView bytes)
{
    FUZZ_CHECK(table.rows.size() == table.lines.size());
    FUZZ_CHECK(table.separator == u',' || table.separator == u';' || table.separator == u'\t');
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        FUZZ_CHECK(!table.rows[i].isEmpty());
        FUZZ_CHECK(table.lines[i] >= (i == 0 ? 1 : table.lines[i - 1] + 1));
    }
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    FUZZ_CHECK(table.utf8 == !decoder.hasError());
    if (!table.utf8)
        text = Kolvo::DecodeCp1256(body);
    for (const QStringList &row : table.rows)
        FUZZ_CHECK(row.size() <= Kolvo::MaxCsvFields);
    // A row too wide ends the parse, and the rows before it are no longer the whole text.
    if (text.contains(u'"') || table.tooWideLine != 0)
        return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString joined;
    for (const QStringList &row : table.rows)
        joined += row.join(table.separator) + u'\n';
    FUZZ_CHECK(joined == text || joined == text + u'\n');
}

// What the import makes of a row: a name, and the price and units as numbers, or nothing.
struct Row
{
    bool blank = false;
    bool readable = false;
    QString key;
    float price = 0;
    qint16 units = 0;
};

Row readRow(const QStringList &cells, const CsvMapping &mapping, bool emptyIsZero)
{
    Row row;
    row.blank = std::all_of(cells.begin(), cells.end(),
                            [](const QString &cell) { return cell.trimmed().isEmpty(); });
    for (const int column : mapping.columns) {
        if (column >= cells.size())
            return row;
    }
    const QString name = fieldText(cells, mapping[CsvField::TradeName]).simplified().toUpper();
    const QString price = fieldText(cells, mapping[CsvField::Price]).trimmed();
    const QString units = fieldText(cells, mapping[CsvField::UnitsCount]).trimmed();
    const std::optional<float> p = emptyIsZero && price.isEmpty() ? 0.0f : ParseCsvPrice(price);
    const std::optional<qint16> u
        = !emptyIsZero || units.isEmpty() ? std::optional<qint16>(0) : ParseCsvUnits(units);
    row.key = DrugNameKey(name);
    row.readable = !row.key.isEmpty() && p && u;
    row.price = p.value_or(0);
    row.units = u.value_or(0);
    return row;
}

// A long name is a readable row whose name differs from an earlier readable row's, of the same
// key, only past the stored 50 characters.
void checkLongNames(const Kolvo::CsvTable &table, const CsvMapping &mapping, bool emptyIsZero,
                    const CsvImportSummary &summary)
{
    for (const CsvLongName &longName : summary.longNames) {
        const qsizetype row = table.lines.indexOf(longName.line);
        const qsizetype earlier = table.lines.indexOf(longName.earlierLine);
        FUZZ_CHECK(row >= 0 && earlier >= 0 && earlier < row);
        const Row read = readRow(table.rows[row], mapping, emptyIsZero);
        const Row first = readRow(table.rows[earlier], mapping, emptyIsZero);
        FUZZ_CHECK(read.readable && first.readable && read.key == first.key);
        const QString name = fieldText(table.rows[row], mapping[CsvField::TradeName]).simplified();
        FUZZ_CHECK(longName.name == name);
        FUZZ_CHECK(
            name.compare(fieldText(table.rows[earlier], mapping[CsvField::TradeName]).simplified(),
                         Qt::CaseInsensitive)
            != 0);
    }
}

// Adding: every new drug goes into a slot that was free, holds the fields of the first readable
// row of its name, cut to the record's fields, and every row is counted once.
void checkAdd(const DrugStore &before, const DrugStore &after, const Kolvo::CsvTable &table,
              const CsvMapping &mapping, bool headings, const CsvImportSummary &summary)
{
    QSet<QString> known;
    for (int n = 1; n <= Capacity; ++n) {
        if (!before[n].isFree()) {
            known.insert(DrugNameKey(before[n].TradeName.text()));
            FUZZ_CHECK(Fuzz::slotBytes(before[n]) == Fuzz::slotBytes(after[n]));
        }
    }
    int rows = 0;
    for (qsizetype i = headings ? 1 : 0; i < table.rows.size(); ++i)
        rows += readRow(table.rows[i], mapping, true).blank ? 0 : 1;
    FUZZ_CHECK(summary.added + summary.duplicates + summary.longNames.size() + summary.notFitting
                   + summary.unreadableLines.size()
               == rows);
    checkLongNames(table, mapping, true, summary);
    FUZZ_CHECK(summary.updated == 0 && summary.unchanged == 0 && summary.notFound == 0);

    int added = 0;
    for (int n = 1; n <= Capacity; ++n) {
        if (!before[n].isFree() || after[n].isFree())
            continue;
        ++added;
        const QString key = DrugNameKey(after[n].TradeName.text());
        FUZZ_CHECK(!known.contains(key));
        known.insert(key);
        const QStringList *source = nullptr;
        Row read;
        for (qsizetype i = headings ? 1 : 0; i < table.rows.size() && !source; ++i) {
            read = readRow(table.rows[i], mapping, true);
            if (!read.blank && read.readable && read.key == key)
                source = &table.rows[i];
        }
        FUZZ_CHECK(source != nullptr);
        const DrugRecord &drug = after[n];
        FUZZ_CHECK(drug.TradeName.text()
                   == storedText<50>(fieldText(*source, mapping[CsvField::TradeName])));
        FUZZ_CHECK(drug.GenericName.text()
                   == storedText<30>(fieldText(*source, mapping[CsvField::GenericName])));
        FUZZ_CHECK(drug.Company.text()
                   == storedText<40>(fieldText(*source, mapping[CsvField::Company])));
        FUZZ_CHECK(drug.Shape.text()
                   == storedText<20>(fieldText(*source, mapping[CsvField::Shape])));
        FUZZ_CHECK(drug.Pharmacology.text()
                   == storedText<100>(fieldText(*source, mapping[CsvField::Pharmacology])));
        FUZZ_CHECK(drug.Price.value() == read.price && drug.UnitsCount.value() == read.units);
    }
    FUZZ_CHECK(added == summary.added);
}

// Prices: each drug takes the price of the first readable row naming it; the others keep theirs.
void checkPrices(const DrugStore &before, const DrugStore &after, const Kolvo::CsvTable &table,
                 const CsvMapping &mapping, bool headings, const CsvImportSummary &summary)
{
    QHash<QString, float> first;
    int rows = 0;
    int repeated = 0;
    for (qsizetype i = headings ? 1 : 0; i < table.rows.size(); ++i) {
        const Row row = readRow(table.rows[i], mapping, false);
        if (row.blank)
            continue;
        ++rows;
        if (!row.readable)
            continue;
        if (first.contains(row.key))
            ++repeated;
        else
            first.insert(row.key, row.price);
    }
    FUZZ_CHECK(summary.duplicates + summary.longNames.size() == repeated);
    checkLongNames(table, mapping, false, summary);
    FUZZ_CHECK(rows == summary.unreadableLines.size() + repeated + int(first.size()));
    int matched = 0;
    QSet<QString> found;
    for (int n = 1; n <= Capacity; ++n) {
        DrugRecord expected = before[n];
        const QString key = DrugNameKey(before[n].TradeName.text());
        if (!before[n].isFree() && first.contains(key)) {
            expected.Price.setValue(first.value(key));
            ++matched;
            found.insert(key);
        }
        FUZZ_CHECK(Fuzz::slotBytes(expected) == Fuzz::slotBytes(after[n]));
    }
    FUZZ_CHECK(summary.updated + summary.unchanged == matched);
    FUZZ_CHECK(summary.notFound == first.size() - found.size());
    FUZZ_CHECK(summary.added == 0 && summary.notFitting == 0);
}

// A cell as the program's CSV reads back: text a spreadsheet would take for a formula carries
// the apostrophe that keeps it text.
QString writtenForm(const QString &cell)
{
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("[-+]?[0-9]+(\\.[0-9]+)?")));
    const bool formula = !cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell.front())
        && !number.match(cell).hasMatch();
    return formula ? u'\'' + cell : cell;
}

// The program's own CSV of these rows parses back to them, with a comma found as the separator.
void checkExportReadsBack(const QList<QStringList> &rows)
{
    QList<QStringList> expected = rows;
    for (QStringList &row : expected) {
        for (QString &cell : row)
            cell = writtenForm(cell);
    }
    const QByteArray document = Kolvo::CsvDocument(rows);
    const Kolvo::CsvTable imported = Kolvo::ParseCsv(document);
    FUZZ_CHECK(imported.utf8 && imported.separator == u',');
    FUZZ_CHECK(imported.rows == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const int flags = input.takeNumber<uint8_t>();
    CsvMapping mapping;
    for (int &column : mapping.columns)
        column = input.takeNumber<uint8_t>() % 6 - 1;
    const QList<QByteArrayView> parts = input.split(Fuzz::FileSeparator, 2);

    const Kolvo::CsvTable table = Kolvo::ParseCsv(parts[0]);
    checkParse(table, parts[0]);

    DrugStore drugs(Fuzz::workFile(DrugFileName), Capacity);
    Fuzz::writeFile(drugs.path(), parts[1]);
    FUZZ_CHECK(drugs.loadAll().ok());
    DrugStore changed = drugs;
    const bool headings = flags & 1;
    if (flags & 2) {
        const CsvImportSummary summary = UpdatePricesFromCsv(changed, table, mapping, headings);
        if (mapping[CsvField::TradeName] >= 0 && mapping[CsvField::Price] >= 0)
            checkPrices(drugs, changed, table, mapping, headings, summary);
        else
            FUZZ_CHECK(summary.unreadableLines.isEmpty() && !summary.changed());
    } else {
        const CsvImportSummary summary = AddDrugsFromCsv(changed, table, mapping, headings);
        if (mapping[CsvField::TradeName] >= 0)
            checkAdd(drugs, changed, table, mapping, headings, summary);
        else
            FUZZ_CHECK(summary.unreadableLines.isEmpty() && !summary.changed());
    }
    // What the import stored is written and read back the same.
    FUZZ_CHECK(changed.saveAll().ok());
    Fuzz::checkReloadEquals(changed);

    checkExportReadsBack(table.rows);
    return 0;
}
