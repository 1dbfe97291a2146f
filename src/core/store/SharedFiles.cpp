// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/SharedFiles.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Serves the shared files straight from the disk, handing the calls to the Kolvo file helpers or
// to Qt and keeping nothing between them.
class DiskFiles final : public SharedFiles
{
public:
    bool exists(const QString &path) override { return QFileInfo::exists(path); }
    std::optional<QByteArray> read(const QString &path, qint64 maxBytes, IoStatus *status) override
    {
        return Kolvo::ReadBoundedFile(path, maxBytes, status);
    }
    IoStatus replace(const QString &path, QByteArrayView bytes) override
    {
        return Kolvo::ReplaceFile(path, bytes);
    }
    QStringList list(const QString &folder) override
    {
        // Hidden files are listed too, subfolders are not; a missing folder gives an empty list.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }
    IoStatus makeFolder(const QString &folder) override
    {
        IoStatus status;
        if (!Kolvo::FolderExists(folder))
            Kolvo::EnsureFolder(folder, &status);
        return status;
    }
};
} // namespace

SharedFiles &SharedFiles::OnDisk()
{
    // Built on the first call; later calls get the same object.
    static DiskFiles disk;
    return disk;
}
