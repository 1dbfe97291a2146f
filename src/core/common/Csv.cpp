// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Csv.h"

#include "core/common/CodePage1256.h"
#include "core/common/FileWriter.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace Kolvo {
namespace {

// Turns CSV bytes into rows and rows into CSV bytes. When reading, the bytes are decoded first,
// the separator is guessed from the decoded text, and one pass over the characters then builds the
// rows. When writing, the cells are escaped one by one and joined into a document, which replaces
// the target file. The two directions share no state.
QString decodeCsv(QByteArrayView bytes, bool &utf8)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object, and the assignment to a QString is what runs it; held as auto,
    // it would not yet have run when hasError is asked.
    QString text = decoder.decode(bytes);
    utf8 = !decoder.hasError();
    // Text that is not valid UTF-8 was saved in the Windows Arabic code page.
    return utf8 ? text : DecodeCp1256(bytes);
}

// The separator most used on the first line, quoted parts left out; a comma on a tie.
QChar detectSeparator(QStringView text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    // A doubled quote flips this twice, so it leaves the state as it was.
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && (ch == u'\n' || ch == u'\r'))
            break;
        else if (!quoted && ch == u',')
            ++commas;
        else if (!quoted && ch == u';')
            ++semicolons;
        else if (!quoted && ch == u'\t')
            ++tabs;
    }
    // Semicolons win a tie with tabs: 1 comma, 2 semicolons and 2 tabs give a semicolon.
    if (semicolons > commas && semicolons >= tabs)
        return u';';
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    return u',';
}

bool isPlainNumber(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(cell).hasMatch();
}

bool startsFormula(const QString &cell)
{
    // The empty test also guards front() below. "-5.2" is a number and stays as it is, while
    // "-5+A1" goes on to the sign test.
    if (cell.isEmpty() || isPlainNumber(cell))
        return false;
    const QChar first = cell.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t'
        || first == u'\r';
}

} // namespace

CsvTable ParseCsv(QByteArrayView bytes)
{
    CsvTable table;
    const QString text = decodeCsv(bytes, table.utf8);
    table.separator = detectSeparator(text);

    QStringList row;
    QString field;
    bool quoted = false;
    // Stays true after a closing quote, so a later quote in the same field is plain text, and a
    // quoted empty field at the end of the file still counts as a field.
    bool fieldStarted = false;
    int line = 1;
    int rowLine = 1;
    qint64 cells = 0;
    const auto endField = [&] {
        row.append(field);
        field.clear();
        fieldStarted = false;
        // The 1001st field of a row trips this, and the row's starting line is recorded.
        if (row.size() > MaxCsvFields && table.tooWideLine == 0)
            table.tooWideLine = rowLine;
        if (++cells > MaxCsvCells && table.tooLongLine == 0)
            table.tooLongLine = rowLine;
    };
    const auto endRow = [&] {
        endField();
        table.rows.append(row);
        table.lines.append(rowLine);
        row.clear();
    };
    const auto stopped = [&] { return table.tooWideLine != 0 || table.tooLongLine != 0; };
    for (qsizetype i = 0; i < text.size() && !stopped(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                // Inside quotes, a doubled quote is one quote of the text: "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Keeps line numbers right across breaks inside a field; a CR LF pair counts once,
                // at its LF.
                if (ch == u'\n' || (ch == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
                    ++line;
                field.append(ch);
            }
        } else if (ch == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (ch == table.separator) {
            endField();
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
            ++line;
            rowLine = line;
        } else {
            field.append(ch);
            fieldStarted = true;
        }
    }
    // Ends a last row that has no line break after it. A file that ends with a break gets no extra
    // empty row.
    if (!stopped() && (fieldStarted || !field.isEmpty() || !row.isEmpty()))
        endRow();
    // Tested again because the endRow just above can itself pass a limit.
    if (stopped()) {
        // The rows end before the one the parse stopped in, which endRow may have added when it
        // ended the line.
        const int stopLine = table.tooWideLine != 0 ? table.tooWideLine : table.tooLongLine;
        while (!table.lines.isEmpty() && table.lines.last() >= stopLine) {
            table.rows.removeLast();
            table.lines.removeLast();
        }
    }
    return table;
}

QString CsvCell(const QString &cell)
{
    const QString text = startsFormula(cell) ? u'\'' + cell : cell;
    // Semicolons and tabs are quoted too: a reader that guesses the separator from the first line
    // (the catalogue's CSV import, a spreadsheet set to semicolons) would cut the cell at them.
    const bool quote = text.startsWith(u'\'') || text.contains(u',') || text.contains(u'"')
        || text.contains(u'\n') || text.contains(u'\r') || text.contains(u';')
        || text.contains(u'\t');
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer pair is added, so the outer pair stays single.
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray CsvDocument(const QList<QStringList> &rows)
{
    // U+FEFF becomes the three-byte mark in UTF-8, the same one decodeCsv drops.
    QString text(QChar(0xFEFF));
    for (const QStringList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString &cell : row)
            cells.append(CsvCell(cell));
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

IoStatus WriteCsvFile(const QString &path, const QList<QStringList> &rows)
{
    return ReplaceFile(path, CsvDocument(rows));
}

} // namespace Kolvo
