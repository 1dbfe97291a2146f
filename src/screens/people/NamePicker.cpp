// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/NamePicker.h"

#include "core/app/ProgramState.h"
#include "screens/common/Labutton.h"

#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

NamePicker::NamePicker(ProgramState &state, const QString &caption, const QString &heading,
                       QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_search(new QLineEdit(this))
    , m_list(new QListView(this))
    , m_names(new QStringListModel(this))
{
    setWindowTitle(caption);
    m_state.ReturnText.clear();

    auto *title = new Labutton(heading, this);
    title->setObjectName(QStringLiteral("Labutton1"));
    m_search->setObjectName(QStringLiteral("TttSearch"));
    m_search->setAccessibleName(heading);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setModel(m_names);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setAccessibleName(caption);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    resize(360, 420);

    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &typed) { showNames(namesMatching(typed)); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        m_state.ReturnText = mobileOf(index.data().toString());
        accept();
    });
}

void NamePicker::showNames(const QStringList &names)
{
    // The view is hidden while the model is refilled, so thousands of rows cost one layout.
    m_list->setUpdatesEnabled(false);
    m_names->setStringList(names);
    m_list->setUpdatesEnabled(true);
}
