// SPDX-License-Identifier: LicenseRef-Proprietary
// The import's DEB.Dll record set from raw bytes: read, made into the catalogue over the drugs
// already there (stopped part way or not), and the catalogue replaced on disk with a backup.
#include "FuzzSupport.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/drugs/DrugRecord.h"
#include "core/drugs/ModDrugEye.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

namespace {

// Records 1 to 7 fit the longest input; one more shows the empty records past the file.
constexpr int Capacity = 8;

bool sameValue(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <std::size_t N> QString storedText(const QString &text)
{
    return Kolvo::CleanText(Fuzz::storedForm(text, qsizetype(N)));
}

// Drug n after the import from source: the named fields from the outside record, every other byte
// (the alternative, the reserved fields) as it was.
void checkFilled(const DrugRecord &before, const DrugRecord &after, const DrugEyeRecord &source)
{
    const QString cleaned = Kolvo::CleanText(source.TradeName.text());
    const QString name = NormaliseDrugEyeName(source.TradeName.text());
    // Words and pack counts are removed or shortened, never added.
    FUZZ_CHECK(name.size() <= cleaned.size());
    FUZZ_CHECK(after.TradeName.text() == storedText<50>(name));
    FUZZ_CHECK(sameValue(after.Price.value(), source.Price.value()));
    FUZZ_CHECK(after.UnitsCount.value() == source.UnitsCount.value());
    FUZZ_CHECK(after.GenericName.text() == storedText<30>(source.GenericName.rawText()));
    FUZZ_CHECK(after.Company.text() == storedText<40>(source.Company.rawText()));
    FUZZ_CHECK(after.Pharmacology.text() == storedText<100>(source.Pharmacology.rawText()));
    FUZZ_CHECK(after.Shape.text() == storedText<20>(source.Shape.rawText()));
    FUZZ_CHECK(after.Strips.value() == float(source.Strips.value()));

    DrugRecord expected = before;
    expected.TradeName = after.TradeName;
    expected.GenericName = after.GenericName;
    expected.Company = after.Company;
    expected.Price = after.Price;
    expected.UnitsCount = after.UnitsCount;
    expected.Shape = after.Shape;
    expected.Pharmacology = after.Pharmacology;
    expected.Strips = after.Strips;
    // The link stays with the drug it was chosen for: kept while the record holds the same drug,
    // gone when the record is emptied or given another.
    const bool sameDrug = !after.isFree()
        && after.TradeName.text().compare(before.TradeName.text(), Qt::CaseInsensitive) == 0;
    if (!sameDrug) {
        FUZZ_CHECK(after.Alternative.isEmpty());
        expected.Alternative = after.Alternative;
    }
    FUZZ_CHECK(Fuzz::slotBytes(expected) == Fuzz::slotBytes(after));
}

void removeBackups(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.bak")}, QDir::Files))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const int flags = input.takeNumber<uint8_t>();
    const int stopAt = (flags & 0x0F) % (Capacity + 2);
    const QList<QByteArrayView> parts = input.split(Fuzz::FileSeparator, 2);
    const QByteArrayView file = parts[0];
    const QString eyePath = Fuzz::workFile(DrugEyeFileName);
    Fuzz::writeFile(eyePath, file);

    // A file that is not whole records is refused with its size and leaves the records as they
    // were; any other gives records 1 to 20000, those past the file empty. Reading allocates all
    // 20000 records (45 MB, a quarter of a second here), so only one whole file in eight is read
    // by the reader; the others are made as it makes them, which those runs check.
    const bool whole
        = file.size() >= DrugEyeRecord::Length && file.size() % DrugEyeRecord::Length == 0;
    const int inFile = int(qMin<qsizetype>(file.size() / DrugEyeRecord::Length, MaxDrugs));
    std::vector<DrugEyeRecord> records(1);
    records[0].TradeName.setText(u"untouched");
    if (!whole || (flags & 0x70) == 0) {
        const IoStatus read = ReadDrugEyeFile(eyePath, records);
        FUZZ_CHECK(read.ok() == whole);
        if (!read) {
            FUZZ_CHECK(read.reason().contains(QString::number(file.size())));
            FUZZ_CHECK(records.size() == 1 && records[0].TradeName.text() == u"untouched");
            return 0;
        }
        FUZZ_CHECK(records.size() == std::size_t(MaxDrugs) + 1);
        FUZZ_CHECK(records[MaxDrugs].isFree());
    } else {
        records.resize(std::size_t(qMax(inFile + 2, Capacity + 1)));
        std::memcpy(&records[1], file.data(), std::size_t(inFile) * DrugEyeRecord::Length);
    }
    for (int n = 1; n <= inFile + 1; ++n) {
        FUZZ_CHECK(Fuzz::slotBytes(records[std::size_t(n)])
                   == Fuzz::expectedRecord(file, DrugEyeRecord::Length, n));
    }

    // The catalogue before the import, from the second file.
    const QString folder = Fuzz::workFile(QStringLiteral("catalogue"));
    QDir().mkpath(folder);
    removeBackups(folder);
    DrugStore drugs(folder + u'/' + DrugFileName, Capacity);
    Fuzz::writeFile(drugs.path(), parts[1]);
    FUZZ_CHECK(drugs.loadAll().ok());
    const QByteArray oldFile = Fuzz::readFile(drugs.path());

    // Stopped after record stopAt: records up to it are filled, the rest as they were.
    DrugStore next = drugs;
    int calls = 0;
    const bool filled = FillCatalogueFromDrugEye(next, records, [&](int done, int total) {
        FUZZ_CHECK(done == ++calls && total == Capacity);
        return done != stopAt;
    });
    FUZZ_CHECK(filled == (stopAt < 1 || stopAt > Capacity));
    const int lastFilled = filled ? Capacity : stopAt;
    for (int n = 1; n <= Capacity; ++n) {
        if (n <= lastFilled)
            checkFilled(drugs[n], next[n], records[std::size_t(n)]);
        else
            FUZZ_CHECK(Fuzz::slotBytes(next[n]) == Fuzz::slotBytes(drugs[n]));
    }
    if (!filled)
        return 0;

    // The new catalogue replaces the old on disk; the old one stays as a backup, and the bytes
    // past the last record are kept.
    const QByteArray nextBytes = QByteArray(reinterpret_cast<const char *>(&next[1]),
                                            qsizetype(Capacity) * DrugRecord::Length);
    // Without a backup tree the copy stays beside the catalogue, where each run removes it.
    const CatalogueReplacement replaced = ReplaceDrugCatalogue(
        drugs, std::move(next), QDateTime(QDate(2024, 3, 15), QTime(14, 5)), QString());
    FUZZ_CHECK(replaced.status.ok());
    FUZZ_CHECK(Fuzz::readFile(replaced.backupPath) == oldFile);
    const QByteArray written = Fuzz::readFile(drugs.path());
    FUZZ_CHECK(written.first(nextBytes.size()) == nextBytes);
    FUZZ_CHECK(written.sliced(nextBytes.size())
               == QByteArrayView(oldFile).sliced(qMin(oldFile.size(), nextBytes.size())));
    Fuzz::checkReloadEquals(drugs);
    FUZZ_CHECK(!QFileInfo::exists(CatalogueTemporaryPath(drugs.path())));
    return 0;
}
