// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/CsvColumnMemory.h"

#include "core/common/CodePage1256.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString BlockStart = u"[Columns]"_s;
const QString HeadingKey = u"Heading"_s;
const QChar ByPosition = u'#';

using FieldLines = QList<std::pair<QString, QString>>; // a field's key and its column

struct Block
{
    QStringList headings;
    FieldLines fields;
};

struct Remembered
{
    FieldLines earlier; // the lines before the first block, as earlier versions wrote them
    QList<Block> blocks;
};

// A heading as the file keeps it: through the code page and on one line, so that it is read back
// as it was written.
QString keptHeading(const QString &heading)
{
    return Kolvo::DecodeCp1256(Kolvo::EncodeCp1256(heading)).simplified();
}

// The headings that name something, letter case ignored, in one order.
QStringList headingSet(const QStringList &headings)
{
    QStringList set;
    for (const QString &heading : headings) {
        const QString folded = keptHeading(heading).toCaseFolded();
        if (!folded.isEmpty())
            set << folded;
    }
    set.sort();
    return set;
}

std::optional<CsvField> fieldOfKey(const QString &key)
{
    for (int f = 0; f < CsvFieldCount; ++f) {
        if (CsvFieldKey(CsvField(f)) == key)
            return CsvField(f);
    }
    return std::nullopt;
}

Remembered parse(const QStringList &lines)
{
    Remembered remembered;
    for (const QString &line : lines) {
        if (line.trimmed() == BlockStart) {
            remembered.blocks.append(Block());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (remembered.blocks.isEmpty()) {
            if (fieldOfKey(key))
                remembered.earlier.append({key, value});
        } else if (key == HeadingKey) {
            remembered.blocks.last().headings << value;
        } else if (fieldOfKey(key)) {
            remembered.blocks.last().fields.append({key, value});
        }
    }
    return remembered;
}

// The column a remembered value names in a file with these headings; -1 when it has none.
int columnOf(const QString &value, const QStringList &headings)
{
    if (value.startsWith(ByPosition)) {
        bool ok = false;
        const int number = value.mid(1).toInt(&ok);
        return ok && number >= 1 && number <= headings.size() ? number - 1 : -1;
    }
    const QString folded = keptHeading(value).toCaseFolded();
    if (folded.isEmpty())
        return -1;
    for (int c = 0; c < headings.size(); ++c) {
        if (keptHeading(headings[c]).toCaseFolded() == folded)
            return c;
    }
    return -1;
}

void apply(const FieldLines &fields, const QStringList &headings, CsvMapping &mapping)
{
    for (const auto &[key, value] : fields) {
        const int column = columnOf(value, headings);
        if (column >= 0)
            mapping[*fieldOfKey(key)] = column;
    }
}

// Whether the earlier versions' choice was made for a file of this kind: every heading it names
// is there, or it names none and the file has none.
bool earlierChoiceFits(const FieldLines &earlier, const QStringList &headings)
{
    bool namesHeadings = false;
    for (const auto &[key, value] : earlier) {
        if (value.startsWith(ByPosition))
            continue;
        namesHeadings = true;
        if (columnOf(value, headings) < 0)
            return false;
    }
    return namesHeadings || headingSet(headings).isEmpty();
}

QStringList linesOf(const Block &block)
{
    QStringList lines{BlockStart};
    for (const QString &heading : block.headings)
        lines << HeadingKey + u'=' + heading;
    for (const auto &[key, value] : block.fields)
        lines << key + u'=' + value;
    return lines;
}

qint64 bytesOf(const QStringList &lines)
{
    qint64 bytes = 0;
    for (const QString &line : lines)
        bytes += line.size() + 2; // one byte a character in the code page, and CR LF
    return bytes;
}

} // namespace

CsvMapping RecalledCsvColumns(const QStringList &rememberedLines, const QStringList &headings)
{
    const Remembered remembered = parse(rememberedLines);
    const QStringList set = headingSet(headings);
    CsvMapping mapping;
    for (const Block &block : remembered.blocks) {
        if (headingSet(block.headings) == set) {
            // What the user chose for this kind of file, a field left without a column included.
            apply(block.fields, headings, mapping);
            return mapping;
        }
    }
    apply(remembered.earlier, headings, mapping);
    for (int f = 0; f < CsvFieldCount; ++f) {
        if (mapping.columns[std::size_t(f)] >= 0)
            continue;
        const QString caption = CsvFieldCaption(CsvField(f)).toCaseFolded();
        for (int c = 0; c < headings.size(); ++c) {
            if (keptHeading(headings[c]).toCaseFolded() == caption) {
                mapping.columns[std::size_t(f)] = c;
                break;
            }
        }
    }
    return mapping;
}

QStringList RememberCsvColumns(const QStringList &rememberedLines, const QStringList &headings,
                               const CsvMapping &mapping)
{
    const Remembered remembered = parse(rememberedLines);
    const QStringList set = headingSet(headings);

    Block latest;
    for (const QString &heading : headings) {
        if (const QString kept = keptHeading(heading); !kept.isEmpty())
            latest.headings << kept;
    }
    for (int f = 0; f < CsvFieldCount; ++f) {
        const int column = mapping.columns[std::size_t(f)];
        if (column < 0)
            continue;
        const QString heading
            = column < headings.size() ? keptHeading(headings[column]) : QString();
        // A heading that two columns share names neither: the column's number does.
        const bool byHeading = !heading.isEmpty() && !heading.startsWith(ByPosition)
            && columnOf(heading, headings) == column;
        latest.fields.append({CsvFieldKey(CsvField(f)),
                              byHeading ? heading : ByPosition + QString::number(column + 1)});
    }

    QStringList lines;
    // The earlier versions' choice stays for the files it was made for, until one of them has a
    // choice of its own.
    if (!earlierChoiceFits(remembered.earlier, headings)) {
        for (const auto &[key, value] : remembered.earlier)
            lines << key + u'=' + value;
    }
    QList<Block> blocks{latest};
    for (const Block &block : remembered.blocks) {
        if (headingSet(block.headings) != set)
            blocks.append(block);
    }
    qint64 bytes = bytesOf(lines);
    int kept = 0;
    for (const Block &block : std::as_const(blocks)) {
        if (kept == MaxRememberedColumnSets)
            break;
        const QStringList blockLines = linesOf(block);
        // A file of a thousand long headings alone would pass the limit: it is not remembered.
        if (bytes + bytesOf(blockLines) > MaxCsvColumnsFileBytes)
            continue;
        bytes += bytesOf(blockLines);
        lines << blockLines;
        ++kept;
    }
    return lines;
}
