// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FFFClinicalCases.h"

#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/people/ClinicalCases.h"
#include "screens/common/FFFIB.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/ModalAnswer.h"
#include "screens/common/RowList.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int MinimumCaseLength = 4;

QString readFailureText(const IoStatus &status)
{
    return MessageBox::failureText(QStringLiteral("تعذرت قراءة قائمة الحالات"), status);
}
} // namespace

FFFClinicalCases::FFFClinicalCases(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_file(state.folders.dataFile(QStringLiteral("Diseases.vorq")))
    , m_search(new QLineEdit(this))
    , m_list(new RowList(QStringLiteral("List1"), this))
{
    setObjectName(QStringLiteral("FFFClinicalCases"));
    setWindowTitle(QStringLiteral("Clinical Cases"));
    m_state.ReturnText.clear();

    m_search->setObjectName(QStringLiteral("TttSearch"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_list->setAccessibleName(QStringLiteral("Clinical Cases"));
    auto *add = new Labutton(QStringLiteral("Add Case"), this);
    add->setObjectName(QStringLiteral("CmdAddCase"));
    auto *searchLabel = new Labutton(QStringLiteral("Search"), this);
    searchLabel->setObjectName(QStringLiteral("Labutton1"));
    // The search runs as the user types: this one is a caption, not a command.
    searchLabel->setFocusPolicy(Qt::NoFocus);

    auto *top = new QHBoxLayout;
    top->addWidget(m_search);
    top->addWidget(searchLabel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list);
    layout->addWidget(add);
    resize(420, 480);

    // A clinic without a case list yet starts with an empty one. Anything else of that name (a
    // folder, a device, a link that leads nowhere) is a list that could not be read.
    if (QFileInfo(m_file).isSymLink() || m_state.Files->exists(m_file)) {
        if (const auto bytes
            = m_state.Files->read(m_file, ClinicalCases::MaxListBytes, &m_readFailure))
            m_entries = Kolvo::SplitLines(*bytes);
        else
            MessageBox::show(this, readFailureText(m_readFailure), MessageBox::Icon::Error);
    }
    m_searcher = ClinicalCases::Searcher(m_entries);
    m_list->setRows(ClinicalCases::FromPrescriptions(m_state.PrescriptionTable));

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &typed) { m_list->setRows(m_searcher.search(typed)); });
    const auto choose = [this](const QModelIndex &index) {
        m_state.ReturnText = index.data().toString();
        accept();
    };
    connect(m_list, &QListView::clicked, this, choose);
    connect(m_list, &RowList::chosen, this, choose);
    connect(add, &Labutton::clicked, this, &FFFClinicalCases::addCase);
}

std::optional<QString> FFFClinicalCases::Ask(ProgramState &state, QWidget *parent)
{
    FFFClinicalCases picker(state, parent);
    return Kolvo::ExecForAnswer(picker, state.ReturnText);
}

void FFFClinicalCases::addCase()
{
    if (!m_readFailure) {
        MessageBox::show(this,
                         readFailureText(m_readFailure)
                             + QStringLiteral("\nلا يمكن إضافة حالة قبل إصلاح الملف."),
                         MessageBox::Icon::Error);
        return;
    }
    const QString name = Kolvo::CleanText(
        FFFIB::Ask(m_state, this, QStringLiteral("input case name")).value_or(QString()));
    if (name.size() < MinimumCaseLength) {
        // Said, not silent: common diagnoses ("ربو", "سكر") have three letters and would seem
        // to vanish.
        if (!name.isEmpty())
            MessageBox::show(this,
                             QStringLiteral("لم تضف الحالة \"%1\": اسم الحالة يجب أن يكون من %2 "
                                            "أحرف على الأقل. اكتب الاسم كاملا، مثل \"ربو شعبي\".")
                                 .arg(name)
                                 .arg(MinimumCaseLength),
                             MessageBox::Icon::Information);
        return;
    }
    if (const QString fault = Kolvo::UnstorableTextFault(QStringLiteral("اسم الحالة"), name);
        !fault.isEmpty()) {
        MessageBox::show(this, QStringLiteral("لم تضف الحالة:\n") + fault,
                         MessageBox::Icon::Information);
        return;
    }
    ClinicalCases::Add(m_entries, name);
    m_searcher = ClinicalCases::Searcher(m_entries);
    if (const IoStatus status = m_state.Files->replace(m_file, Kolvo::LinesBytes(m_entries));
        !status) {
        // The name stays in the list on screen; the screen stays open to try again.
        MessageBox::showSaveFailure(this, status);
        return;
    }
    // The box left the name as typed in ReturnText: the case just added is the pick.
    accept();
}
