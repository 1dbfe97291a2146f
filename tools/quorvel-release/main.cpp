// SPDX-License-Identifier: LicenseRef-Proprietary
// Makes the release key pair and signs a release executable and its manifest for the program
// update.
#include "core/app/ReleaseManifest.h"
#include "core/app/ReleaseSignature.h"
#include "core/common/FileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The stream is made on first use and destroyed when the program exits, which writes out what it
// still buffers. Messages can therefore end in a plain newline without a flush.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Returns the status for wrong usage, so that main can return the call directly. Failures of the
// work itself give 1.
int usage()
{
    err() << "usage:\n"
             "  quorvel-release keygen SECRET-KEY-FILE\n"
             "      makes a key pair, writes the secret key to a new file only you can read, and\n"
             "      prints the public key for the build setting QUORVEL_UPDATE_PUBLIC_KEY\n"
             "  quorvel-release sign SECRET-KEY-FILE EXECUTABLE VERSION\n"
             "      writes EXECUTABLE.manifest (the version, size and SHA-256, signed) and\n"
             "      EXECUTABLE.sig (the signature the builds before the manifest check); publish\n"
             "      both beside EXECUTABLE. VERSION is the build's project version, as 0.2.0\n"
             "  quorvel-release verify PUBLIC-KEY EXECUTABLE\n"
             "      checks EXECUTABLE.manifest and EXECUTABLE.sig against the public key (64 hex\n"
             "      digits) and prints the version\n";
    return 2;
}

// Nothing means that the file could not be opened, which has then been reported. An empty file is
// still a value, an empty array.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "cannot read " << path << ": " << file.errorString() << '\n';
        return std::nullopt;
    }
    return file.readAll();
}

// Writes the secret key to the file and only the public key to the output.
int keygen(const QString &secretPath)
{
    // Replacing the file would lose the secret key in it, and with it the means to sign for the
    // public key that belongs to it.
    if (QFileInfo::exists(secretPath)) {
        err() << secretPath << " exists already; a release key is never overwritten\n";
        return 1;
    }
    const ReleaseSignature::KeyPair pair = ReleaseSignature::generateKeyPair();
    if (pair.secretKey.isEmpty()) {
        err() << "no random source for a key\n";
        return 1;
    }
    FileWriter::Options options;
    // The owner's permissions only, from before the secret is written.
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The key is stored as one line of hex, which sign trims and decodes again.
    if (const IoStatus written
        = Kolvo::ReplaceFile(secretPath, pair.secretKey.toHex() + '\n', options);
        !written) {
        err() << "cannot write " << written.path() << ": " << written.reason() << '\n';
        return 1;
    }
    // The public key is printed only after the secret one has been written, so a printed key has
    // its secret half on disk.
    out() << pair.publicKey.toHex() << '\n';
    return 0;
}

bool write(const QString &path, const QByteArray &bytes)
{
    if (const IoStatus written = Kolvo::ReplaceFile(path, bytes); !written) {
        err() << "cannot write " << written.path() << ": " << written.reason() << '\n';
        return false;
    }
    return true;
}

int sign(const QString &secretPath, const QString &executable, const QString &versionText)
{
    // The version is checked before a file is read. A bad one is a mistake in the arguments and
    // gives 2, not 1.
    const QVersionNumber version = ReleaseManifest::parseVersion(versionText.toLatin1());
    if (version.isNull()) {
        err() << versionText << " is no version: digits separated by dots, as 0.2.0\n";
        return 2;
    }
    const std::optional<QByteArray> secret = readFile(secretPath);
    // Both files are read before either result is tested, so one run reports both if neither can
    // be opened.
    const std::optional<QByteArray> bytes = readFile(executable);
    if (!secret || !bytes)
        return 1;
    // fromHex skips characters that are not hex digits and reports no error. A file that holds no
    // key is therefore noticed only below, by an empty signature or manifest.
    const QByteArray secretKey = QByteArray::fromHex(secret->trimmed());
    const QByteArray signature = ReleaseSignature::sign(*bytes, secretKey);
    const QByteArray manifest = ReleaseManifest::describe(*bytes, version).signedText(secretKey);
    if (signature.isEmpty() || manifest.isEmpty()) {
        err() << secretPath << " does not hold a secret key\n";
        return 1;
    }
    // The endings are added to the full file name: app.exe gives app.exe.sig and app.exe.manifest.
    // verify builds the same names.
    const QString signaturePath = executable + u".sig"_s;
    const QString manifestPath = executable + u".manifest"_s;
    // The signature is written first; if that fails, the manifest is not attempted.
    if (!write(signaturePath, signature) || !write(manifestPath, manifest))
        return 1;
    out() << "signed " << version.toString() << ": " << manifestPath << ", " << signaturePath
          << '\n';
    return 0;
}

// Passes only if the signature fits the executable, the manifest is signed by the same key, and
// the manifest describes this executable.
int verify(const QString &publicKeyHex, const QString &executable)
{
    const QByteArray publicKey = QByteArray::fromHex(publicKeyHex.toLatin1());
    const std::optional<QByteArray> bytes = readFile(executable);
    const std::optional<QByteArray> signature = readFile(executable + u".sig"_s);
    const std::optional<QByteArray> text = readFile(executable + u".manifest"_s);
    if (!bytes || !signature || !text)
        return 1;
    if (!ReleaseSignature::verify(*bytes, *signature, publicKey)) {
        err() << "the signature does not match this key and file\n";
        return 1;
    }
    const std::optional<ReleaseManifest> manifest = ReleaseManifest::verify(*text, publicKey);
    if (!manifest) {
        err() << "the manifest is not signed by this key or is malformed\n";
        return 1;
    }
    // A valid signature on the manifest shows only that the key signed that text. This comparison
    // ties it to the executable at hand: the manifest of another build signed with the same key
    // passes the test above and stops here.
    if (!manifest->matches(*bytes)) {
        err() << "the manifest describes another file (its size or SHA-256 differs)\n";
        return 1;
    }
    out() << "good signature and manifest, version " << manifest->version.toString() << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The counts include the command word, so sign with its three arguments needs 4. An unknown
    // command or a wrong count ends at the usage text.
    if (args.size() == 2 && args[0] == u"keygen"_s)
        return keygen(args[1]);
    if (args.size() == 4 && args[0] == u"sign"_s)
        return sign(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == u"verify"_s)
        return verify(args[1], args[2]);
    return usage();
}
