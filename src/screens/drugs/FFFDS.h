// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugSearch.h"

#include <QDialog>
#include <optional>

class ClickableLabel;
class DrugResultsModel;
class ProgramState;
class QLabel;
class QLineEdit;
class RowList;

// The drug search screen: every keystroke in a search box rescans the catalogue and refills the
// result list. Choosing a row hands back its record number (also left in SelectedDrug, which is 0
// when the screen closes without a choice).
class FFFDS : public QDialog
{
    Q_OBJECT
public:
    explicit FFFDS(ProgramState &state, QWidget *parent = nullptr);

    // The title line, such as "Select alternative to  " and a trade name.
    void setTitle(const QString &title);

    // Shows a fresh search screen modally: the chosen drug's record number, or nothing.
    static std::optional<int> Ask(ProgramState &state, QWidget *parent, const QString &title = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void tradeNameChanged();
    void qualifierChanged();
    void priceChanged();
    void searcherChanged(int index);
    void clearSearchers();
    void highlight();
    // Names the detail labels by their captions and values, for a screen reader.
    void nameDetails(bool drugShown);
    void choose();
    void substitute();
    void jumpCode(QLineEdit *box);
    bool handleBoxKey(QLineEdit *box, QKeyEvent *key);
    void focusFirstRow();
    // Lists the record numbers a search puts into the vector it is given.
    template <typename Search> void list(Search search);
    // The record of the current row: the drug the user sees, also where names repeat; 0 for no
    // row.
    int currentNumber() const;
    // The trade name the current row shows; empty for no row and for a free record.
    QString currentName() const;

    ProgramState &m_state;
    // The index as it was when the screen opened: a drug another PC saves meanwhile is listed
    // from the next opening on.
    const std::shared_ptr<const DrugSearch> m_search;
    DrugResultsModel *m_results;
    bool m_activated = false;
    QLineEdit *m_tradeName;
    QLineEdit *m_qualifier;
    QLineEdit *m_price;
    QLineEdit *m_number; // TextSearcher(0)
    QLineEdit *m_generic; // TextSearcher(1)
    QLineEdit *m_company; // TextSearcher(5)
    RowList *m_list;
    QLabel *m_title;
    QLabel *m_priceLabel;
    QLabel *m_units;
    QLabel *m_companyLabel;
    ClickableLabel *m_genericLabel;
    QLabel *m_status;
    QWidget *m_backdrop;
};
