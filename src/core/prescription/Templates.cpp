// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/prescription/Templates.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/drugs/DrugRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace Templates {
namespace {

// Stores the clinical case and drug lines of a prescription as a template file and brings them
// back. Save checks the typed name, makes the folder, lays the fields over a copy of
// TemplateBuffer and writes the result. Load checks the name, the frozen mark, the file's size and
// its drug numbers before it changes either record. Both assign TemplateBuffer only after the last
// step that can fail, so it holds the template last loaded or saved.
const QString Extension = u".rosh"_s;

// Names Windows keeps for devices, with or without an extension.
bool isDeviceName(QStringView name)
{
    // Only the part before the first dot counts, without trailing spaces: "con.old.rosh" gives
    // "con", and "NUL .x" gives "NUL".
    QStringView base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (base.endsWith(u' '))
        base.chop(1);
    static const QStringList fixed
        = {u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s, u"CONIN$"_s, u"CONOUT$"_s};
    if (fixed.contains(base.toString(), Qt::CaseInsensitive))
        return true;
    if (base.size() != 4)
        return false;
    const QStringView prefix = base.left(3);
    const QChar last = base[3];
    // Windows also takes the superscript digits 1 to 3 as port numbers. "COM5" is refused, while
    // "COM10" has five characters and has already passed.
    const bool numbered = (last >= u'0' && last <= u'9') || last == u'\u00B9' || last == u'\u00B2'
        || last == u'\u00B3';
    return numbered
        && (prefix.compare(u"COM", Qt::CaseInsensitive) == 0
            || prefix.compare(u"LPT", Qt::CaseInsensitive) == 0);
}

// Format characters count too, such as the zero-width joiner and the direction marks, which cannot
// be seen in a name.
bool isControl(QChar ch)
{
    return ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() <= 0x9F)
        || ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format
        || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator;
}

// The file name's length as the file system measures it against its limit: UTF-16 units on
// Windows, elsewhere the bytes of the name as the program hands it to the system (QFile's file
// name encoding, UTF-8).
qsizetype fileNameLength(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName.size();
#else
    return QFile::encodeName(fileName).size();
#endif
}

// The digits stand inside right-to-left Arabic messages, hence the left-to-right treatment.
QString number(qsizetype n)
{
    return Kolvo::LeftToRight(QString::number(n));
}

// A view of the record's own memory, not a copy: the record has to outlive it.
QByteArrayView bytesOf(const PrescriptionRecord &record)
{
    return QByteArrayView(reinterpret_cast<const char *>(&record), PrescriptionRecord::Length);
}

} // namespace

QString NameProblem(QStringView typed)
{
    // Trimmed just as FileName does it, so the checks see the name that the file will get.
    const QString name = typed.trimmed().toString();
    if (name.isEmpty())
        return u"لم يكتب اسم للقالب: اكتب اسما للقالب ثم اضغط OK."_s;
    if (name.size() > MaxNameLength)
        return u"اسم القالب أطول من %1 حرف (%2 حرفا): اختر اسما أقصر."_s.arg(number(MaxNameLength),
                                                                             number(name.size()));
    // The character limit alone is not enough where bytes count: 100 Arabic letters take 200 bytes
    // and 5 for the extension, which fits, but 84 "€" signs take 252 and 5, which passes 255.
    if (const qsizetype length = fileNameLength(FileName(name)); length > MaxFileNameLength) {
        return u"اسم القالب أطول مما يقبله نظام الملفات: اسم الملف مع امتداده يشغل %1 بايت، "
               u"والحد %2 بايت. الحرف العربي يشغل بايتين وبعض الرموز مثل € ثلاثة: اختر اسما "
               u"أقصر."_s.arg(number(length), number(MaxFileNameLength));
    }
    if (name.contains(u'/') || name.contains(u'\\'))
        return u"اسم القالب لا يصح أن يحتوي على الشرطة المائلة / أو \\."_s;
    if (name.contains(u".."))
        return u"اسم القالب لا يصح أن يحتوي على نقطتين متتاليتين \"..\"."_s;
    // The system hides such a file, and "." names the folder itself.
    if (name.startsWith(u'.'))
        return u"اسم القالب لا يصح أن يبدأ بنقطة: الملف الذي يبدأ اسمه بنقطة يخفيه النظام."_s;
    // On Windows a colon would address a drive or a named stream of a file instead of a plain
    // file.
    if (name.contains(u':'))
        return u"اسم القالب لا يصح أن يحتوي على النقطتين الرأسيتين \":\"."_s;
    if (std::any_of(name.begin(), name.end(), isControl))
        return u"اسم القالب يحتوي على حرف تحكم غير مرئي: اكتب الاسم من جديد."_s;
    // Windows allows none of these in a file name; the check applies on every system.
    for (const QChar ch : QStringView(u"<>\"|?*")) {
        if (name.contains(ch))
            return u"اسم القالب لا يصح أن يحتوي على أي من الحروف < > \" | ? *"_s;
    }
    // The added extension does not help: Windows takes "nul.rosh" for the device as well.
    if (isDeviceName(name))
        return u"الاسم \"%1\" محجوز لنظام ويندوز ولا يصلح اسما لملف: اختر اسما آخر."_s.arg(name);
    return {};
}

QString FileName(QStringView typed)
{
    return typed.trimmed().toString() + Extension;
}

QStringList List(const QString &folder, SharedFiles &files)
{
    return files.list(folder);
}

// Save copies from the prescription into the template, Load the other way round. Everything else
// in the target stays, including people, date, payment, lab and scan.
void CopyTemplateFields(PrescriptionRecord &to, const PrescriptionRecord &from)
{
    to.ClinicalCase = from.ClinicalCase;
    for (int line = 1; line <= DrugLines; ++line) {
        to.DrugNo[line] = from.DrugNo[line];
        to.Quantity[line] = from.Quantity[line];
        to.Dose[line] = from.Dose[line];
    }
}

IoStatus Save(PrescriptionRecord &TemplateBuffer, const PrescriptionRecord &prescription,
              const QString &folder, QStringView typedName, SharedFiles &files)
{
    // Checked before makeFolder, so a refused name does not even create the folder.
    if (const QString problem = NameProblem(typedName); !problem.isEmpty())
        return IoStatus::failure(folder + typedName.toString(), problem);
    if (IoStatus status = files.makeFolder(folder); !status)
        return status;
    // Plain joining, so folder must end with a separator: "PreSaved/" and " flu " give
    // "PreSaved/flu.rosh".
    const QString path = folder + FileName(typedName);
    PrescriptionRecord record = TemplateBuffer;
    CopyTemplateFields(record, prescription);
    // Written whole beside the old template first: a failure keeps the old one intact.
    if (IoStatus status = files.replace(path, bytesOf(record)); !status)
        return status;
    TemplateBuffer = record;
    return {};
}

IoStatus Load(PrescriptionRecord &TemplateBuffer, PrescriptionRecord &prescription,
              const QString &folder, const QString &fileName, SharedFiles &files)
{
    const QString path = folder + fileName;
    // NameProblem is not used here, because the name comes from the list: a file that Save would
    // not name this way can still be loaded, provided the name stays inside the folder.
    if (fileName.isEmpty() || fileName == u"." || fileName == u".." || fileName.contains(u'/')
        || fileName.contains(u'\\'))
        return IoStatus::failure(path, u"الاسم لا يدل على ملف في مجلد القوالب."_s);
    if (prescription.isFrozen())
        return IoStatus::failure(path, u"الروشتة مجمدة ولا يغيرها شيء."_s);
    // The read refuses a pipe, which would hold the screen for ever, and a device, which reads
    // noise; a file far larger than a template is refused unread.
    IoStatus read;
    // The limit is 1024 records, not one, so a moderately oversized file is still read and the
    // message below can state its size.
    const std::optional<QByteArray> content
        = files.read(path, qint64(PrescriptionRecord::Length) * 1024, &read);
    if (!content)
        return read;
    const QByteArray &bytes = *content;
    if (bytes.size() != PrescriptionRecord::Length) {
        return IoStatus::failure(
            path,
            u"هذا الملف ليس قالب روشتة: حجمه %1 بايت، وحجم القالب %2 بايت بالضبط."_s.arg(
                number(bytes.size()), number(PrescriptionRecord::Length)));
    }
    PrescriptionRecord record;
    // The exact size check above guarantees that the copy neither reads past the content nor
    // leaves part of the record unfilled.
    std::memcpy(&record, bytes.constData(), std::size_t(PrescriptionRecord::Length));
    for (int line = 1; line <= DrugLines; ++line) {
        const int drugNo = record.DrugNo[line].value();
        if (drugNo < 0 || drugNo > MaxDrugs) {
            return IoStatus::failure(
                path,
                u"هذا الملف ليس قالب روشتة: رقم الدواء في السطر %1 هو %2، خارج المدى من %3 إلى %4."_s
                    .arg(number(line), number(drugNo), number(0), number(MaxDrugs)));
        }
    }
    // The buffer takes the whole record, including the bytes outside the template fields, which
    // the next Save writes out again.
    TemplateBuffer = record;
    CopyTemplateFields(prescription, TemplateBuffer);
    return {};
}

} // namespace Templates
