// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/UpdateSource.h"

#include <QMainWindow>
#include <memory>

class ProgramState;
class ServerSession;
class Updator;
class QLabel;

// The main window: the start-up sequence, the menu from which every screen opens, and the backup
// when it closes.
class FormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit FormMain(ProgramState &state, QWidget *parent = nullptr);
    ~FormMain() override;

    // The start-up steps that run before the window is shown. False when the program cannot go
    // on (the user has been told why) and must end without showing the window.
    bool startUp();

    // The menu command of that name (its objectName), for the screens that wire themselves in.
    QAction *command(const QString &name) const;

    // The start-up check of the single running copy and of a pending update (step 3 of the
    // start-up). False when this process must end; the user has been told why where it matters.
    // The single-copy lock stays held while this window exists.
    bool RunUpdator(const QString &properName);
    // Where the update command downloads from; the build's own unless a test sets another.
    void setUpdateSource(const UpdateSource &source) { m_updateSource = source; }

signals:
    // The program must end at once, without the close-time backup (after clearing the data).
    void programEnded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void openControlPanel();
    void clearData();
    void updateYourVersion();
    // The close-time backup, skipped while a "Scripts" folder is in the working folder.
    void backUpUnlessScripts();
    // With a server in the settings: connects to it, asking to try again while it cannot be
    // reached. False when the user chose to end the program.
    bool connectToServer();

    ProgramState &m_state;
    QLabel *m_image1 = nullptr;
    UpdateSource m_updateSource = UpdateSource::builtIn();
    std::unique_ptr<Updator> m_updator;
    std::unique_ptr<ServerSession> m_server;
};
