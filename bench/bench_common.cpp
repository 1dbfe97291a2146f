// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/CodePage1256.h"
#include "core/common/WildcardPattern.h"
#include "core/store/FixedText.h"
#include "core/store/LittleEndian.h"
#include "core/store/RecordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// A drug-sized record: only the key matters for the record layer.
struct WideRecord
{
    // The two fields must add up to this: 50 + 1383 = 1433.
    static constexpr int Length = 1433;
    FixedText<50> Name;
    Reserved<1383> Rest;
    bool isFree() const { return Name.isEmpty(); }
};

std::vector<QByteArray> makeNames(int count)
{
    static const char *words[] = {"Augmentin", "Panadol", "Brufen",     "Cataflam", "Zithromax",
                                  "Nexium",    "Concor",  "Glucophage", "Lipitor",  "Voltaren"};
    static const char *forms[] = {"tab", "cap", "syrup", "amp", "susp", "cream"};
    // The fixed seed gives the same names in every run, so timings can be compared.
    std::mt19937 random(1256);
    std::vector<QByteArray> names;
    for (int i = 0; i < count; ++i) {
        QByteArray name = words[random() % 10];
        name += ' ' + QByteArray::number(int(random() % 1000)) + " mg " + forms[random() % 6];
        // Pads with spaces to the 50 bytes of the Name field. The longest possible name, such as
        // "Glucophage 999 mg syrup", has 23, so none exceeds it.
        names.push_back(name.leftJustified(50, ' '));
    }
    return names;
}

void WildcardOverCatalogueBytes(benchmark::State &state)
{
    const auto names = makeNames(20000);
    // Built once outside the timed loop, so only the matching is measured. A name such as "Nexium
    // 320 mg tab" counts as found.
    const auto pattern = WildcardPattern::containing(u"nex*20"_s, Qt::CaseInsensitive);
    for (auto _ : state) {
        int found = 0;
        for (const QByteArray &name : names)
            found += pattern.matchesCp1256(name);
        // Keeps the compiler from removing the matching as unused work.
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(WildcardOverCatalogueBytes)->Unit(benchmark::kMicrosecond);

void LoadFullCatalogue(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Remede.vorq"_s);
    {
        // The inner block closes the file, and so flushes it, before the store reads it.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Zero bytes fill each name up to a whole record, which makes 20000 * 1433 = 28660000
        // bytes.
        for (const QByteArray &name : makeNames(20000))
            file.write(name + QByteArray(WideRecord::Length - name.size(), '\0'));
    }
    // One store is loaded again in each pass, so its construction is not timed.
    RecordStore<WideRecord> store(path, 20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.loadAll());
}
BENCHMARK(LoadFullCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
