// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLockFile;

// One running copy per program folder, held by a QLockFile ("<name>.lock") for the life of this
// object. Qt takes over by itself only the lock of a process that has gone on this machine; a
// lock left by another machine that crashed, or one that is not a lock at all (empty, garbage, a
// folder, a link, a pipe), would otherwise stop every start for good. Those are taken over only
// after the user confirms that no other copy runs. The lock file is never opened unless it is a
// regular file: opening a pipe would wait for ever.
class SingleCopyLock
{
public:
    enum class State {
        // The lock is held.
        Locked,
        // No lock could be made, but the record files are read-only too: nothing the program
        // saves can be kept, so two copies cannot undo each other's saves.
        ReadOnly,
        // Another copy holds the lock.
        Running,
        // The user did not confirm taking over a lock that looked abandoned.
        Declined,
        // No lock could be made, or an abandoned one removed; the messages say why.
        Refused,
    };
    struct Message
    {
        QString text;
        bool error = true;
    };
    struct Outcome
    {
        State state = State::Locked;
        QList<Message> messages;
    };
    // Asks the user a Yes/No question; true for Yes.
    using Ask = std::function<bool(const QString &question)>;

    // recordFiles: the files whose being read-only lets the program run without the lock.
    SingleCopyLock(QString lockPath, QStringList recordFiles);
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock &) = delete;
    SingleCopyLock &operator=(const SingleCopyLock &) = delete;

    // Waits up to waitMs for a copy that is ending. Without ask, every question is answered No.
    Outcome take(int waitMs, const Ask &ask);
    bool isLocked() const;

    // The lock of the program of that name in the program folder (ending with "/").
    static QString lockPath(const QString &programFolder, const QString &properName);
    // True for the lock and the files made beside it while it is taken or taken over; a copy of
    // the program folder leaves them out, or the copy would answer "already running" for ever.
    static bool isLockFile(const QString &fileName, const QString &properName);

private:
    struct Found;
    Found inspect() const;
    // Reads a lock that is being written by the copy that has just made it again, briefly.
    Found inspectSettled() const;
    bool removeIfUnchanged(const Found &found, QString *reason) const;
    Outcome cannotLock(const QString &reason) const;
    bool recordFilesReadOnly() const;
    QString probeReason() const;

    QString m_path;
    QStringList m_recordFiles;
    std::unique_ptr<QLockFile> m_lock;
};
