// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class QAbstractItemView;
class QTableView;
class QWidget;

// Column widths are kept in twips (1/1440 inch), as the clinic's layouts have always been written;
// on screen they become pixels at 96 dpi, which Qt scales with the screen's device pixel ratio.
namespace Kolvo {

int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);

// Every column of the grid centred both ways, also for rows added later.
void CenterGridColumns(QAbstractItemView *grid);

// Column widths from a text of twips joined by "-", such as "405-4275-600-4245-705": width k goes
// to column k. Columns the grid lacks and widths the text lacks are skipped; a width that is not
// a number counts as 0.
void FlxSetColumnWdth(QTableView *grid, QStringView widths);

// The columns given (in increasing order) share whatever width the grid has beyond its columns'
// widths as they are now, in proportion to those widths, so that the grid leaves no empty band
// as its window grows; no column becomes narrower than it is now.
void StretchGridColumns(QTableView *grid, const QList<int> &columns);

// The grid's current column widths in twips joined by "-".
QString GridColumnWidths(const QTableView *grid);

// Layout aid: lets the user resize the columns and puts on the clipboard the call that restores
// the current widths, then shows what was copied.
void CopyGridColumnWidths(QTableView *grid, QWidget *messageParent);

} // namespace Kolvo
