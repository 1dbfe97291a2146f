// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/FormClearData.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "screens/common/ModalAnswer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the dialog in its constructor, and ask runs it modally and hands back the choice. Each
// edit of the text field decides whether the erase button is enabled; that button and the archive
// button both end in choose, while cancel rejects. Nothing is erased or archived here: the caller
// acts on the answer. The confirming word is kept in one place because the prompt, the button's
// description and the comparison must all agree on it.
const QString FormClearData::ConfirmingWord = u"مسح"_s;

FormClearData::FormClearData(const ProgramState &state, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FormClearData"_s);
    setWindowTitle(u"تصفية البيانات"_s);
    setLayoutDirection(Qt::RightToLeft);

    // Keeps the digits in left-to-right order inside the Arabic text.
    auto count = [](int n) { return Kolvo::LeftToRight(QString::number(n)); };
    const QString question
        = u"سيتم مسح هذه البيانات نهائيا:\n"
          u"• الروشتات: %1\n"
          u"• المرضى: %2\n"
          u"• الأطباء: %3\n"
          u"ويبقى دليل الأدوية وإعدادات صفحة الطباعة والقوالب كما هي.\n"
          u"تؤخذ نسخة احتياطية كاملة أولا، ولا يمسح شيء إن لم تكتمل. بعد المسح يغلق البرنامج."_s
              .arg(count(state.PrescriptionTable.inUse()), count(state.PatientTable.inUse()),
                   count(state.DoctorTable.inUse()));
    auto *text = new QLabel(question, this);
    text->setObjectName(u"lblQuestion"_s);
    text->setWordWrap(true);

    const QString prompt = u"للتأكيد اكتب كلمة «%1» في الخانة:"_s.arg(ConfirmingWord);
    auto *promptLabel = new QLabel(prompt, this);
    promptLabel->setObjectName(u"lblWord"_s);
    // Made in the order they are read, which is the order assistive technology lists them in.
    m_word = new QLineEdit(this);
    // Ties the label to the field, which is why the field has to exist before this call.
    promptLabel->setBuddy(m_word);
    m_word->setObjectName(u"txtWord"_s);
    m_word->setAccessibleName(prompt);
    m_word->setAccessibleDescription(question);

    m_erase = new QPushButton(u"امسح البيانات"_s, this);
    m_erase->setObjectName(u"cmdErase"_s);
    auto *archive = new QPushButton(u"أرشفة الروشتات بدلا من ذلك"_s, this);
    archive->setObjectName(u"cmdArchive"_s);
    auto *cancel = new QPushButton(u"إلغاء"_s, this);
    cancel->setObjectName(u"cmdCancel"_s);
    // Enter in the text field presses the default button, so it cancels rather than erases, even
    // once the word is typed.
    cancel->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_erase);
    buttons->addWidget(archive);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(promptLabel);
    layout->addWidget(m_word);
    layout->addLayout(buttons);

    setAccessibleName(windowTitle());
    setAccessibleDescription(question + u'\n' + prompt);
    // These three calls chain the focus order: word, erase, archive, cancel.
    setTabOrder(m_word, m_erase);
    setTabOrder(m_erase, archive);
    setTabOrder(archive, cancel);
    m_word->setFocus();

    const QString waiting = u"لا يعمل حتى تكتب كلمة «%1» في خانة التأكيد"_s.arg(ConfirmingWord);
    // The lambda outlives the constructor as a connected slot, so it holds its own copy of
    // waiting.
    auto confirmIfTyped = [this, waiting](const QString &typed) {
        // Spaces around the word are ignored, but the rest must match exactly; changing the word
        // again disables the button.
        const bool confirmed = typed.trimmed() == ConfirmingWord;
        m_erase->setEnabled(confirmed);
        // Read out with the button, so it must stop saying so once the word is there.
        m_erase->setAccessibleDescription(confirmed ? QString() : waiting);
    };
    // The field starts empty and sends no textChanged for that, so the first call is made by hand
    // to disable the button.
    confirmIfTyped({});
    connect(m_word, &QLineEdit::textChanged, this, confirmIfTyped);
    connect(m_erase, &QPushButton::clicked, this, [this] { choose(Choice::Erase); });
    connect(archive, &QPushButton::clicked, this, [this] { choose(Choice::Archive); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FormClearData::choose(Choice choice)
{
    // Stored before accept() ends the dialog. m_choice starts as Erase and a cancel leaves it so,
    // which means its value counts only when the dialog was accepted.
    m_choice = choice;
    accept();
}

std::optional<FormClearData::Choice> FormClearData::ask(const ProgramState &state, QWidget *parent)
{
    FormClearData screen(state, parent);
    return Kolvo::ExecForAnswer(screen, screen.m_choice);
}
