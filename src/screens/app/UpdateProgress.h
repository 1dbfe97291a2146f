// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QProgressDialog>

// The window shown while the update downloads: how many bytes have come, and a button that
// cancels.
class UpdateProgress : public QProgressDialog
{
    Q_OBJECT
public:
    explicit UpdateProgress(QWidget *parent = nullptr);

    // Shows the bytes received of the whole (-1 when the server did not say) and lets window
    // events run; false once the user has cancelled.
    bool report(qint64 received, qint64 total);
};
