// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/HelpFolder.h"

#include "core/common/Files.h"
#include "screens/common/Desktop.h"
#include "screens/common/MessageBox.h"

namespace Kolvo {

void OpenHelpFolder(const QString &folder, QWidget *parent)
{
    if (!FolderExists(folder)) {
        IoStatus status;
        EnsureFolder(folder, &status);
        if (status.ok())
            status = WriteTextFile(folder + QStringLiteral("Help.txt"),
                                   QStringLiteral("Put any images or files in this folder for "
                                                  "this patient"));
        if (!status) {
            MessageBox::show(parent,
                             QStringLiteral("تعذر إنشاء المجلد\n%1\nالسبب: %2")
                                 .arg(MessageBox::path(status.path()), status.reason()),
                             MessageBox::Icon::Error);
            return;
        }
    }
    OpenInExplorer(folder);
}

} // namespace Kolvo
