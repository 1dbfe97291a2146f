// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "common/ModalScript.h"

#include <QFileDialog>

// Answers the next file dialog with the path, as a user typing it would. The dialog keeps the
// offered name while its name box has the focus, so the focus leaves it first.
inline void answerSaveDialog(ModalScript &script, const QString &path, QString *offered = nullptr)
{
    script.then<QFileDialog>([path, offered](QFileDialog *dialog) {
        if (offered)
            *offered = dialog->selectedFiles().value(0);
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}
