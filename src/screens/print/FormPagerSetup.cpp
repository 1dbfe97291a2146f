// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/print/FormPagerSetup.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/store/ModPresc.h"
#include "screens/common/CustomButton.h"
#include "screens/common/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QWidget *colouredBox(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    return box;
}

} // namespace

FormPagerSetup::FormPagerSetup(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_width(new QLineEdit(this))
    , m_height(new QLineEdit(this))
    , m_blue(new QLineEdit(this))
    , m_yellow(new QLineEdit(this))
    , m_green(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FormPagerSetup"));
    setWindowTitle(QStringLiteral("page setup"));

    QFont boxFont(QStringLiteral("Arial"));
    boxFont.setPointSize(12);
    auto *column = new QVBoxLayout;
    const PageLayoutValues &layout = m_state.PageLayout;
    const std::tuple<QLineEdit *, const char16_t *, const char16_t *, const char16_t *, float>
        rows[] = {
            {m_width, u"Label1", u"عرض الروشتة بالمليمتر", u"TextPageWidth", layout.PageWidth},
            {m_height, u"Label2", u"ارتفاع الوشتة بالمليمتر", u"TextPageHeight", layout.PageHeight},
            {m_blue, u"Label3", u"ارتفاع المنطقة الزرقاء بالمليمتر", u"TextBlueHeight",
             layout.BlueHeight},
            {m_yellow, u"Label4", u"ارتفاع المنطقة الصفراء بالمليمتر", u"TextYellowHeight",
             layout.YellowHeight},
            {m_green, u"Label5", u"ارتفاع المنطقة الخضراء بالمليمتر", u"TextGreenHeight",
             layout.GreenHeight},
        };
    for (const auto &[box, labelName, caption, boxName, value] : rows) {
        auto *label = new QLabel(QString::fromUtf16(caption), this);
        label->setObjectName(QString::fromUtf16(labelName));
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        label->setPalette(palette);
        label->setBuddy(box);
        box->setObjectName(QString::fromUtf16(boxName));
        box->setAccessibleName(label->text());
        box->setFont(boxFont);
        box->setText(Kolvo::SingleText(value));
        column->addWidget(label);
        column->addWidget(box);
    }
    auto *save = new CustomButton(QStringLiteral("حفظ"), this);
    save->setObjectName(QStringLiteral("CmdSave"));
    column->addWidget(save);
    column->addStretch();

    // A fixed legend of the zones: it does not follow the values typed.
    QWidget *sheet = colouredBox(this, QStringLiteral("PictureAll"), QColor(64, 64, 64));
    sheet->setFixedSize(180, 300);
    auto *zones = new QVBoxLayout(sheet);
    zones->setContentsMargins(10, 10, 10, 10);
    zones->setSpacing(4);
    zones->addWidget(colouredBox(sheet, QStringLiteral("PictureHead"), QColor(60, 157, 230)), 840);
    zones->addWidget(colouredBox(sheet, QStringLiteral("PictureBody"), QColor(255, 255, 192)),
                     3270);
    zones->addWidget(colouredBox(sheet, QStringLiteral("PictureFoot"), QColor(0, 192, 0)), 555);

    auto *main = new QHBoxLayout(this);
    main->addLayout(column);
    main->addWidget(sheet, 0, Qt::AlignTop);

    connect(save, &CustomButton::clicked, this, &FormPagerSetup::save);
}

void FormPagerSetup::save()
{
    PageLayoutValues &layout = m_state.PageLayout;
    layout.PageHeight = float(Kolvo::Val(m_height->text()));
    layout.PageWidth = float(Kolvo::Val(m_width->text()));
    layout.BlueHeight = float(Kolvo::Val(m_blue->text()));
    layout.YellowHeight = float(Kolvo::Val(m_yellow->text()));
    layout.GreenHeight = float(Kolvo::Val(m_green->text()));
    // Written where start-up reads it, so that the layout survives a restart.
    for (const IoStatus &status :
         {SaveSettingSlots(m_state.PrescriptionTable, layout),
          SavePageLayout(m_state.folders.dataFile(QStringLiteral("PI.PCL")), layout)}) {
        if (!status)
            MessageBox::showSaveFailure(this, status);
    }
}
