// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/Desktop.h"

#include "core/common/Files.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace Kolvo {

// Passes folders to the desktop's file browser and text to the system clipboard.
bool OpenInExplorer(const QString &folder)
{
    QString path = NormalisePath(folder);
    // One trailing slash goes, so "/a/b/" becomes "/a/b"; the size test keeps the root "/" whole.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace Kolvo
