// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/ModDrugEye.h"

#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QFile>
#include <array>
#include <cstring>

namespace {

// The replacements of the trade name, in their order: each pair is (what, by what).
struct Replacement
{
    const char16_t *what;
    const char16_t *with;
};

constexpr std::array<Replacement, 38> NameReplacements = {{
    {u"SUGAR COATED", u""}, {u"F.C.", u""},         {u"COATED", u""},
    {u"BREAKABLE", u""},    {u"ORALLY DIS", u""},   {u"PROLONGED RELEASE", u""},
    {u"CHEWABLE", u""},     {u"TABLETS", u"TAB."},  {u"..", u"."},
    {u"ENTERIC", u""},      {u"SCORED", u""},       {u"STERILE", u""},
    {u"SOFT GELATIN", u""}, {u"DUAL RELEASE", u""}, {u"PROLON. REL.", u""},
    {u"30 GM", u""},        {u"50 GM", u""},        {u"20 GM", u""},
    {u"60 GM", u""},        {u"15 GM", u""},        {u"60ML", u""},
    {u"70ML", u""},         {u"80ML", u""},         {u"100ML", u""},
    {u"120ML", u""},        {u"150ML", u""},        {u"200ML", u""},
    {u"60 ML", u""},        {u"70 ML", u""},        {u"80 ML", u""},
    {u"100 ML", u""},       {u"120 ML", u""},       {u"150 ML", u""},
    {u"200 ML", u""},       {u"50GRAM", u""},       {u"50 GRAM", u""},
    {u"30GRAM", u""},       {u"30 GRAM", u""},
}};

constexpr std::array<const char16_t *, 5> FormWords = {u"TAB", u"CAP", u"AMP", u"SACHETS", u"SUPP"};
constexpr std::array<int, 21> PackCounts
    = {100, 50, 40, 30, 28, 24, 20, 16, 15, 14, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

} // namespace

QString StripPackCount(QStringView text, QStringView formWord)
{
    QString s = text.toString();
    // Every replacement needs the form word, and leaves it in place: without it none can apply.
    if (!s.contains(formWord, Qt::CaseInsensitive))
        return s;
    const QString replacement = u' ' + formWord.toString();
    for (const int count : PackCounts) {
        const QString digits = QString::number(count);
        if (!s.contains(digits))
            continue;
        for (int gap = 4; gap >= 0; --gap) {
            s.replace(digits + QString(gap, u' ') + formWord.toString(), replacement,
                      Qt::CaseInsensitive);
        }
    }
    return s;
}

QString NormaliseDrugEyeName(QStringView text)
{
    QString s = Kolvo::CleanText(text);
    if (s.isEmpty())
        return s;
    for (const Replacement &step : NameReplacements) {
        s.replace(QString::fromUtf16(step.what), QString::fromUtf16(step.with),
                  Qt::CaseInsensitive);
    }
    for (const char16_t *word : FormWords)
        s = StripPackCount(s, QString::fromUtf16(word));
    return s;
}

float DrugEyePackPrice(float storedPrice, int recordNumber)
{
    Q_UNUSED(recordNumber);
    return storedPrice;
}

IoStatus ReadDrugEyeFile(const QString &path, std::vector<DrugEyeRecord> &records)
{
    // Opening a pipe would hold the screen until something writes to it.
    if (IoStatus status = Kolvo::CheckRegularFile(path); !status)
        return status;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    const qint64 size = file.size();
    if (size < DrugEyeRecord::Length || size % DrugEyeRecord::Length != 0) {
        return IoStatus::failure(
            path,
            QStringLiteral("حجم الملف %1 بايت ليس عددا صحيحا من سجلات طول كل منها %2 بايت")
                .arg(size)
                .arg(DrugEyeRecord::Length));
    }
    // Filled whole before anything is handed back, so a failed read changes nothing.
    std::vector<DrugEyeRecord> read(std::size_t(MaxDrugs) + 1);
    const qint64 wanted = qMin<qint64>(size, qint64(MaxDrugs) * DrugEyeRecord::Length);
    if (file.read(reinterpret_cast<char *>(&read[1]), wanted) != wanted)
        return IoStatus::failure(path, file.errorString());
    records = std::move(read);
    return {};
}

void FillDrugFromDrugEye(DrugRecord &drug, const DrugEyeRecord &source, int recordNumber)
{
    const QString before = drug.TradeName.text();
    // The text fields other than the name are taken as stored, cut to the catalogue's width.
    drug.TradeName.setText(NormaliseDrugEyeName(source.TradeName.text()));
    // The alternative was chosen for the drug the record held: kept for that drug, it would be
    // printed under another one, or left in a free record for the next drug added there.
    if (drug.isFree() || drug.TradeName.text().compare(before, Qt::CaseInsensitive) != 0)
        drug.Alternative.setText(QString());
    drug.Price.setValue(DrugEyePackPrice(source.Price.value(), recordNumber));
    drug.UnitsCount.setValue(source.UnitsCount.value());
    drug.GenericName.setText(source.GenericName.rawText());
    drug.Company.setText(source.Company.rawText());
    drug.Pharmacology.setText(source.Pharmacology.rawText());
    drug.Shape.setText(source.Shape.rawText());
    drug.Strips.setValue(float(source.Strips.value()));
}

bool FillCatalogueFromDrugEye(DrugStore &Drugs, const std::vector<DrugEyeRecord> &records,
                              const ImportProgress &progress)
{
    static const DrugEyeRecord Empty{};
    const int total = Drugs.capacity();
    for (int i = 1; i <= total; ++i) {
        const DrugEyeRecord &source
            = std::size_t(i) < records.size() ? records[std::size_t(i)] : Empty;
        FillDrugFromDrugEye(Drugs[i], source, i);
        if (progress && !progress(i, total))
            return false;
    }
    return true;
}
