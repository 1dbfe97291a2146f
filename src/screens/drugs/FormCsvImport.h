// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugCsv.h"

#include <QDialog>
#include <QList>

class ProgramState;
class QCheckBox;
class QComboBox;
class QTableWidget;

// A spreadsheet's columns mapped to drug fields: shows the first rows, lets the user pick the
// column of each field (the last mapping is remembered by column heading), then updates prices or
// adds the drugs not yet in the catalogue.
class FormCsvImport : public QDialog
{
    Q_OBJECT
public:
    FormCsvImport(ProgramState &state, CsvTable table, QWidget *parent = nullptr);

    // Reads the file and shows the screen; tells the user when the file cannot be read. True when
    // the catalogue was replaced.
    static bool Run(ProgramState &state, QWidget *parent, const QString &path);

    CsvMapping mapping() const;
    // The file holding the last mapping, in the data folder.
    static QString mappingFile(const ProgramState &state);

private:
    void fillPreview();
    void fillColumnChoices();
    void restoreMapping();
    void rememberMapping() const;
    void run(bool prices);
    QString columnHeading(int column) const;

    ProgramState &m_state;
    CsvTable m_table;
    int m_columns = 0;
    QCheckBox *m_headings;
    QTableWidget *m_preview;
    QList<QComboBox *> m_choices; // one per CsvField, in its order
    bool m_replaced = false;
};
