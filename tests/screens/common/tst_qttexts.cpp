// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/QtTexts.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool isArabic(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar ch) { return ch.script() == QChar::Script_Arabic; });
}

} // namespace

// What Qt itself shows the clinic: the buttons of every message, the menu of every text box.
class TestQtTexts : public QObject
{
    Q_OBJECT
private slots:
    void qtOwnTextsAreArabic();
};

void TestQtTexts::qtOwnTextsAreArabic()
{
    QVERIFY2(!Kolvo::InstallArabicQtTexts().isEmpty(), "Qt's Arabic translation was not found");
    // Installing again neither fails nor loads a second copy.
    QVERIFY(!Kolvo::InstallArabicQtTexts().isEmpty());

    QMessageBox box(QMessageBox::Information, u"x"_s, u"y"_s,
                    QMessageBox::Ok | QMessageBox::Cancel);
    for (QAbstractButton *button : box.buttons())
        QVERIFY2(isArabic(button->text()), qPrintable(button->text()));

    QLineEdit line;
    line.setText(u"abc"_s);
    std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
    int translated = 0;
    for (const QAction *action : menu->actions())
        translated += isArabic(action->text());
    QVERIFY(translated >= 5); // undo, redo, cut, copy, paste, delete, select all
}

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
