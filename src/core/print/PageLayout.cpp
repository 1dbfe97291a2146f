// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/print/PageLayout.h"

#include "core/store/RecordFile.h"

#include <QtEndian>
#include <array>

namespace {
constexpr int ValuesLength = 20;
} // namespace

IoStatus LoadPageLayout(const QString &path, PageLayoutValues &layout)
{
    std::array<char, PageLayoutRecordLength> record{};
    if (IoStatus status = RecordFile::read(path, record.data(), PageLayoutRecordLength, 1); !status)
        return status;
    const char *bytes = record.data();
    layout.PageHeight = qFromLittleEndian<float>(bytes);
    layout.PageWidth = qFromLittleEndian<float>(bytes + 4);
    layout.BlueHeight = qFromLittleEndian<float>(bytes + 8);
    layout.YellowHeight = qFromLittleEndian<float>(bytes + 12);
    layout.GreenHeight = qFromLittleEndian<float>(bytes + 16);
    return {};
}

IoStatus SavePageLayout(const QString &path, const PageLayoutValues &layout)
{
    std::array<char, ValuesLength> bytes{};
    qToLittleEndian<float>(layout.PageHeight, bytes.data());
    qToLittleEndian<float>(layout.PageWidth, bytes.data() + 4);
    qToLittleEndian<float>(layout.BlueHeight, bytes.data() + 8);
    qToLittleEndian<float>(layout.YellowHeight, bytes.data() + 12);
    qToLittleEndian<float>(layout.GreenHeight, bytes.data() + 16);
    return RecordFile::write(path, PageLayoutRecordLength, 1,
                             QByteArrayView(bytes.data(), ValuesLength));
}
