// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ReleaseManifest.h"

#include "UpdateBuildSettings.h"
#include "core/app/ReleaseSignature.h"

#include <QCryptographicHash>
#include <QList>

namespace {

// Writes and reads the signed text that ties a version to an executable's exact bytes. On the
// signing side, describe measures the executable and signedText puts the fields and their
// signature into text. On the receiving side, verify checks the signature before it reads a field,
// and matches then compares an executable with the result. isNewer is a separate question that
// neither of them asks, so a caller has to put it itself.
constexpr QByteArrayView SignatureField = "signature ";
constexpr qsizetype HashBytes = 32;
// Enough for any release; keeps the numbers far from overflow.
constexpr qsizetype MaxComponentDigits = 9;
constexpr qsizetype MaxComponents = 8;

// An empty text passes, so callers check the length as well.
bool isHex(QByteArrayView text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Signs and spaces are refused too, which the number conversions alone would not ensure.
bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

ReleaseManifest ReleaseManifest::describe(const QByteArray &executable,
                                          const QVersionNumber &version)
{
    return {version, executable.size(),
            QCryptographicHash::hash(executable, QCryptographicHash::Sha256)};
}

QByteArray ReleaseManifest::signedText(const QByteArray &secretKey) const
{
    // The line break after the hash is part of the signed bytes; verify cuts the text at the same
    // place.
    const QByteArray text = "version " + version.toString().toLatin1() + "\nsize "
        + QByteArray::number(size) + "\nsha256 " + sha256.toHex() + '\n';
    const QByteArray signature = ReleaseSignature::sign(text, secretKey);
    if (signature.isEmpty())
        return {};
    return text + SignatureField.toByteArray() + signature.toHex() + '\n';
}

std::optional<ReleaseManifest> ReleaseManifest::verify(const QByteArray &text,
                                                       const QByteArray &publicKey)
{
    // Two bytes are the least for which the search below starts at a valid position: a negative
    // start would count from the end.
    if (text.size() < 2 || text.size() > MaxBytes || !text.endsWith('\n'))
        return std::nullopt;
    // The signature is the last line; it covers every byte before it.
    const qsizetype lastLine = text.lastIndexOf('\n', text.size() - 2) + 1;
    // Leaves out the closing line break. For "a\nsig\n", 6 bytes long, the search from position 4
    // finds the break at 1, so the line starts at 2 and has 6 - 1 - 2 = 3 bytes.
    const QByteArrayView signatureLine
        = QByteArrayView(text).sliced(lastLine, text.size() - 1 - lastLine);
    if (!signatureLine.startsWith(SignatureField))
        return std::nullopt;
    const QByteArrayView signatureHex = signatureLine.sliced(SignatureField.size());
    // fromHex skips characters that are not hex digits instead of failing, so they are refused
    // here first.
    if (signatureHex.size() != 2 * ReleaseSignature::SignatureBytes || !isHex(signatureHex))
        return std::nullopt;
    // The fields below are read from these bytes alone, after their signature has been verified.
    const QByteArray signedPart = text.first(lastLine);
    if (!ReleaseSignature::verify(signedPart, QByteArray::fromHex(signatureHex.toByteArray()),
                                  publicKey))
        return std::nullopt;

    ReleaseManifest manifest;
    bool hasVersion = false;
    bool hasSize = false;
    bool hasHash = false;
    const QList<QByteArray> lines = signedPart.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype space = line.indexOf(' ');
        // A line without a space is all name and has an empty value, so a bare "size" is refused.
        // The empty piece that split leaves after the last line break has an empty name and is
        // skipped as unknown.
        const QByteArrayView name = QByteArrayView(line).first(space < 0 ? line.size() : space);
        const QByteArrayView value
            = space < 0 ? QByteArrayView() : QByteArrayView(line).sliced(space + 1);
        // Points at the flag of the field being read, so one test after the branches catches a
        // repeat of any of the three.
        bool *seen = nullptr;
        if (name == "version") {
            seen = &hasVersion;
            manifest.version = parseVersion(value);
            if (manifest.version.isNull())
                return std::nullopt;
        } else if (name == "size") {
            seen = &hasSize;
            bool ok = false;
            manifest.size = value.toLongLong(&ok);
            // toLongLong would accept "+5", which isDigits refuses; a number too large for 64 bits
            // clears ok.
            if (!ok || !isDigits(value) || manifest.size <= 0)
                return std::nullopt;
        } else if (name == "sha256") {
            seen = &hasHash;
            if (value.size() != 2 * HashBytes || !isHex(value))
                return std::nullopt;
            manifest.sha256 = QByteArray::fromHex(value.toByteArray());
        } else {
            continue;
        }
        // A field twice could be read one way here and another way elsewhere.
        if (*seen)
            return std::nullopt;
        *seen = true;
    }
    if (!hasVersion || !hasSize || !hasHash)
        return std::nullopt;
    return manifest;
}

bool ReleaseManifest::matches(const QByteArray &executable) const
{
    // Comparing sizes first spares the hash when they already differ.
    return executable.size() == size
        && QCryptographicHash::hash(executable, QCryptographicHash::Sha256) == sha256;
}

QVersionNumber ReleaseManifest::parseVersion(QByteArrayView text)
{
    // Empty parts are kept, so that "1..2", "1." and an empty text each give a part that isDigits
    // refuses below.
    const QList<QByteArrayView> parts = [&] {
        QList<QByteArrayView> found;
        qsizetype from = 0;
        for (;;) {
            const qsizetype dot = text.indexOf('.', from);
            found.append(text.sliced(from, (dot < 0 ? text.size() : dot) - from));
            if (dot < 0)
                return found;
            from = dot + 1;
        }
    }();
    if (parts.size() > MaxComponents)
        return {};
    QList<int> numbers;
    for (const QByteArrayView part : parts) {
        // Nine digits give at most 999999999, which fits an int, so toInt cannot overflow.
        if (!isDigits(part) || part.size() > MaxComponentDigits)
            return {};
        numbers.append(part.toInt());
    }
    return QVersionNumber(std::move(numbers));
}

bool ReleaseManifest::isNewer(const QVersionNumber &candidate, const QVersionNumber &than)
{
    // compare alone ranks 0.2.0 above 0.2 because it has more components. normalized() drops
    // trailing zeros, so neither counts as newer than the other.
    return QVersionNumber::compare(candidate.normalized(), than.normalized()) > 0;
}

QVersionNumber ReleaseManifest::programVersion()
{
    return parseVersion(QUORVEL_PROGRAM_VERSION);
}
