// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/store/SharedFiles.h"

#include <QString>
#include <QStringList>

// The captions of the lab screen's 28 value boxes, shared by every prescription. The clinic names
// the first 24; the last four (temperature, blood pressure and glucose) are fixed. They are kept
// in capto.vorq as one line: every caption followed by "^", then CR LF.
class LabCaptions
{
public:
    static constexpr int Count = 28;
    static constexpr int ClinicCount = 24;
    // A caption is a box's label on one screen: longer than this it is no caption.
    static constexpr int MaxCaptionLength = 255;
    // The largest file the program writes: 24 captions of the greatest length, the fixed four
    // ("Tempreture^D^S^Glucose^"), a "^" after each, CR LF. Anything larger is damaged.
    static constexpr qint64 MaxFileBytes = ClinicCount * (MaxCaptionLength + 1) + 23 + 2;

    // The file is read and written through files: the program folder, or the clinic's server.
    explicit LabCaptions(QString path, SharedFiles &files = SharedFiles::OnDisk());

    // The captions as designed: 24 empty ones, then "Tempreture", "D", "S", "Glucose".
    static QStringList Designed();
    // The captions a file's content gives: part i (split at "^") names index i for 0 to 23; the
    // fixed four and anything after them are ignored, a missing part leaves the caption empty.
    static QStringList Parse(QStringView content);
    // The file's line for the captions, without its line end.
    static QString Line(const QStringList &captions);
    static bool isEditable(int index) { return index >= 0 && index < ClinicCount; }
    // Why the text cannot be a caption (for the user); empty when it can.
    static QString Problem(QStringView caption);

    const QString &path() const { return m_path; }
    const QStringList &captions() const { return m_captions; }

    // Reads the file. A missing file leaves the designed captions. A file that exists but cannot
    // be read, is no regular file or is larger than MaxFileBytes is reported and leaves the
    // designed captions, and is never written over afterwards: its captions would be lost.
    IoStatus load();
    // Writes the file from the captions; refused when the file could not be read.
    IoStatus save() const;
    // Gives the clinic's field its caption and writes the file at once. A fixed caption, a caption
    // that cannot be stored, a file that could not be read and a failed write change nothing.
    IoStatus rename(int index, const QString &caption);

private:
    IoStatus write(const QStringList &captions) const;

    QString m_path;
    SharedFiles *m_files;
    QStringList m_captions;
    IoStatus m_readFailure;
};
