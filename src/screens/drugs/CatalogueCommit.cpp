// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/CatalogueCommit.h"

#include "core/app/BackupTree.h"
#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/drugs/CatalogueReplace.h"
#include "screens/common/MessageBox.h"
#include "screens/common/Pointer.h"

namespace {

// Where the copies of the old catalogue are, as they really are.
QString copiesText(const CatalogueReplacement &replaced)
{
    // Without a path for the copy there is nothing to report, and the user sees doneText alone.
    if (replaced.backupPath.isEmpty())
        return QString();
    // A filled treePath means the copy reached the backup folder, so both places are named.
    if (!replaced.treePath.isEmpty()) {
        // Both paths go in through a single arg call, which substitutes in one pass: a folder name
        // holding "%2" is not taken for a placeholder.
        QString text
            = QStringLiteral("\nنسخة من قائمة الأدوية السابقة محفوظة في مجلد النسخ "
                             "الاحتياطية:\n%1\nوبجانب قائمة الأدوية حتى الاستيراد "
                             "التالي:\n%2")
                  .arg(MessageBox::path(replaced.treePath), MessageBox::path(replaced.backupPath));
        if (!replaced.keptBeside.isEmpty()) {
            text += QStringLiteral("\nوتعذر نقل %1 نسخة أقدم إلى مجلد النسخ الاحتياطية، فبقيت "
                                   "بجانب قائمة الأدوية.")
                        .arg(Kolvo::LeftToRight(QString::number(replaced.keptBeside.size())));
        }
        return text;
    }
    // From here on the copy exists only beside the catalogue, and treeStatus supplies the reason.
    const IoStatus &tree = replaced.treeStatus;
    QString text = QStringLiteral("\nنسخة من قائمة الأدوية السابقة محفوظة بجانبها:\n%1\n")
                       .arg(MessageBox::path(replaced.backupPath))
        + MessageBox::failureText(QStringLiteral("ولم يمكن حفظها في مجلد النسخ الاحتياطية"), tree);
    // keptBeside counts older copies, apart from the one just named: with 2 in it the text speaks
    // of that copy and 2 older ones.
    text += replaced.keptBeside.isEmpty()
        ? QStringLiteral("\nستبقى بجانب قائمة الأدوية، وتنقل إلى مجلد النسخ الاحتياطية عند "
                         "الاستيراد التالي.")
        : QStringLiteral("\nستبقى هي و%1 نسخة أقدم بجانب قائمة الأدوية، وتنقل إلى مجلد النسخ "
                         "الاحتياطية عند الاستيراد التالي.")
              .arg(Kolvo::LeftToRight(QString::number(replaced.keptBeside.size())));
    return text;
}

} // namespace

// Takes over next, so the caller must not use its store afterwards, whatever the result.
bool CommitCatalogue(ProgramState &state, QWidget *parent, DrugStore &&next,
                     const QString &doneText)
{
    Kolvo::ShowHourglass();
    const CatalogueReplacement replaced = ReplaceDrugCatalogue(
        state.Drugs, std::move(next), state.clock.now(), Backup::CatalogueFolder(state));
    // The arrow comes back before either message box opens, on failure as on success.
    Kolvo::ShowArrow();
    // The user is told of the failure here, so callers just pass the false on.
    if (!replaced.status) {
        MessageBox::showFailure(parent, QStringLiteral("لم يتم الاستيراد: تعذرت كتابة الملف"),
                                replaced.status,
                                QStringLiteral("قائمة الأدوية كما كانت دون أي تغيير."));
        return false;
    }
    MessageBox::show(parent, doneText + copiesText(replaced), MessageBox::Icon::Information);
    return true;
}
