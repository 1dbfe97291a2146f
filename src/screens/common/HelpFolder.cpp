// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/HelpFolder.h"

#include "core/common/Files.h"
#include "screens/common/Desktop.h"
#include "screens/common/MessageBox.h"

#include <QDir>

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
            MessageBox::showFailure(parent, QStringLiteral("تعذر إنشاء المجلد"), status);
            return;
        }
    }
    // Without a file browser the desktop opens nothing and says nothing: the user learns where
    // the folder is, to open it by hand.
    if (!OpenInExplorer(folder)) {
        MessageBox::show(parent,
                         QStringLiteral("تعذر فتح المجلد: لم يجد النظام برنامجا يعرض المجلدات.\n"
                                        "المجلد موجود، ويمكن فتحه يدويا من مدير الملفات:\n%1")
                             .arg(MessageBox::path(QDir::cleanPath(folder))),
                         MessageBox::Icon::Information);
    }
}

} // namespace Kolvo
