// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/NamePicker.h"

#include "core/app/ProgramState.h"
#include "screens/common/Labutton.h"
#include "screens/common/ModalAnswer.h"
#include "screens/common/RowList.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

// Runs the shared part of a person picker: typed text goes to namesMatching, its rows go to the
// list, and a chosen row goes through mobileOfRow into ReturnText before the dialog is accepted.
// ReturnText belongs to ProgramState and is cleared here, so closing without a choice does not
// leave an earlier answer in it. The constructor lists nothing, as both lookups are pure virtual
// and cannot run yet; a derived class has to call showNames for rows to appear before typing.
NamePicker::NamePicker(ProgramState &state, const QString &caption, const QString &heading,
                       QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_search(new QLineEdit(this))
    , m_list(new RowList(QStringLiteral("List1"), this))
{
    setWindowTitle(caption);
    m_state.ReturnText.clear();

    auto *title = new Labutton(heading, this);
    title->setObjectName(QStringLiteral("Labutton1"));
    // A heading, not a command.
    title->setFocusPolicy(Qt::NoFocus);
    m_search->setObjectName(QStringLiteral("TttSearch"));
    m_search->setAccessibleName(heading);
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setAccessibleName(caption);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    resize(360, 420);

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &typed) { showNames(namesMatching(typed)); });
    const auto choose = [this](const QModelIndex &index) {
        // Stored before accept(), so ReturnText is already filled when the dialog closes.
        m_state.ReturnText = mobileOfRow(index.row(), index.data().toString());
        accept();
    };
    connect(m_list, &QListView::clicked, this, choose);
    connect(m_list, &RowList::chosen, this, choose);
    m_search->installEventFilter(this);
}

std::optional<QString> NamePicker::chooseMobile()
{
    return Kolvo::ExecForAnswer(*this, m_state.ReturnText);
}

void NamePicker::showNames(const QStringList &rows)
{
    m_list->setRows(rows);
}

bool NamePicker::eventFilter(QObject *watched, QEvent *event)
{
    // With an empty list there is no first row to go to, and Down is left to the base class.
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_list->rowCount() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        m_list->setCurrentIndex(m_list->model()->index(0, 0));
        // Consumes the key so that the search box does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
