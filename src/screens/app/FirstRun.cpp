// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/FirstRun.h"

#include "core/app/Installation.h"
#include "screens/common/MessageBox.h"

#include <QDir>
#include <QFileDialog>

namespace FirstRun {

// Repeats the question until the user declines it, which returns newFolder unchanged, or picks a
// folder that AdoptEarlierFolder accepts, which is returned as an absolute path.
QString ChooseProgramFolder(const QString &newFolder, QWidget *parent)
{
    const QString question
        = QStringLiteral("هذا أول تشغيل للبرنامج على هذا الحساب، وبياناته في المجلد\n%1\n\n"
                         "هل لديك مجلد بيانات من تثبيت سابق تريد العمل عليه بدلا منه؟")
              .arg(MessageBox::path(newFolder));
    while (MessageBox::ask(parent, question)) {
        const QString earlier = QFileDialog::getExistingDirectory(
            parent, QStringLiteral("اختر مجلد البرنامج القديم (الذي يحتوي على Files)"),
            QDir::homePath());
        // A cancelled folder picker gives an empty path; continue goes back to the question, where
        // the user can still decline.
        if (earlier.isEmpty())
            continue;
        const IoStatus status = Installation::AdoptEarlierFolder(newFolder, earlier);
        if (status)
            return QDir(earlier).absolutePath();
        // The loop then asks again, so another folder can be tried.
        MessageBox::showFailure(parent, QStringLiteral("لا يمكن استخدام هذا المجلد"), status);
    }
    return newFolder;
}

} // namespace FirstRun
