// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/StarterCatalogue.h"

#include "core/common/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace StarterCatalogue {

namespace {

// The compressed list is under a megabyte and the list under four; both bounds leave room for a
// longer list and stop a file that is no such list before it fills the memory.
constexpr qint64 MaxCompressedBytes = 16LL * 1024 * 1024;
constexpr quint32 MaxListBytes = 64U * 1024 * 1024;

// Words of the classes of tier 2, matched at the start of the class or of one of its parts.
const QStringList CareWords = {
    u"SKIN CARE"_s, u"HAIR"_s,         u"ORAL CARE"_s,    u"MASSAGE"_s,      u"SUN BLOCK"_s,
    u"WHITENING"_s, u"MOISTURIZING"_s, u"VAGINAL CARE"_s, u"INTIMATE"_s,     u"BABY CARE"_s,
    u"NAIL CARE"_s, u"ANTI-ACNE"_s,    u"WEIGHT LOSS"_s,  u"SEXUAL TONIC"_s, u"ANTINEOPLASTIC"_s,
};

// Tries every occurrence, since one inside a longer word does not rule out a later one: in
// "CHAIR.HAIR", HAIR at 1 follows a C and is passed over, but HAIR at 6 follows a dot and counts.
// Only the start is checked, so longer words beginning with it match too.
bool startsAPart(QStringView drugClass, const QString &word)
{
    for (qsizetype at = drugClass.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = drugClass.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || drugClass[at - 1] == u'.' || drugClass[at - 1] == u' ')
            return true;
    }
    return false;
}

// The first matching heading wins; -1 stands for a missing column, which InPrescribingOrder reads
// as empty cells.
int column(const QStringList &headings, const QString &name)
{
    for (qsizetype c = 0; c < headings.size(); ++c) {
        if (headings[c].trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    }
    return -1;
}

} // namespace

QString Locate(const QString &executableFolder)
{
    const QDir beside(executableFolder);
    // The folder beside the program is tried first. The second path climbs two levels, so from
    // /usr/bin it becomes /usr/share/quorvel.
    for (const QString &relative :
         {u"share/quorvel/"_s + FileName, u"../../usr/share/quorvel/"_s + FileName}) {
        const QString path = QDir::cleanPath(beside.filePath(relative));
        if (Kolvo::CheckRegularFile(path))
            return path;
    }
    return {};
}

IoStatus Read(const QString &path, Kolvo::CsvTable &table)
{
    IoStatus read;
    const std::optional<QByteArray> compressed
        = Kolvo::ReadBoundedFile(path, MaxCompressedBytes, &read);
    if (!compressed)
        return read;
    // qUncompress would allocate whatever length the first four bytes claim.
    if (compressed->size() < 4 || qFromBigEndian<quint32>(compressed->constData()) > MaxListBytes)
        return IoStatus::failure(path, u"الملف ليس قائمة الأدوية المرفقة بالبرنامج."_s);
    const QByteArray bytes = qUncompress(*compressed);
    if (bytes.isEmpty())
        return IoStatus::failure(path, u"الملف تالف: تعذر فك ضغطه."_s);
    Kolvo::CsvTable parsed = Kolvo::ParseCsv(bytes);
    // A usable list needs its heading row and at least one product, hence two rows.
    if (parsed.tooWideLine != 0 || parsed.tooLongLine != 0 || parsed.rows.size() < 2)
        return IoStatus::failure(path, u"الملف ليس قائمة الأدوية المرفقة بالبرنامج."_s);
    // The caller's table is replaced only after every check has passed, so a failed read leaves it
    // as it was.
    table = std::move(parsed);
    return {};
}

int Tier(QStringView drugClass, QStringView route)
{
    // The route is tested before the class, so a soap is tier 2 even when its class is blank or a
    // lone dot, which would otherwise give 1.
    if (route.compare(u"SOAP", Qt::CaseInsensitive) == 0)
        return 2;
    for (const QString &word : CareWords) {
        if (startsAPart(drugClass, word))
            return 2;
    }
    const QStringView trimmed = drugClass.trimmed();
    return trimmed.isEmpty() || trimmed == u"." ? 1 : 0;
}

QStringList TierCaptions()
{
    // Each caption's index is its tier number. The last three literals join into one caption, so a
    // comma between them would add entries that match no tier.
    return {u"الأدوية"_s, u"المنتجات التي لا تذكر القائمة صنفها"_s,
            u"منتجات العناية بالبشرة والشعر والفم، والتدليك والوقاية من الشمس، والتخسيس والمنشطات، "
            u"وأدوية الأورام التي يصفها الأخصائي"_s};
}

Kolvo::CsvTable InPrescribingOrder(const Kolvo::CsvTable &table)
{
    // Without this return, the row count less one would be negative and turn into a huge vector
    // size below.
    if (table.rows.isEmpty())
        return table;
    const QStringList &headings = table.rows.first();
    const int drugClass = column(headings, u"drug_class"_s);
    const int route = column(headings, u"route"_s);
    // A missing column or a row cut short gives an empty view, so a product without a class cell
    // falls into tier 1 unless its route is soap.
    const auto cell = [](const QStringList &row, int c) {
        return c >= 0 && c < row.size() ? QStringView(row[c]) : QStringView();
    };
    // Holds row indices rather than rows, starting at 1 because row 0 is the heading.
    std::vector<qsizetype> order(std::size_t(table.rows.size() - 1));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i) + 1;
    // The sort must be stable to keep the list's order within a tier: rows 1 to 4 of tiers 2, 0,
    // 1, 0 come out as 2, 4, 3, 1.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return Tier(cell(table.rows[a], drugClass), cell(table.rows[a], route))
            < Tier(cell(table.rows[b], drugClass), cell(table.rows[b], route));
    });
    Kolvo::CsvTable ordered = table;
    ordered.rows.resize(1);
    // Rows and lines are parallel, so both are cut to the heading and refilled in the same order;
    // otherwise a row would be paired with another row's line entry.
    ordered.lines.resize(1);
    for (const qsizetype i : order) {
        ordered.rows.append(table.rows[i]);
        ordered.lines.append(table.lines[i]);
    }
    return ordered;
}

CsvMapping Mapping(const Kolvo::CsvTable &table)
{
    CsvMapping mapping;
    if (table.rows.isEmpty())
        return mapping;
    const QStringList &headings = table.rows.first();
    mapping[CsvField::TradeName] = column(headings, u"commercial_name_en"_s);
    mapping[CsvField::GenericName] = column(headings, u"scientific_name"_s);
    mapping[CsvField::Company] = column(headings, u"manufacturer"_s);
    mapping[CsvField::Price] = column(headings, u"price_egp"_s);
    mapping[CsvField::Pharmacology] = column(headings, u"drug_class"_s);
    return mapping;
}

} // namespace StarterCatalogue
