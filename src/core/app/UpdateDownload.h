// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/DownloadFile.h"

#include <QString>

struct UpdateSource;

// The update command's work: the new version and its signature downloaded beside the running
// program as "new" and "new.sig", kept only when the signature verifies.
enum class UpdateDownload {
    // "new" is in place, verified; the program must end so that the next start installs it.
    Done,
    // Nothing usable came (no answer, an error page, too small, a missing or wrong signature);
    // "new" is gone.
    Failed,
    // An earlier "new" could not be removed; nothing was downloaded.
    OldDownloadStuck,
    // The user cancelled; "new" is gone.
    Cancelled,
    // This build has no release key or no acceptable server address.
    NotConfigured,
};

// own = the running executable's name without its extension, in programFolder (ending "/").
UpdateDownload DownloadNewVersion(const UpdateSource &source, const QString &programFolder,
                                  const QString &own, const Kolvo::DownloadProgress &progress = {});
