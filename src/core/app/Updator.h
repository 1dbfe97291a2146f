// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/ReleaseManifest.h"
#include "core/app/SingleCopyLock.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVersionNumber>
#include <functional>
#include <memory>
#include <optional>

namespace UpdateFiles {
struct NewFiles;
}

// The start-up check: one running copy per program folder, the next step of a pending update,
// and the program's proper name. A new version waits as "new" (with "new.sig") in the program
// folder, described by its signed manifest "new.manifest"; each start moves it one step: the
// program writes a verified copy as "reno" and starts it; "reno" writes the verified new version
// under the proper name and starts that; the new version removes "reno". Nothing is written as
// an executable or started unless its manifest verifies against the release key, describes
// exactly its bytes and names a version newer than the program's (for "reno", not older than its
// own).
class Updator
{
public:
    struct Setup
    {
        // The executable's folder, ending with "/"; every update file lies in it.
        QString programFolder;
        // The running executable's file name without its extension.
        QString ownName;
        // The name the program must have.
        QString properName;
        // The release key's public half.
        QByteArray publicKey;
        // The running program's version.
        QVersionNumber version = ReleaseManifest::programVersion();
        // Installed by the system's package manager, read-only: only the single-copy lock
        // applies; the package manager replaces the program.
        bool packaged = false;
        // How long a start that follows an update step waits for the process that started it
        // to end and release the single-copy lock.
        int predecessorWaitMs = 5000;
        // Starts an executable of the program folder; tests replace it to stop after one step.
        std::function<bool(const QString &path)> startProgram;
        // Asks the user whether to take over a lock that looks abandoned (left by another
        // machine, or no lock at all); without it the answer is No and the start ends.
        SingleCopyLock::Ask askUser;
    };

    enum class Next { GoOn, End };
    // One kind of message for the whole start-up check, the lock's included.
    using Message = SingleCopyLock::Message;
    struct Outcome
    {
        Next next = Next::GoOn;
        // To show, in order, before going on or ending.
        QList<Message> messages;
    };

    explicit Updator(Setup setup);
    ~Updator();
    Updator(const Updator &) = delete;
    Updator &operator=(const Updator &) = delete;

    // The whole check. The single-copy lock it takes is held until this object is destroyed.
    Outcome RunUpdator();

    // Where failed update steps are counted from one start to the next.
    static constexpr char16_t FailuresFileName[] = u"update-failures.txt";
    // Failed starts in a row after which the user is told.
    static constexpr int FailuresBeforeMessage = 3;

private:
    struct Failures
    {
        int count = 0;
        QString file;
        // Set by "reno" when it hands back to the program after a failed step: that start goes
        // on with the version in place instead of trying again at once.
        bool handover = false;
    };

    QString path(const QString &name) const;
    SingleCopyLock::Outcome takeLock(int waitMs);
    Outcome copyToReno();
    Outcome replaceProgram();
    Outcome removeReno();
    // The new version's bytes when "reno" may put them in place.
    std::optional<QByteArray> acceptedByReno(const UpdateFiles::NewFiles &files) const;
    // The largest new version read while no manifest states its size.
    qint64 executableLimit() const;
    Outcome checkName(Outcome outcome) const;
    // Counts one more failed start; the count reached, or 0 when the count could not be kept.
    int recordFailure(const QString &file, bool handover) const;
    // A failed step of this start: counted, told from the third in a row, and the start goes on.
    Outcome stepFailed(const QString &file);
    Outcome startAndEnd(const QString &file);
    Failures loadFailures() const;
    bool saveFailures(const Failures &failures) const;
    void clearFailures() const;

    Setup m_setup;
    std::unique_ptr<SingleCopyLock> m_lock;
};
