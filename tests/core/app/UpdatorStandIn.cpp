// SPDX-License-Identifier: LicenseRef-Proprietary
// A stand-in for the program in the update tests: copied into a program folder under the names
// the update uses, it runs the start-up check and writes one line of what it did to the log the
// test reads: its name, "run" or "end", the SHA-256 of its own executable, the programs it started
// ("start:NAME"), the questions it would have asked ("ask:TEXT") and the messages it would have
// shown ("say:TEXT").
//
// STANDIN_KEY     the release key's public half, in hex
// STANDIN_VERSION   the version it runs as, instead of the build's
// STANDIN_LOG     the log file
// STANDIN_ONE_STEP  when set, programs are recorded instead of started: one step per start
// STANDIN_HOLD_MS   how long a copy that goes on stays running, holding the single-copy lock
// STANDIN_ANSWERS   the answers to its questions in turn, "yes" or "no", separated by commas;
//                   No once they run out
#include "core/app/ReleaseManifest.h"
#include "core/app/Updator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QFileInfo self(QCoreApplication::applicationFilePath());

    QStringList started;
    Updator::Setup setup;
    setup.programFolder = self.absolutePath() + u'/';
    setup.ownName = self.completeBaseName();
    setup.properName = u"Quorvel"_s;
    setup.publicKey = QByteArray::fromHex(qgetenv("STANDIN_KEY"));
    if (qEnvironmentVariableIsSet("STANDIN_VERSION"))
        setup.version = ReleaseManifest::parseVersion(qgetenv("STANDIN_VERSION"));
    if (qEnvironmentVariableIsSet("STANDIN_ONE_STEP")) {
        setup.startProgram = [&started](const QString &path) {
            started << QFileInfo(path).fileName();
            return true;
        };
    }
    QStringList asked;
    QStringList answers = qEnvironmentVariable("STANDIN_ANSWERS").split(u',', Qt::SkipEmptyParts);
    setup.askUser = [&asked, &answers](const QString &question) {
        asked << question;
        return !answers.isEmpty() && answers.takeFirst() == u"yes"_s;
    };
    QByteArray hash;
    {
        QFile file(self.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }

    Updator updator(setup);
    const Updator::Outcome outcome = updator.RunUpdator();
    const bool goOn = outcome.next == Updator::Next::GoOn;

    QStringList fields{setup.ownName, goOn ? u"run"_s : u"end"_s, QString::fromLatin1(hash)};
    for (const QString &name : std::as_const(started))
        fields << u"start:"_s + name;
    for (const QString &question : std::as_const(asked))
        fields << u"ask:"_s + QString(question).replace(u'\n', u' ');
    for (const Updator::Message &message : outcome.messages)
        fields << u"say:"_s + QString(message.text).replace(u'\n', u' ');
    QFile log(qEnvironmentVariable("STANDIN_LOG"));
    if (log.open(QIODevice::Append))
        log.write((fields.join(u'\t') + u'\n').toUtf8());
    log.close();

    if (goOn)
        QThread::msleep(qEnvironmentVariableIntValue("STANDIN_HOLD_MS"));
    return 0;
}
