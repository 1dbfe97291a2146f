// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/prescription/LabEntries.h"

#include "core/common/Text.h"

#include <QLocale>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace LabEntries {
namespace {

// Blank lines before and after the text are no part of it.
QString storedText(QStringView typed)
{
    // The order matters: pairs become single line feeds first, or the next step would turn one CR
    // LF into two breaks. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    QString text = typed.trimmed().toString();
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(u"\n"_s, u"\r\n"_s);
    return Kolvo::CleanText(text);
}

// Comparing texts instead of numbers protects the stored precision. A stored third shows as
// 0.3333333, and parsing that text again gives a neighbouring single, so an untouched box would
// alter the record.
void storeValue(Single &stored, QStringView typed)
{
    const std::optional<float> value = ParseValue(typed);
    // A box left as it was shown keeps the stored bytes, even those no box can show exactly.
    if (!value || typed.trimmed() == ValueText(stored.value()))
        return;
    stored.setValue(*value);
}

} // namespace

QString ValueText(float value)
{
    const double number = value;
    // A single holds about seven digits, so a large one has no fraction worth showing.
    if (std::isfinite(number) && std::abs(number) >= 1e7 && std::abs(number) < 1e16)
        return QString::number(number, 'f', 0);
    // Seven significant digits hide the noise of widening a single: 37.6 is held as about
    // 37.599998 and still shows as 37.6.
    return QString::number(number, 'g', 7);
}

std::optional<float> ParseValue(QStringView typed)
{
    QString text = Kolvo::WesternNumbers(typed.trimmed());
    if (text.isEmpty())
        return std::nullopt;
    // Only a lone comma without a point counts as decimal, so "1,200" is read as 1.2. In "1,234.5"
    // the comma stays and the parse below rejects it.
    if (!text.contains(u'.') && text.count(u',') == 1)
        text.replace(u',', u'.');
    // The C locale makes the result independent of the PC's regional settings.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    // The range is tested before the cast, because converting a double beyond the range of float
    // is undefined. The finite test also drops "inf" and "nan", which the parser accepts.
    if (!ok || !std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return float(value);
}

QString BoxText(QStringView stored)
{
    QString text = Kolvo::CleanText(stored);
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

QString OneLine(QStringView stored)
{
    // BoxText has already reduced each CR LF to one character, so a line break becomes one space
    // and not two.
    QString text = BoxText(stored);
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

LabForm ShowLabs(const PrescriptionRecord &prescription, const QStringList &captions)
{
    LabForm form;
    form.request = BoxText(prescription.LabRequest.rawText());
    form.results = BoxText(prescription.LabResults.rawText());
    for (int i = 0; i < LabCaptions::Count; ++i) {
        // A box without a caption stays empty in the form. StoreLabs later finds no number in it
        // and keeps the stored value, so hiding a box loses nothing.
        if (!captions.value(i).isEmpty())
            form.values[i] = ValueText(prescription.LabValues[i].value());
    }
    return form;
}

bool StoreLabs(PrescriptionRecord &prescription, const LabForm &typed)
{
    // Tested before the first setText, so false means that the record was not touched.
    if (prescription.isFrozen())
        return false;
    prescription.LabRequest.setText(storedText(typed.request));
    prescription.LabResults.setText(storedText(typed.results));
    for (int i = 0; i < LabCaptions::Count; ++i)
        storeValue(prescription.LabValues[i], typed.values[i]);
    return true;
}

bool StoreScan(PrescriptionRecord &prescription, QStringView request, QStringView results)
{
    if (prescription.isFrozen())
        return false;
    prescription.ScanRequest.setText(storedText(request));
    prescription.ScanResults.setText(storedText(results));
    return true;
}

} // namespace LabEntries
