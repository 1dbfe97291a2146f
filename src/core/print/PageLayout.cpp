// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/print/PageLayout.h"

#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>

namespace {
// Reads and writes the five sheet measurements in the first record of the page-layout file.
// Loading and saving both get the file's bytes through layoutFile, which creates a missing file.
// Loading decodes the values and replaces impossible ones in memory only, while saving overwrites
// just the values' bytes and puts the whole file back. PageLayoutFields drives both directions, so
// they agree on the position of each value.
constexpr double MaxPageMillimetres = 1000;
// The file is read whole, so that a save keeps every byte past record 1. It is one record long;
// anything near this size is no page layout.
constexpr qint64 MaxPageLayoutFileBytes = 16 * 1024 * 1024;
} // namespace

// The index is the position in the file: entry i lies at byte i * 4. Reordering the entries would
// swap the values of existing files.
const PageLayoutField PageLayoutFields[5] = {
    {&PageLayoutValues::PageHeight, u"PageHeight", u"ارتفاع الوشتة بالمليمتر", 0},
    {&PageLayoutValues::PageWidth, u"PageWidth", u"عرض الروشتة بالمليمتر", MinPageWidth},
    {&PageLayoutValues::BlueHeight, u"BlueHeight", u"ارتفاع المنطقة الزرقاء بالمليمتر",
     MinBlueHeight},
    {&PageLayoutValues::YellowHeight, u"YellowHeight", u"ارتفاع المنطقة الصفراء بالمليمتر",
     MinYellowHeight},
    {&PageLayoutValues::GreenHeight, u"GreenHeight", u"ارتفاع المنطقة الخضراء بالمليمتر", 0},
};

bool IsPageMillimetres(double value)
{
    return std::isfinite(value) && value >= 0 && value <= MaxPageMillimetres;
}

PageLayoutValues DecodePageLayout(QByteArrayView record)
{
    PageLayoutValues layout;
    for (int i = 0; i < 5; ++i) {
        // BlueHeight, at index 2, takes bytes 8 to 11. A record of 10 bytes therefore yields
        // height and width, and 0 for the rest.
        const qsizetype at = qsizetype(i) * 4;
        layout.*PageLayoutFields[i].value
            = at + 4 <= record.size() ? qFromLittleEndian<float>(record.data() + at) : 0.0f;
    }
    return layout;
}

namespace {
// The whole file, created empty when missing, as a record file is at its first reading.
std::optional<QByteArray> layoutFile(const QString &path, SharedFiles &files, IoStatus *status)
{
    // A symbolic link is not replaced by an empty file even when exists denies it; it goes on to
    // the read.
    if (!files.exists(path) && !QFileInfo(path).isSymLink()) {
        if (IoStatus created = files.replace(path, {}); !created) {
            *status = created;
            return std::nullopt;
        }
        // Empty content is a success; only nullopt tells the callers to return the status.
        return QByteArray();
    }
    return files.read(path, MaxPageLayoutFileBytes, status);
}
} // namespace

IoStatus LoadPageLayout(const QString &path, PageLayoutValues &layout, QStringList *replaced,
                        SharedFiles &files)
{
    std::array<char, PageLayoutRecordLength> record{};
    IoStatus status;
    const std::optional<QByteArray> bytes = layoutFile(path, files, &status);
    if (!bytes)
        return status;
    // The buffer starts zeroed, so a short file reads as zeros past its end, and bytes beyond
    // record 1 are ignored.
    std::memcpy(record.data(), bytes->constData(),
                std::size_t(qMin<qsizetype>(bytes->size(), PageLayoutRecordLength)));
    layout = DecodePageLayout(QByteArrayView(record.data(), PageLayoutRecordLength));
    for (const PageLayoutField &field : PageLayoutFields) {
        if (IsPageMillimetres(layout.*field.value))
            continue;
        // Only impossible values are replaced: a width of 1e30 becomes 100 here, while a width of
        // 0 passes and stays 0.
        layout.*field.value = field.minimum;
        if (replaced)
            replaced->append(QString::fromUtf16(field.caption));
    }
    return {};
}

IoStatus SavePageLayout(const QString &path, const PageLayoutValues &layout, SharedFiles &files)
{
    IoStatus status;
    std::optional<QByteArray> bytes = layoutFile(path, files, &status);
    if (!bytes)
        return status;
    // Record 1 whole, zero bytes where the file was shorter; every later byte stays.
    if (bytes->size() < PageLayoutRecordLength)
        bytes->append(QByteArray(PageLayoutRecordLength - bytes->size(), '\0'));
    // Needs the padding above: an empty file would otherwise have no bytes to write into.
    for (int i = 0; i < 5; ++i)
        qToLittleEndian<float>(layout.*PageLayoutFields[i].value, bytes->data() + i * 4);
    return files.replace(path, *bytes);
}
