// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/print/FormPagerSetup.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/print/PageLayout.h"
#include "core/store/ModPresc.h"
#include "screens/common/CustomButton.h"
#include "screens/common/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Builds a dialog that edits the five page measures kept in ProgramState. The constructor fills
// the boxes once from the current layout, and save checks them all before replacing that layout
// and writing it to two places. Both go through PageLayoutFields, whose index ties a box to its
// caption and its member, so the box order must agree with that table. The coloured boxes made
// here serve only the legend.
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
    // In the order they stand, from the top; each names its field in PageLayoutFields.
    const std::tuple<QLineEdit *, const char16_t *, int, const char16_t *> rows[] = {
        {m_width, u"Label1", 1, u"TextPageWidth"},   {m_height, u"Label2", 0, u"TextPageHeight"},
        {m_blue, u"Label3", 2, u"TextBlueHeight"},   {m_yellow, u"Label4", 3, u"TextYellowHeight"},
        {m_green, u"Label5", 4, u"TextGreenHeight"},
    };
    // The field number picks caption and value together: the first row shown is the width, which
    // is field 1, while the height is field 0.
    for (const auto &[box, labelName, field, boxName] : rows) {
        auto *label = new QLabel(QString::fromUtf16(PageLayoutFields[field].caption), this);
        label->setObjectName(QString::fromUtf16(labelName));
        label->setAutoFillBackground(true);
        // The caption keeps clear of its grey band's edges.
        label->setContentsMargins(8, 3, 8, 3);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        label->setPalette(palette);
        label->setBuddy(box);
        box->setObjectName(QString::fromUtf16(boxName));
        box->setAccessibleName(label->text());
        box->setFont(boxFont);
        box->setText(Kolvo::SingleText(layout.*PageLayoutFields[field].value));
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
    // The last arguments are stretch factors, not pixels: of the 272 pixels left after margins and
    // spacing, 840, 3270 and 555 share out as about 49, 191 and 32.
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
    // In the file's order: height, width, blue, yellow, green.
    QLineEdit *const boxes[] = {m_height, m_width, m_blue, m_yellow, m_green};
    // Works on a copy, so a rejected value leaves the shared layout untouched.
    PageLayoutValues typed = m_state.PageLayout;
    // Here i indexes both boxes and PageLayoutFields; reordering one without the other would store
    // a value under the wrong measure.
    for (int i = 0; i < 5; ++i) {
        const double value = Kolvo::Val(boxes[i]->text());
        // Nothing is stored while one value is impossible, so the layout never holds half a change.
        if (!IsPageMillimetres(value)) {
            MessageBox::show(
                this,
                QStringLiteral("القيمة \"%1\" في خانة \"%2\" غير مقبولة.\n"
                               "اكتب عددا من 0 إلى 1000 مليمتر. لم يتم حفظ الإعداد.")
                    .arg(boxes[i]->text(), QString::fromUtf16(PageLayoutFields[i].caption)),
                MessageBox::Icon::Error);
            // The rejected text is selected, so typing replaces it; the other boxes keep what was
            // typed.
            boxes[i]->setFocus();
            boxes[i]->selectAll();
            return;
        }
        typed.*PageLayoutFields[i].value = float(value);
    }
    PageLayoutValues &layout = m_state.PageLayout;
    // The new layout is in force from here, before any writing, and stays so in memory if a write
    // fails.
    layout = typed;
    // Written where start-up reads it, so that the layout survives a restart.
    for (const IoStatus &status :
         {SaveSettingSlots(m_state.PrescriptionTable, layout),
          SavePageLayout(m_state.folders.dataFile(PageLayoutFileName), layout, *m_state.Files)}) {
        // Both writes have already run when the first status is looked at, so a failure of one
        // does not hold back the other, and each failure gets its own message. The dialog stays
        // open either way.
        if (!status)
            MessageBox::showSaveFailure(this, status);
    }
}
