// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/SingleCopyLock.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A lock names a process, a program and a machine: far below this. Anything longer is no lock.
constexpr qint64 MaxLockSize = 64 * 1024;
// Each round removes one abandoned lock; another copy may take the lock first and be asked
// about again, but never for ever.
constexpr int MaxRounds = 4;

QString shownPath(const QString &path)
{
    return Kolvo::LeftToRight(QDir::toNativeSeparators(path));
}

// A name read from the lock, as shown inside an Arabic sentence: in its own direction, without
// control characters that could break the message's lines or direction.
QString shownName(const QString &name)
{
    QString clean;
    for (const QChar c : name) {
        if (c.isPrint() && c.category() != QChar::Other_Format)
            clean += c;
    }
    if (clean.trimmed().isEmpty())
        return u"بلا اسم"_s;
    return QChar(0x2068) + clean.left(64) + QChar(0x2069);
}

QString shownTime(const QDateTime &time)
{
    return Kolvo::LeftToRight(time.toLocalTime().toString(u"yyyy-MM-dd HH:mm"));
}

// The host name QLockFile writes and compares.
QString machineName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

SingleCopyLock::Message alreadyRunning()
{
    return {u"البرنامج يعمل بالفعل من هذا المجلد، ولا يمكن تشغيل نسخة ثانية منه في الوقت نفسه."_s,
            false};
}

const QString TakeOverWarning
    = u"إذا كان البرنامج ما زال يعمل على جهاز آخر من هذا المجلد، فقد تضيع إحدى النسختين ما تحفظه "
      u"الأخرى.\nهل تريد المتابعة وتشغيل البرنامج هنا؟"_s;

} // namespace

struct SingleCopyLock::Found
{
    enum class Kind {
        Nothing,
        Lock, // a regular file that reads as a lock
        Unreadable, // a regular file that does not
        Link,
        Folder, // empty
        FolderWithContent,
        Special, // a pipe, a device or a socket
        Unknown, // could not be looked at; QLockFile reports the reason
    };
    Kind kind = Kind::Nothing;
    QByteArray bytes;
    QDateTime modified;
    qint64 pid = 0;
    QString host;
    QByteArray hostId;

    bool isFile() const { return kind == Kind::Lock || kind == Kind::Unreadable; }

    // As QLockFile decides it: the machine id, when both sides know one, outweighs the name.
    bool otherMachine() const
    {
        bool sameHost = host.isEmpty() || host == machineName();
        if (!hostId.isEmpty()) {
            const QByteArray ours = QSysInfo::machineUniqueId();
            if (!ours.isEmpty())
                sameHost = ours == hostId;
        }
        return !sameHost;
    }

    // The lines QLockFile writes: pid, program, host name, then machine and boot ids.
    void parse()
    {
        const QList<QByteArray> lines = bytes.split('\n');
        bool ok = false;
        pid = lines.value(0).trimmed().toLongLong(&ok);
        if (!ok || pid <= 0) {
            kind = Kind::Unreadable;
            return;
        }
        kind = Kind::Lock;
        host = QString::fromUtf8(lines.value(2));
        hostId = lines.value(3);
    }
};

SingleCopyLock::SingleCopyLock(QString lockPath, QStringList recordFiles)
    : m_path(std::move(lockPath))
    , m_recordFiles(std::move(recordFiles))
{ }

SingleCopyLock::~SingleCopyLock() = default;

QString SingleCopyLock::lockPath(const QString &programFolder, const QString &properName)
{
    return programFolder + properName + u".lock"_s;
}

bool SingleCopyLock::isLockFile(const QString &fileName, const QString &properName)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QString lock = properName + u".lock"_s;
    // QLockFile's ".rmlock" while a stale lock is removed, and this class's ".probe".
    return fileName.compare(lock, cs) == 0 || fileName.startsWith(lock + u'.', cs);
}

bool SingleCopyLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

SingleCopyLock::Found SingleCopyLock::inspect() const
{
    Found found;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(m_path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0) {
        found.kind = errno == ENOENT ? Found::Kind::Nothing : Found::Kind::Unknown;
        return found;
    }
    found.modified = QDateTime::fromSecsSinceEpoch(info.st_mtime);
    if (S_ISLNK(info.st_mode)) {
        found.kind = Found::Kind::Link;
        return found;
    }
    if (S_ISDIR(info.st_mode)) {
        found.kind = QDir(m_path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                          | QDir::System)
            ? Found::Kind::Folder
            : Found::Kind::FolderWithContent;
        return found;
    }
    if (!S_ISREG(info.st_mode)) {
        found.kind = Found::Kind::Special;
        return found;
    }
#else
    const QFileInfo info(m_path);
    if (info.isSymLink() || info.isJunction()) {
        found.kind = Found::Kind::Link;
        return found;
    }
    if (!info.exists())
        return found;
    found.modified = info.lastModified();
    if (info.isDir()) {
        found.kind = QDir(m_path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                          | QDir::System)
            ? Found::Kind::Folder
            : Found::Kind::FolderWithContent;
        return found;
    }
    if (!info.isFile()) {
        found.kind = Found::Kind::Special;
        return found;
    }
#endif
    // Read as a regular file only, without waiting for a pipe put there since the look.
    const std::optional<QByteArray> bytes
        = Kolvo::ReadBoundedFile(m_path, MaxLockSize, nullptr, Kolvo::Links::Refuse);
    if (!bytes) {
        found.kind = QFileInfo::exists(m_path) ? Found::Kind::Unreadable : Found::Kind::Nothing;
        return found;
    }
    found.bytes = *bytes;
    found.parse();
    return found;
}

SingleCopyLock::Found SingleCopyLock::inspectSettled() const
{
    // QLockFile creates the file first and writes it next: a lock read in between looks empty.
    Found found = inspect();
    for (int i = 0; i < 5 && found.kind == Found::Kind::Unreadable; ++i) {
        QThread::msleep(100);
        found = inspect();
    }
    return found;
}

bool SingleCopyLock::removeIfUnchanged(const Found &found, QString *reason) const
{
    // The same guard QLockFile takes to remove a stale lock: two machines whose users both said
    // yes do not each remove the lock the other has just taken.
    QLockFile guard(m_path + u".rmlock"_s);
    if (!guard.tryLock(0) && guard.error() == QLockFile::LockFailedError)
        return true; // another start is removing it; the next round looks again
    const Found now = inspect();
    if (now.kind != found.kind || now.bytes != found.bytes || now.modified != found.modified)
        return true; // no longer what the user was asked about
    std::error_code error;
    std::filesystem::remove(fsPath(m_path), error);
    if (error) {
        *reason = QString::fromLocal8Bit(error.message());
        return false;
    }
    return true;
}

bool SingleCopyLock::recordFilesReadOnly() const
{
    bool any = false;
    for (const QString &file : m_recordFiles) {
        if (!QFileInfo::exists(file))
            continue;
        any = true;
#ifdef Q_OS_UNIX
        // access() answers for the file system too: root may write a file without write
        // permission, but nobody writes to a read-only mount.
        if (::access(QFile::encodeName(file).constData(), W_OK) == 0)
            return false;
#else
        if (QFileInfo(file).isWritable())
            return false;
#endif
    }
    return any;
}

QString SingleCopyLock::probeReason() const
{
    // QLockFile does not say why it failed: a file of a lock's size written beside it does.
    const QString probe = m_path + u".probe"_s;
    const IoStatus status = Kolvo::ReplaceFile(probe, QByteArray(256, ' '));
    QFile::remove(probe);
    if (!status)
        return status.reason();
    return u"لم يذكر النظام السبب"_s;
}

SingleCopyLock::Outcome SingleCopyLock::cannotLock(const QString &reason) const
{
    if (recordFilesReadOnly()) {
        return {State::ReadOnly,
                {{u"تعذر إنشاء ملف القفل الذي يمنع تشغيل نسختين من البرنامج معا\n%1\nالسبب: %2\n"
                  u"ملفات البيانات للقراءة فقط، فسيعمل البرنامج للعرض فقط: لن يتم حفظ أي شيء "
                  u"يتم تعديله أو إضافته."_s.arg(shownPath(m_path), reason),
                  false}}};
    }
    return {State::Refused,
            {{u"لا يمكن تشغيل البرنامج: تعذر إنشاء ملف القفل الذي يمنع تشغيل نسختين من البرنامج "
              u"معا\n%1\nالسبب: %2\nبدونه قد تعمل نسختان معا فتضيع إحداهما ما تحفظه الأخرى. "
              u"أصلح السبب (مساحة القرص أو صلاحية الكتابة في المجلد) ثم أعد تشغيل البرنامج."_s.arg(
                  shownPath(m_path), reason)}}};
}

SingleCopyLock::Outcome SingleCopyLock::take(int waitMs, const Ask &ask)
{
    const auto confirmed = [&ask](const QString &question) { return ask && ask(question); };
    m_lock.reset();
    for (int round = 0; round < MaxRounds; ++round) {
        Found found = inspect();
        if (found.kind == Found::Kind::FolderWithContent) {
            return {State::Refused,
                    {{u"لا يمكن تشغيل البرنامج: في مكان ملف القفل الذي يمنع تشغيل نسختين من "
                      u"البرنامج معا يوجد مجلد فيه ملفات\n%1\nانقل هذا المجلد أو أعد تسميته ثم "
                      u"أعد تشغيل البرنامج."_s.arg(shownPath(m_path))}}};
        }
        if (found.kind == Found::Kind::Link || found.kind == Found::Kind::Folder
            || found.kind == Found::Kind::Special) {
            const QString what = found.kind == Found::Kind::Link ? u"رابط"_s
                : found.kind == Found::Kind::Folder              ? u"مجلد فارغ"_s
                                                    : u"ملف خاص (أنبوب أو جهاز)"_s;
            if (!confirmed(u"في مكان ملف القفل الذي يمنع تشغيل نسختين من البرنامج معا يوجد %1 "
                           u"وليس ملف قفل\n%2\nلم يصنعه البرنامج، ويمكن حذفه ليصنع البرنامج ملف "
                           u"قفل جديدا.\n"_s.arg(what, shownPath(m_path))
                           + TakeOverWarning))
                return {State::Declined, {}};
            QString reason;
            if (!removeIfUnchanged(found, &reason))
                return cannotLock(reason);
            continue;
        }

        auto lock = std::make_unique<QLockFile>(m_path);
        // Only a lock whose process has gone is stale, however long the program has been running.
        lock->setStaleLockTime(0);
        if (lock->tryLock(round == 0 ? waitMs : 0)) {
            m_lock = std::move(lock);
            return {};
        }
        if (lock->error() != QLockFile::LockFailedError)
            return cannotLock(probeReason());

        // Qt has already taken over a lock of a process that has gone from this machine.
        found = inspectSettled();
        if (!found.isFile())
            continue; // its holder has just ended, or it has changed: looked at again
        QString question;
        if (found.kind == Found::Kind::Unreadable) {
            question
                = u"ملف القفل الذي يمنع تشغيل نسختين من البرنامج معا تالف ولا يمكن قراءته\n"
                  u"%1\nلا يمكن معرفة الجهاز الذي صنعه. إذا لم يكن البرنامج مفتوحا من هذا "
                  u"المجلد على أي جهاز آخر، فيمكن حذفه وتشغيل البرنامج.\n"_s.arg(shownPath(m_path))
                + TakeOverWarning;
        } else if (found.otherMachine()) {
            question = u"البرنامج مفتوح من هذا المجلد على جهاز آخر: %1، منذ %2.\n"
                       u"إذا كان ذلك الجهاز مغلقا أو توقف فجأة (انقطاع الكهرباء مثلا) فهذا القفل "
                       u"متروك، ويمكن لهذا الجهاز أن يأخذه.\nتأكد أولا أن ذلك الجهاز مغلق.\n"_s.arg(
                           shownName(found.host), shownTime(found.modified))
                + TakeOverWarning;
        } else {
            return {State::Running, {alreadyRunning()}};
        }
        if (!confirmed(question))
            return {State::Declined, {}};
        QString reason;
        if (!removeIfUnchanged(found, &reason))
            return cannotLock(reason);
    }
    return {State::Running, {alreadyRunning()}};
}
