// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/CatalogueReplace.h"

#include "core/common/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

    // Bytes past the last record belong to no drug but are kept, as every save keeps them.
    QByteArray tail;
    if (QFileInfo::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly)) {
            result.status = IoStatus::failure(path, old.errorString());
            return result;
        }
        const qint64 recordBytes = qint64(Drugs.capacity()) * DrugRecord::Length;
        if (old.size() > recordBytes) {
            if (old.seek(recordBytes))
                tail = old.readAll();
            // Written without them, the new catalogue would silently drop those bytes.
            if (old.error() != QFileDevice::NoError
                || qint64(tail.size()) != old.size() - recordBytes) {
                result.status = IoStatus::failure(path, old.errorString());
                return result;
            }
        }
        old.close();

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
    if (written)
        written = writer.write(tail);
    if (written)
        written = writer.commit();
    if (!written) {
        result.status = written;
        return result;
    }
    Drugs = std::move(next);
    return result;
}
