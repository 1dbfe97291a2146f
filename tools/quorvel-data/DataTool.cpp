// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataTool.h"

#include "DataCheck.h"
#include "DataExport.h"
#include "DataServer.h"
#include "core/app/ProgramFolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const char *const Usage = "usage: quorvel-data export drugs|prescriptions|patients|doctors "
                          "[--json] [--with-archives] [--program-folder DIR]\n"
                          "       quorvel-data check [--program-folder DIR]\n"
                          "       quorvel-data push --server ADDRESS [--program-folder DIR]\n"
                          "       quorvel-data pull --server ADDRESS DIR";

// An option the parser did not know, as it was typed: a word after "--", a letter after "-".
QString typedOption(const QString &name)
{
    // The parser reports names without their dashes: jsn becomes --jsn again, and x becomes -x.
    return (name.size() > 1 ? u"--"_s : u"-"_s) + name;
}

// Parses the arguments, answers help and version, then runs one command and returns its exit
// status. It calls parse() rather than process(), which would print messages and end the process
// by itself; this way the text goes to the caller's streams. Help and version therefore have to be
// handled here too.
int runCommand(const QStringList &arguments, const QString &defaultProgramFolder, QTextStream &out,
               QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Reads the record files of a program folder and never writes them.\n"
        "  export STORE  the records in use of drugs, prescriptions, patients or doctors, as CSV\n"
        "                (UTF-8 with a byte-order mark) or as JSON\n"
        "  check         what would stop the program or harm a clinic's data, archives included\n"
        "  push          copies the program folder's data into an empty database on a server\n"
        "  pull DIR      writes a server's data out as the data of a new program folder DIR\n"
        "Exit status: 0 done (check: nothing damaged), 1 damage found, 2 usage or file error."_s);
    parser.addPositionalArgument(u"command"_s, u"export or check"_s,
                                 u"export STORE | check | push | pull DIR"_s);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption jsonOption(u"json"_s, u"Export as JSON rather than CSV."_s);
    // The default given here is what value() returns when the option is absent, so programFolder
    // below needs no case of its own.
    const QCommandLineOption folderOption(
        u"program-folder"_s,
        u"The program folder whose Files/DBI is read (default: the folder of this program)."_s,
        u"DIR"_s, defaultProgramFolder);
    const QCommandLineOption archivesOption(
        u"with-archives"_s, u"Export the archived prescriptions too (export prescriptions)."_s);
    parser.addOption(jsonOption);
    parser.addOption(folderOption);
    const QCommandLineOption serverOption(
        u"server"_s,
        u"The database server (push, pull): postgresql://user@host[:port]/database[?sslmode=MODE]. "
        "The password comes from the password file (~/.pgpass) or PGPASSWORD."_s,
        u"ADDRESS"_s);
    parser.addOption(archivesOption);
    parser.addOption(serverOption);
    // The parser takes the program's own name first.
    if (!parser.parse(QStringList{u"quorvel-data"_s} + arguments)) {
        // This list is empty when parsing failed for another reason, such as an option without its
        // value; then the parser's own text says what is wrong.
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            err << "quorvel-data: " << parser.errorText() << "\n" << Usage << Qt::endl;
        else
            err << "quorvel-data: unknown option " << typedOption(unknown.front()) << "\n"
                << Usage << Qt::endl;
        return 2;
    }
    // Help and version are answered before the words and the folder are looked at, so they work
    // where there is no program folder. addHelpOption also registers --help-all, which has to be
    // asked for by name.
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << "quorvel-data " << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    const QString programFolder = parser.value(folderOption);
    const bool json = parser.isSet(jsonOption);
    const QStringList words = parser.positionalArguments();
    // The server commands come before the folder test below because pull does not read the program
    // folder.
    if (!words.isEmpty() && (words[0] == u"push" || words[0] == u"pull")) {
        // This text stands if --server was not given; ParseServerAddress replaces it when it
        // refuses an address.
        QString why = u"--server is missing"_s;
        const std::optional<ServerSettings> server = parser.isSet(serverOption)
            ? ParseServerAddress(parser.value(serverOption), &why)
            : std::nullopt;
        if (!server) {
            err << "quorvel-data: " << why << "\n" << Usage << Qt::endl;
            return 2;
        }
        if (words[0] == u"pull" && words.size() == 2)
            return PullFromServer(*server, words[1], out, err);
        // A push from a folder that does not exist falls through to the folder test below, which
        // reports it. With an existing folder, a wrong number of words for push or pull ends at
        // the usage text.
        if (words[0] == u"push" && words.size() == 1 && QFileInfo(programFolder).isDir())
            return PushToServer(ProgramFolders(programFolder), *server, out, err);
    }
    if (!QFileInfo(programFolder).isDir()) {
        err << "quorvel-data: no such program folder: " << QDir::toNativeSeparators(programFolder)
            << Qt::endl;
        return 2;
    }
    const ProgramFolders folders(programFolder);

    // check has no JSON form, so check --json gets the usage text rather than a plain report.
    if (words.size() == 1 && words[0] == u"check" && !json)
        return CheckProgramFolder(folders, out, err);
    // The store name is passed on as typed; ExportStore reports one it does not know.
    if (words.size() == 2 && words[0] == u"export")
        return ExportStore(folders, words[1], json, parser.isSet(archivesOption), out, err);
    err << Usage << Qt::endl;
    return 2;
}

} // namespace

int RunDataTool(const QStringList &arguments, const QString &defaultProgramFolder, QTextStream &out,
                QTextStream &err)
{
    const int status = runCommand(arguments, defaultProgramFolder, out, err);
    // Output that did not arrive (a full disk, a closed pipe) must not end as success.
    out.flush();
    // A failed write outranks the command's own result: even a check that found damage, status 1,
    // then ends with 2.
    if (out.status() == QTextStream::Ok)
        return status;
    // A stream that writes into a QString has no device, hence the test for null and the general
    // wording.
    const QIODevice *device = out.device();
    err << "quorvel-data: cannot write the output: "
        << (device && !device->errorString().isEmpty() ? device->errorString() : u"write failed"_s)
        << Qt::endl;
    return 2;
}
