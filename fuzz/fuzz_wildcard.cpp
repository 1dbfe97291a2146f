// SPDX-License-Identifier: LicenseRef-Proprietary
// The wildcard matcher of every search list against the plain reference matcher, on text and on
// stored code-page bytes, in both letter-case modes.
#include "FuzzSupport.h"
#include "ReferenceMatcher.h"
#include "core/common/CodePage1256.h"
#include "core/common/WildcardPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString pattern = input.takeText();
    const QString text = input.takeText();
    const QByteArrayView stored = input.rest();

    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        const bool caseless = sensitivity == Qt::CaseInsensitive;
        const WildcardPattern compiled(pattern, sensitivity);
        FUZZ_CHECK(compiled.matches(text) == Reference::matches(pattern, text, caseless));

        // Stored bytes match as their decoded text does.
        const QString decoded = Kolvo::DecodeCp1256(stored);
        FUZZ_CHECK(compiled.matchesCp1256(stored) == compiled.matches(decoded));
        FUZZ_CHECK(compiled.matches(decoded) == Reference::matches(pattern, decoded, caseless));

        // The pickers' pattern finds exactly the texts that contain the typed one.
        const WildcardPattern containing = WildcardPattern::containing(pattern, sensitivity);
        FUZZ_CHECK(containing.matches(text)
                   == Reference::matches(u'*' + pattern + u'*', text, caseless));
        if (!pattern.contains(u'*') && !pattern.contains(u'?') && !pattern.contains(u'#')
            && !pattern.contains(u'[')) {
            FUZZ_CHECK(compiled.matches(pattern));
            if (!caseless)
                FUZZ_CHECK(containing.matches(text) == text.contains(pattern));
        }
    }
    return 0;
}
