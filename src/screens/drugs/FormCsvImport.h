// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugCsv.h"

#include <QDialog>
#include <QList>

class ProgramState;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

// A spreadsheet's columns mapped to drug fields: shows the first rows, lets the user pick the
// column of each field (the choice is remembered for each set of column headings, and a column
// headed with a field's caption is chosen for it), then updates prices or adds the drugs not yet
// in the catalogue.
class FormCsvImport : public QDialog
{
    Q_OBJECT
public:
    FormCsvImport(ProgramState &state, Kolvo::CsvTable table, QWidget *parent = nullptr);

    // Reads the file and shows the screen; tells the user when the file cannot be read. True when
    // the catalogue was replaced.
    static bool Run(ProgramState &state, QWidget *parent, const QString &path);

    CsvMapping mapping() const;
    // The file holding the remembered choices, in the data folder.
    static QString mappingFile(const ProgramState &state);

private:
    void fillCaption();
    void fillPreview();
    void fillColumnChoices();
    void restoreMapping();
    void rememberMapping() const;
    void run(bool prices);
    QString columnHeading(int column) const;
    // Each column's heading; all empty when the first row is not taken as headings.
    QStringList columnHeadings() const;

    ProgramState &m_state;
    Kolvo::CsvTable m_table;
    int m_columns = 0;
    QCheckBox *m_headings;
    QTableWidget *m_preview;
    QLabel *m_shown;
    QList<QComboBox *> m_choices; // one per CsvField, in its order
    bool m_replaced = false;
};
