// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/CatalogueReplace.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 TailChunk = 1 << 20;

// stem.bak, or stem-2.bak, stem-3.bak ... : the first name found in none of the folders.
QString freeName(const QString &stem, const QStringList &folders)
{
    QString name = stem + u".bak"_s;
    const auto taken = [&folders](const QString &candidate) {
        for (const QString &folder : folders) {
            if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(candidate)))
                return true;
        }
        return false;
    };
    for (int n = 2; taken(name); ++n)
        name = stem + u'-' + QString::number(n) + u".bak"_s;
    return name;
}

// Makes the folder and those above it that are missing; the failure names the level that could
// not be made.
IoStatus makeFolder(const QString &folder)
{
    QStringList missing;
    for (QString level = QDir::cleanPath(folder); !QFileInfo(level).isDir();) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString &level : std::as_const(missing)) {
        IoStatus status;
        if (!Kolvo::EnsureFolder(level, &status) && !QFileInfo(level).isDir()) {
            return status ? IoStatus::failure(level, u"تعذر إنشاء المجلد"_s) : status;
        }
    }
    return {};
}

// Whether two regular files hold the same bytes, read piece by piece and no further than the
// size they were found to have.
bool sameBytes(const QString &first, const QString &second)
{
    if (!Kolvo::CheckRegularFile(first) || !Kolvo::CheckRegularFile(second))
        return false;
    const qint64 size = QFileInfo(first).size();
    if (QFileInfo(second).size() != size)
        return false;
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    for (qint64 done = 0; done < size;) {
        const qint64 piece = qMin(TailChunk, size - done);
        const QByteArray pieceA = a.read(piece);
        if (pieceA.size() != piece || b.read(piece) != pieceA)
            return false;
        done += piece;
    }
    return true;
}

// The catalogue's copies beside it, the newest left out.
QStringList earlierCopies(const QString &cataloguePath, const QString &newest)
{
    QStringList copies;
    const auto filters = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
    for (const QFileInfo &copy :
         QFileInfo(cataloguePath).dir().entryInfoList(filters, QDir::Name)) {
        if (IsCatalogueCopyName(copy.fileName(), cataloguePath)
            && copy.absoluteFilePath() != QFileInfo(newest).absoluteFilePath())
            copies << copy.absoluteFilePath();
    }
    return copies;
}

// Each copy goes into the tree (unless the tree holds its bytes already under its name) and is
// then removed from beside the catalogue. Returns the copies that stay.
QStringList moveIntoTree(const QStringList &copies, const QString &copiesFolder)
{
    QStringList kept;
    const QDir tree(copiesFolder);
    for (const QString &copy : copies) {
        const QFileInfo info(copy);
        QString twin = tree.filePath(info.fileName());
        if (QFileInfo::exists(twin) && !sameBytes(copy, twin)) {
            // Another copy under that name (a program folder restored from elsewhere): this one
            // goes in under a name of its own.
            twin = tree.filePath(freeName(info.completeBaseName(), {copiesFolder}));
        }
        if (!QFileInfo::exists(twin) && !Kolvo::CopyFileSafely(copy, twin)) {
            kept << copy;
            continue;
        }
        Kolvo::DeleteFileForce(copy);
    }
    return kept;
}

} // namespace

int DrugsInUse(const DrugStore &Drugs)
{
    int count = 0;
    for (int n = 1; n <= Drugs.capacity(); ++n)
        count += Drugs[n].isFree() ? 0 : 1;
    return count;
}

QString CatalogueTemporaryPath(const QString &cataloguePath)
{
    return cataloguePath + QStringLiteral(".new");
}

QString CatalogueBackupPath(const QString &cataloguePath, const QDateTime &now,
                            const QString &copiesFolder)
{
    const QFileInfo info(cataloguePath);
    const QString stem = info.completeBaseName() + u'-' + now.toString(u"yyyyMMdd-HHmmss"_s);
    // A name of its own in the tree too, where the copies of every import stay.
    return info.dir().filePath(freeName(stem, {info.path(), copiesFolder}));
}

bool IsCatalogueCopyName(const QString &fileName, const QString &cataloguePath)
{
    const QRegularExpression pattern(
        u"^"_s + QRegularExpression::escape(QFileInfo(cataloguePath).completeBaseName())
            + u"-\\d{8}-\\d{6}(-\\d+)?\\.bak$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

CatalogueReplacement ReplaceDrugCatalogue(DrugStore &Drugs, DrugStore &&next, const QDateTime &now,
                                          const QString &copiesFolder)
{
    CatalogueReplacement result;
    const QString path = Drugs.path();
    // On a clinic's server the catalogue is its records there, replaced in one transaction that
    // another PC's save of a drug refuses whole.
    if (!Drugs.onFile()) {
        result.status
            = Drugs.source().write(DrugRecord::Length, 1,
                                   QByteArrayView(reinterpret_cast<const char *>(&next[1]),
                                                  qsizetype(next.capacity()) * DrugRecord::Length));
        if (result.status)
            Drugs.takeSlotsOf(std::move(next));
        return result;
    }

    // A link, a folder or a device in the catalogue's place is refused before anything is read:
    // a pipe would hold the import at the open, and the write below refuses them anyway.
    if (IoStatus target = Kolvo::CheckWriteTarget(path); !target) {
        result.status = target;
        return result;
    }
    const qint64 recordBytes = qint64(Drugs.capacity()) * DrugRecord::Length;
    QFile old(path);
    if (QFileInfo::exists(path)) {
        if (!old.open(QIODevice::ReadOnly)) {
            result.status = IoStatus::failure(path, old.errorString());
            return result;
        }
        const QString backup = CatalogueBackupPath(path, now, copiesFolder);
        if (IoStatus copied = Kolvo::CopyFileSafely(path, backup); !copied) {
            result.status = copied;
            return result;
        }
        result.backupPath = backup;
        // The import goes on without the tree: the copy beside the catalogue is whole, and the
        // caller says where it stayed.
        if (copiesFolder.isEmpty()) {
            result.treeStatus
                = IoStatus::failure(QString(), u"لم يحدد مكان لمجلد النسخ الاحتياطية"_s);
        } else if (IoStatus made = makeFolder(copiesFolder); !made) {
            result.treeStatus = made;
        } else {
            const QString inTree = QDir(copiesFolder).filePath(QFileInfo(backup).fileName());
            result.treeStatus = Kolvo::CopyFileSafely(backup, inTree);
            if (result.treeStatus)
                result.treePath = inTree;
        }
    }

    const QByteArrayView records(reinterpret_cast<const char *>(&next[1]),
                                 qsizetype(next.capacity()) * DrugRecord::Length);
    FileWriter::Options options;
    options.temporary = CatalogueTemporaryPath(path);
    FileWriter writer(path, options);
    IoStatus written = writer.open();
    if (written)
        written = writer.write(records);
    // Bytes past the last record belong to no drug but are kept, as every save keeps them; they
    // are copied piece by piece, so that a catalogue file grown to gigabytes does not fill the
    // memory. Written without them, the new catalogue would silently drop those bytes.
    if (written && old.isOpen() && old.size() > recordBytes) {
        if (!old.seek(recordBytes))
            written = IoStatus::failure(path, old.errorString());
        while (written) {
            const QByteArray chunk = old.read(TailChunk);
            if (old.error() != QFileDevice::NoError) {
                written = IoStatus::failure(path, old.errorString());
                break;
            }
            if (chunk.isEmpty())
                break;
            written = writer.write(chunk);
        }
    }
    // Windows renames nothing over a file that is still open.
    old.close();
    if (written)
        written = writer.commit();
    if (!written) {
        result.status = written;
        return result;
    }
    Drugs.takeSlotsOf(std::move(next));
    if (!result.backupPath.isEmpty()) {
        const QStringList earlier = earlierCopies(path, result.backupPath);
        // A tree that did not take the newest copy is not tried again for the older ones.
        result.keptBeside
            = result.treePath.isEmpty() ? earlier : moveIntoTree(earlier, copiesFolder);
    }
    return result;
}
