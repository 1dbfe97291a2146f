// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/CatalogueReplace.h"

#include "core/common/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 TailChunk = 1 << 20;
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

QString CatalogueBackupPath(const QString &cataloguePath, const QDateTime &now)
{
    const QFileInfo info(cataloguePath);
    const QString stem = info.dir().filePath(info.completeBaseName() + u'-'
                                             + now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString candidate = stem + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + u'-' + QString::number(n) + QStringLiteral(".bak");
    return candidate;
}

CatalogueReplacement ReplaceDrugCatalogue(DrugStore &Drugs, DrugStore &&next, const QDateTime &now)
{
    CatalogueReplacement result;
    const QString path = Drugs.path();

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
        const QString backup = CatalogueBackupPath(path, now);
        if (IoStatus copied = Kolvo::CopyFileSafely(path, backup); !copied) {
            result.status = copied;
            return result;
        }
        result.backupPath = backup;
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
    Drugs = std::move(next);
    return result;
}
