// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/Installation.h"
#include "core/app/ProgramState.h"
#include "core/drugs/StarterCatalogue.h"
#include "screens/app/FirstRun.h"
#include "screens/app/FormMain.h"
#include "screens/app/StartupTimes.h"
#include "screens/common/MixedText.h"
#include "screens/common/QtTexts.h"

#include <QApplication>
#include <QFileInfo>

// Starts the program and runs it until its window ends it. The start time is taken before
// QApplication exists, so that the first-paint report covers Qt's own start too. Texts, font and
// direction are set before any window is built. The installation then gives the folder that the
// state is built on, and the state goes to the window.
int main(int argc, char *argv[])
{
    const qint64 began = StartupTimes::Now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Latin drug names in Noto Sans; Arabic captions fall back to its Arabic companion made for
    // screens, whose tall letters stay inside a Latin line instead of touching a box's top edge.
    QFont font(QStringList{QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic UI"),
                           QStringLiteral("Noto Sans Arabic"), QStringLiteral("Segoe UI"),
                           QStringLiteral("Tahoma")});
    font.setPointSize(10);
    QApplication::setFont(font);
    Kolvo::InstallTextDirection();
    Kolvo::InstallArabicQtTexts();

    Installation installation = Installation::Current(QApplication::applicationDirPath());
    // The variable only has to be set, even to nothing. The folder must be settled here, before
    // the state is built from it.
    if (installation.packaged && qEnvironmentVariableIsSet("QUORVEL_FIRST_RUN"))
        installation.programFolder = FirstRun::ChooseProgramFolder(installation.programFolder);

    const Clock clock;
    ProgramState state(installation.programFolder,
                       QFileInfo(QApplication::applicationFilePath()).completeBaseName(), clock);
    state.PackagedInstallation = installation.packaged;
    state.StarterCataloguePath = StarterCatalogue::Locate(QApplication::applicationDirPath());
    FormMain window(state);
    QObject::connect(&window, &FormMain::programEnded, &app, [] { QCoreApplication::exit(0); });
    // A refused start ends with code 1, before the window is shown or the event loop runs.
    if (!window.startUp())
        return 1;
    StartupTimes::ReportFirstPaint(&window, began);
    window.show();
    return app.exec();
}
