// SPDX-License-Identifier: LicenseRef-Proprietary
// Diseases.vorq from raw bytes: read as the clinical-case picker reads it, searched, a case added
// and the list written and read again.
#include "FuzzSupport.h"
#include "ReferenceMatcher.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/people/ClinicalCases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString typed = input.takeText();
    const QString path = Fuzz::workFile(QStringLiteral("Diseases.vorq"));
    Fuzz::writeFile(path, input.rest());

    IoStatus status;
    const std::optional<QStringList> lines
        = Kolvo::ReadLines(path, ClinicalCases::MaxListBytes, &status);
    FUZZ_CHECK(lines && status.ok());
    QStringList entries = *lines;
    for (const QString &entry : entries)
        FUZZ_CHECK(!entry.contains(u'\r') && !entry.contains(u'\n'));
    FUZZ_CHECK(Kolvo::EncodeCp1256(entries.join(QString())).size() <= input.rest().size());

    // The search finds the entries holding the typed words in order, letter case ignored.
    const QStringList found = ClinicalCases::Search(entries, typed);
    QStringList expected;
    QString words = Kolvo::CleanText(typed);
    if (!words.isEmpty()) {
        words.replace(u' ', u'*');
        const auto pattern = Reference::parse(u'*' + words + u'*', /*caseless=*/true);
        for (const QString &entry : entries) {
            if (Reference::matchesItems(pattern, entry, /*caseless=*/true))
                expected.append(Kolvo::CleanText(entry));
        }
    }
    ClinicalCases::Sort(expected);
    FUZZ_CHECK(found == expected);

    // A case added as the picker adds it (cleaned, in the code page) is written with every other
    // entry and reads back with them.
    const QString name
        = Kolvo::CleanText(Fuzz::storedForm(typed, typed.size())).remove(u'\r').remove(u'\n');
    if (name.size() >= 3) {
        ClinicalCases::Add(entries, name);
        FUZZ_CHECK(entries.contains(name));
        FUZZ_CHECK(Kolvo::WriteLines(path, entries).ok());
        QStringList written;
        for (const QString &entry : entries) {
            if (!entry.isEmpty())
                written.append(entry);
        }
        const std::optional<QStringList> reread
            = Kolvo::ReadLines(path, ClinicalCases::MaxListBytes);
        FUZZ_CHECK(reread && *reread == written);
    }
    return 0;
}
