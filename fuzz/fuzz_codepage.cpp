// SPDX-License-Identifier: LicenseRef-Proprietary
// Code page 1256 both ways, and the fixed-width text fields built on it.
#include "FuzzSupport.h"
#include "core/common/CodePage1256.h"
#include "core/common/Text.h"
#include "core/store/FixedText.h"

using namespace Kolvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Every byte has a character, and the character gives the byte back.
    const QString decoded = DecodeCp1256(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(EncodeCp1256(decoded) == bytes);
    QByteArray into(decoded.size(), Qt::Uninitialized);
    FUZZ_CHECK(EncodeCp1256Into(decoded, into.data()));
    FUZZ_CHECK(into == bytes);

    // The same bytes read as UTF-16: a character the code page lacks becomes one '?' (a surrogate
    // pair, one character, included) or, for an Arabic-Indic or Persian digit, the ASCII digit, and
    // the encoder says so; the others come back as they were.
    const QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    QByteArray encoded(Cp1256Length(text), Qt::Uninitialized);
    const bool exact = EncodeCp1256Into(text, encoded.data());
    FUZZ_CHECK(encoded == EncodeCp1256(text));
    bool allHeld = true;
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++at) {
        FUZZ_CHECK(at < encoded.size());
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            allHeld = false;
            FUZZ_CHECK(encoded[at] == '?');
            continue;
        }
        const int byte = CharToCp1256(text[i]);
        allHeld = allHeld && byte >= 0;
        const QChar western = WesternNumberChar(text[i]);
        const int lacking = western != text[i] ? western.unicode() : '?';
        FUZZ_CHECK(uchar(encoded[at]) == (byte >= 0 ? byte : lacking));
        if (byte >= 0)
            FUZZ_CHECK(Cp1256ToChar(uchar(byte)) == text[i]);
    }
    FUZZ_CHECK(at == encoded.size());
    FUZZ_CHECK(exact == allHeld);
    if (exact)
        FUZZ_CHECK(DecodeCp1256(encoded) == text);

    // A field keeps what fits, in the code page's form, and reads back through CleanText.
    FixedText<50> field;
    field.setText(text);
    FUZZ_CHECK(field.rawText() == Fuzz::storedForm(text, 50).leftJustified(50, u' '));
    FUZZ_CHECK(field.text() == CleanText(Fuzz::storedForm(text, 50)));
    FUZZ_CHECK(field.isEmpty() == field.text().isEmpty());
    const QByteArray cleanedBytes = EncodeCp1256(field.text());
    FUZZ_CHECK(field.equalsCleaned(cleanedBytes));

    // A field as a file may hold it: any 50 bytes.
    if (bytes.size() >= 50) {
        FixedText<50> stored;
        std::memcpy(&stored, bytes.data(), 50);
        FUZZ_CHECK(stored.rawText() == DecodeCp1256(bytes.first(50)));
        FUZZ_CHECK(stored.text() == CleanText(stored.rawText()));
        FUZZ_CHECK(stored.isEmpty() == stored.text().isEmpty());
        FUZZ_CHECK(stored.equalsCleaned(EncodeCp1256(stored.text())));
        const QByteArrayView trimmed = stored.trimmedBytes();
        FUZZ_CHECK(trimmed.isEmpty() == stored.isEmpty());
        if (!trimmed.isEmpty()) {
            for (const char end : {trimmed.front(), trimmed.back()})
                FUZZ_CHECK(end != ' ' && end != '\0');
        }
    }
    return 0;
}
