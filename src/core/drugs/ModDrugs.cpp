// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/ModDrugs.h"

#include "core/drugs/GenericNames.h"

IoStatus LoadDrugs(DrugStore &Drugs)
{
    return Drugs.loadAll();
}

IoStatus SaveDrug(const DrugStore &Drugs, int n)
{
    return Drugs.saveOne(n);
}

IoStatus SaveAllDrugs(const DrugStore &Drugs)
{
    return Drugs.saveAll();
}

int FindFreeDrugSlot(const DrugStore &Drugs)
{
    return Drugs.firstFree();
}

int FindDrugByName(const DrugStore &Drugs, QStringView text)
{
    // Only spaces are trimmed here, on both sides; a name holding NULs does not match.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    const QStringView trimmed = text.sliced(begin, end - begin);
    if (trimmed.isEmpty())
        return 0;
    // Windows-1256 takes one byte per character, so a buffer as long as the trimmed text is
    // enough. Text that cannot be encoded counts as no match.
    QByteArray bytes(trimmed.size(), Qt::Uninitialized);
    if (!Kolvo::EncodeCp1256Into(trimmed, bytes.data()))
        return 0;
    // Scanning upwards and stopping at the first hit makes the lowest record win when names
    // repeat.
    for (int n = 1; n <= Drugs.capacity(); ++n) {
        if (Drugs[n].TradeName.equalsTrimmed(bytes))
            return n;
    }
    return 0;
}

int FindAlternativeDrug(const DrugStore &Drugs, int n)
{
    const DrugRecord *drug = DrugAt(Drugs, n);
    if (!drug)
        return 0;
    const QString alternative = drug->Alternative.text();
    // FindDrugByName serves only as a test here: the number returned comes from the store's own
    // find, so both lookups must succeed.
    if (alternative.isEmpty() || FindDrugByName(Drugs, alternative) == 0)
        return 0;
    return Drugs.find(&DrugRecord::TradeName, alternative);
}

const DrugRecord *DrugAt(const DrugStore &Drugs, int n)
{
    return Drugs.record(n);
}

QString DrugTradeName(const DrugStore &Drugs, int n)
{
    const DrugRecord *drug = DrugAt(Drugs, n);
    return drug ? drug->TradeName.text() : QString();
}

void FillGenericNames(QStringList &GenericNames)
{
    GenericNames.clear();
    GenericNames.reserve(GenericNamesCapacity + 1);
    // The empty entry at index 0 puts the first built-in name at index 1.
    GenericNames.append(QString());
    for (const char *name : BuiltInGenericNames)
        GenericNames.append(QString::fromLatin1(name));
    // The size counts index 0 too, so filling stops at 2001 entries: after the 1857 names come 143
    // empty ones, up to index 2000.
    while (GenericNames.size() <= GenericNamesCapacity)
        GenericNames.append(QString());
}
