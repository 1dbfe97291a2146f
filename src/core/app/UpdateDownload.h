// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/DownloadFile.h"

#include <QString>

struct UpdateSource;

// The update command's work: the release's signed manifest, then the new version it describes,
// downloaded beside the running program as "new.manifest" and "new", kept only when the manifest
// verifies, the release is newer than the running program and the executable is exactly the one
// the manifest describes.
enum class UpdateDownload {
    // "new" is in place, verified; the program must end so that the next start installs it.
    Done,
    // Nothing usable came (no answer, an error page, too small or too large, a refused redirect,
    // a missing or wrong manifest, bytes other than the manifest's); "new" is gone.
    Failed,
    // The server offers no release newer than the running program; nothing was downloaded
    // but the manifest.
    NotNewer,
    // An earlier "new" could not be removed; nothing was downloaded.
    OldDownloadStuck,
    // The user cancelled; "new" is gone.
    Cancelled,
    // This build has no release key or no acceptable server address.
    NotConfigured,
};

// own = the running executable's name without its extension, in programFolder (ending "/").
// On Failed, `why` (when given) says why in Arabic, so that a clinic can tell a network fault
// from a refused file: no connection, an error from the server, a signature or file that does
// not verify, a file too small, a file that could not be written.
UpdateDownload DownloadNewVersion(const UpdateSource &source, const QString &programFolder,
                                  const QString &own, const Kolvo::DownloadProgress &progress = {},
                                  QString *why = nullptr);
