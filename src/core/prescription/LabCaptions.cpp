// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/prescription/LabCaptions.h"

#include "core/common/CodePage1256.h"
#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// Keeps the lab box names in memory and in a file that holds them all on one line. Loading splits
// that line over a default list, and saving joins the list again, so Parse and Line must agree on
// the order and the separator. A rename goes to the file first and to memory only after the write
// worked. The outcome of the last load is remembered: after a failed one, write refuses until a
// later load succeeds.
constexpr QChar Separator = u'^';
} // namespace

LabCaptions::LabCaptions(QString path, SharedFiles &files)
    : m_path(std::move(path))
    , m_files(&files)
    , m_captions(Designed())
{ }

QStringList LabCaptions::Designed()
{
    // This constructor makes 24 empty strings rather than reserving room, so the four appended
    // names land at indexes 24 to 27.
    QStringList captions(ClinicCount);
    captions << u"Tempreture"_s << u"D"_s << u"S"_s << u"Glucose"_s;
    return captions;
}

QStringList LabCaptions::Parse(QStringView content)
{
    // The line end belongs to no caption, also in a file cut short by hand.
    while (content.endsWith(u'\n') || content.endsWith(u'\r'))
        content.chop(1);
    // Starting from the full list keeps the result at 28 entries for any content: "A^B" fills
    // indexes 0 and 1 and leaves 2 to 23 empty.
    QStringList captions = Designed();
    const QList<QStringView> parts = content.split(Separator);
    for (int i = 0; i < ClinicCount && i < parts.size(); ++i)
        captions[i] = parts[i].toString();
    return captions;
}

QString LabCaptions::Line(const QStringList &captions)
{
    const QStringList designed = Designed();
    QString line;
    for (int i = 0; i < Count; ++i) {
        // The fixed names come from the design, whatever the argument holds there, and value()
        // gives an empty caption where the list is too short.
        line += isEditable(i) ? captions.value(i) : designed[i];
        line += Separator;
    }
    return line;
}

QString LabCaptions::Problem(QStringView caption)
{
    // A separator inside a name would shift the later ones at the next load: "a^b" at index 3
    // would come back as "a" at 3 and "b" at 4.
    if (caption.contains(Separator))
        return u"اسم الحقل لا يصح أن يحتوي على الحرف ^ الذي يفصل بين الأسماء في ملف العناوين."_s;
    if (caption.contains(u'\r') || caption.contains(u'\n'))
        return u"اسم الحقل سطر واحد."_s;
    if (caption.size() > MaxCaptionLength) {
        return u"اسم الحقل أطول من %1 حرفا."_s.arg(
            Kolvo::LeftToRight(QString::number(MaxCaptionLength)));
    }
    for (const QChar ch : caption) {
        if (Kolvo::CharToCp1256(ch) < 0)
            return u"اسم الحقل يحتوي على الحرف \"%1\" الذي لا يحفظه ملف العناوين: اكتبه بحروف عربية أو إنجليزية."_s
                .arg(ch);
    }
    return {};
}

IoStatus LabCaptions::load()
{
    // Both are reset first, so an earlier failure does not block a load that now works, and an
    // early return leaves the defaults.
    m_captions = Designed();
    m_readFailure = {};
    IoStatus status;
    // Something else in the file's place is no missing file either: it is never written over.
    if (const QFileInfo info(m_path); info.exists() && !info.isFile())
        status = IoStatus::failure(m_path, u"في مكان الملف شيء آخر غير ملف (مجلد مثلا)."_s);
    QString content;
    if (status && m_files->exists(m_path)) {
        // The limit is 24 * 256 + 23 + 2 = 6169 bytes, counting one byte for each character of the
        // code page.
        const std::optional<QByteArray> bytes = m_files->read(m_path, MaxFileBytes, &status);
        content = bytes ? Kolvo::DecodeCp1256(*bytes) : QString();
    }
    if (!status) {
        m_readFailure = status;
        return status;
    }
    m_captions = Parse(content);
    return {};
}

IoStatus LabCaptions::save() const
{
    return write(m_captions);
}

IoStatus LabCaptions::rename(int index, const QString &caption)
{
    if (!isEditable(index))
        return IoStatus::failure(m_path, u"هذا العنوان ثابت ولا يتغير."_s);
    if (const QString problem = Problem(caption); !problem.isEmpty())
        return IoStatus::failure(m_path, problem);
    // The change is made on a copy, so a failed write leaves the captions in memory as they were.
    QStringList renamed = m_captions;
    renamed[index] = caption;
    if (IoStatus status = write(renamed); !status)
        return status;
    m_captions = renamed;
    return {};
}

IoStatus LabCaptions::write(const QStringList &captions) const
{
    if (!m_readFailure) {
        return IoStatus::failure(
            m_path,
            u"تعذرت قراءة الملف عند فتح الشاشة (%1)، فلا يكتب فوقه حتى لا تضيع العناوين المحفوظة فيه."_s
                .arg(m_readFailure.reason()));
    }
    return m_files->replace(m_path, Kolvo::LinesBytes({Line(captions)}));
}
