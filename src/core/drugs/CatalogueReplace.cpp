// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/drugs/CatalogueReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The written bytes reach the disk before the rename makes them the catalogue.
bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

IoStatus writeTemporary(const QString &path, QByteArrayView records, QByteArrayView tail)
{
    QFile file(path);
    if (QFileInfo::exists(path) && !file.remove())
        return IoStatus::failure(path, file.errorString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return IoStatus::failure(path, file.errorString());
    const bool written = file.write(records.data(), records.size()) == records.size()
        && file.write(tail.data(), tail.size()) == tail.size() && file.flush();
    if (!written || !syncToDisk(file)) {
        const IoStatus failure = IoStatus::failure(path, file.errorString());
        file.close();
        file.remove();
        return failure;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        const IoStatus failure = IoStatus::failure(path, file.errorString());
        file.remove();
        return failure;
    }
    return {};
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
        QFile source(path);
        if (!source.copy(backup)) {
            result.status = IoStatus::failure(backup, source.errorString());
            return result;
        }
        result.backupPath = backup;
    }

    const QString temporary = CatalogueTemporaryPath(path);
    const QByteArrayView records(reinterpret_cast<const char *>(&next[1]),
                                 qsizetype(next.capacity()) * DrugRecord::Length);
    if (const IoStatus written = writeTemporary(temporary, records, tail); !written) {
        result.status = written;
        return result;
    }
    std::error_code error;
    std::filesystem::rename(fsPath(temporary), fsPath(path), error);
    if (error) {
        QFile::remove(temporary);
        result.status = IoStatus::failure(path, QString::fromStdString(error.message()));
        return result;
    }
    Drugs = std::move(next);
    return result;
}
