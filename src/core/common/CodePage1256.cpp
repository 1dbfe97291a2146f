// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/CodePage1256.h"

#include "core/common/Text.h"

#include <array>
#include <utility>

namespace Kolvo {
namespace {

// Bytes 0x80-0xFF; bytes below 0x80 are ASCII.
constexpr std::array<char16_t, 128> HighHalf = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688, //
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, //
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, //
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, //
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, //
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, //
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643, //
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, //
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7, //
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2, //
};

// Reverse lookup for the two Unicode blocks that hold nearly every encodable character, so that
// encoding is a table read rather than a search.
struct ReverseTable
{
    std::array<short, 0x100> latin{}; // U+0000-U+00FF
    std::array<short, 0x100> arabic{}; // U+0600-U+06FF
    constexpr ReverseTable()
    {
        for (int i = 0; i < 0x100; ++i) {
            latin[i] = i < 0x80 ? short(i) : short(-1);
            arabic[i] = -1;
        }
        for (int i = 0; i < 128; ++i) {
            const char16_t u = HighHalf[i];
            if (u < 0x100)
                latin[u] = short(0x80 + i);
            else if (u >= 0x600 && u < 0x700)
                arabic[u - 0x600] = short(0x80 + i);
        }
    }
};
constexpr ReverseTable Reverse;

} // namespace

QChar Cp1256ToChar(unsigned char byte)
{
    return QChar(byte < 0x80 ? char16_t(byte) : HighHalf[byte - 0x80]);
}

int CharToCp1256(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x100)
        return Reverse.latin[u];
    if (u >= 0x600 && u < 0x700)
        return Reverse.arabic[u - 0x600];
    for (int i = 0; i < 128; ++i) {
        if (HighHalf[i] == u)
            return 0x80 + i;
    }
    return -1;
}

QString DecodeCp1256(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = Cp1256ToChar(static_cast<unsigned char>(bytes[i]));
    return text;
}

namespace {

// A surrogate pair is one character of the text, and one '?' in the code page.
bool startsPair(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// Encodes up to `capacity` characters; the bytes written, and whether each character had a byte
// that reads back as itself.
std::pair<qsizetype, bool> encode(QStringView text, char *out, qsizetype capacity)
{
    bool exact = true;
    qsizetype written = 0;
    for (qsizetype i = 0; i < text.size() && written < capacity; ++i, ++written) {
        if (startsPair(text, i)) {
            ++i;
            exact = false;
            out[written] = '?';
            continue;
        }
        const int byte = CharToCp1256(text[i]);
        if (byte >= 0) {
            out[written] = static_cast<char>(byte);
            continue;
        }
        exact = false;
        // The code page has no Arabic-Indic or Persian digits, which an Arabic keyboard types:
        // "كل ٨ ساعات" is stored with the digit it means rather than with a '?'.
        const QChar western = WesternNumberChar(text[i]);
        out[written] = western != text[i] ? western.toLatin1() : '?';
    }
    return {written, exact};
}

} // namespace

qsizetype Cp1256Length(QStringView text)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++length) {
        if (startsPair(text, i))
            ++i;
    }
    return length;
}

bool EncodeCp1256Into(QStringView text, char *out)
{
    return encode(text, out, text.size()).second;
}

qsizetype EncodeCp1256Prefix(QStringView text, char *out, qsizetype capacity)
{
    return encode(text, out, capacity).first;
}

QByteArray EncodeCp1256(QStringView text)
{
    QByteArray bytes(Cp1256Length(text), Qt::Uninitialized);
    EncodeCp1256Into(text, bytes.data());
    return bytes;
}

QString UnstorableCharacters(QStringView text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = startsPair(text, i) ? 2 : 1;
        const QStringView ch = text.sliced(i, length);
        i += length - 1;
        if (length == 1 && (CharToCp1256(ch[0]) >= 0 || WesternNumberChar(ch[0]) != ch[0]))
            continue;
        if (!found.contains(ch))
            found += ch;
    }
    return found;
}

} // namespace Kolvo
