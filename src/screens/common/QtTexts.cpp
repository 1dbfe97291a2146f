// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/QtTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace Kolvo {

// Tries Qt's own translations folder, then the one beside the program, and installs the first
// qtbase_ar that loads. A success is kept in a static pointer, so later calls only return its
// path; after a failure the next call searches again.
QString InstallArabicQtTexts()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return installed->filePath();
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_ar"), folder)) {
            // The application, its parent, owns it from here.
            installed = translator.release();
            QCoreApplication::installTranslator(installed);
            return installed->filePath();
        }
    }
    return {};
}

} // namespace Kolvo
