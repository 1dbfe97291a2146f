// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Csv.h"

#include "core/common/FileWriter.h"

#include <QRegularExpression>

namespace Kolvo {
namespace {

bool isPlainNumber(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(cell).hasMatch();
}

bool startsFormula(const QString &cell)
{
    if (cell.isEmpty() || isPlainNumber(cell))
        return false;
    const QChar first = cell.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t'
        || first == u'\r';
}

} // namespace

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
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray CsvDocument(const QList<QStringList> &rows)
{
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

QList<QStringList> ParseCsv(QByteArrayView document)
{
    QString text = QString::fromUtf8(document);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool rowStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        rowStarted = true;
        if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(cell);
            cell.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
            rowStarted = false;
        } else {
            cell += c;
        }
    }
    if (rowStarted) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

IoStatus WriteCsvFile(const QString &path, const QList<QStringList> &rows)
{
    return ReplaceFile(path, CsvDocument(rows));
}

} // namespace Kolvo
