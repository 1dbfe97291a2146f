// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/FormPreSaved.h"

#include "core/app/ProgramState.h"
#include "core/prescription/Templates.h"
#include "screens/common/ModalAnswer.h"
#include "screens/common/RowList.h"

#include <QVBoxLayout>

// Lets the user pick one file name from the saved prescriptions folder and hands it back through
// the shared ReturnText. The rows are read once, when the list is built, and one handler for mouse
// and keyboard stores the row's text before it closes the dialog. Ask runs a fresh list and takes
// its answer from that same field.
FormPreSaved::FormPreSaved(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_files(new RowList(QStringLiteral("File1"), this))
{
    setObjectName(QStringLiteral("FormPreSaved"));
    setWindowTitle(QStringLiteral("Saved Prescriptions"));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    // ReturnText is shared program state, so text left in it from before must not stand as the
    // answer of this list.
    m_state.ReturnText.clear();

    m_files->setAccessibleName(QStringLiteral("Saved Prescriptions"));
    m_files->setRows(Templates::List(m_state.folders.PreSaved, *m_state.Files));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_files);
    resize(360, 420);

    const auto choose = [this](const QModelIndex &index) {
        m_state.ReturnText = index.data().toString();
        accept();
    };
    connect(m_files, &QListView::clicked, this, choose);
    // Enter on a name, for the keyboard.
    connect(m_files, &QListView::activated, this, choose);
}

std::optional<QString> FormPreSaved::Ask(ProgramState &state, QWidget *parent)
{
    FormPreSaved list(state, parent);
    return Kolvo::ExecForAnswer(list, state.ReturnText);
}
