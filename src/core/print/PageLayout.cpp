// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/print/PageLayout.h"

#include "core/store/RecordFile.h"

#include <QtEndian>
#include <array>
#include <cmath>

namespace {
constexpr double MaxPageMillimetres = 1000;
} // namespace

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
        const qsizetype at = qsizetype(i) * 4;
        layout.*PageLayoutFields[i].value
            = at + 4 <= record.size() ? qFromLittleEndian<float>(record.data() + at) : 0.0f;
    }
    return layout;
}

IoStatus LoadPageLayout(const QString &path, PageLayoutValues &layout, QStringList *replaced)
{
    std::array<char, PageLayoutRecordLength> record{};
    if (IoStatus status = RecordFile::read(path, record.data(), PageLayoutRecordLength, 1); !status)
        return status;
    layout = DecodePageLayout(QByteArrayView(record.data(), PageLayoutRecordLength));
    for (const PageLayoutField &field : PageLayoutFields) {
        if (IsPageMillimetres(layout.*field.value))
            continue;
        layout.*field.value = field.minimum;
        if (replaced)
            replaced->append(QString::fromUtf16(field.caption));
    }
    return {};
}

IoStatus SavePageLayout(const QString &path, const PageLayoutValues &layout)
{
    std::array<char, PageLayoutRecordLength> record{};
    if (IoStatus status = RecordFile::read(path, record.data(), PageLayoutRecordLength, 1); !status)
        return status;
    for (int i = 0; i < 5; ++i)
        qToLittleEndian<float>(layout.*PageLayoutFields[i].value, record.data() + i * 4);
    return RecordFile::write(path, PageLayoutRecordLength, 1,
                             QByteArrayView(record.data(), PageLayoutRecordLength));
}
