// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/GridHelpers.h"

#include "core/common/Numbers.h"
#include "core/common/Text.h"
#include "screens/common/Desktop.h"
#include "screens/common/MessageBox.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Kolvo {
namespace {

// Sets, stretches, centres and reads back the column widths of table views. Stored widths are
// twips and the view's are pixels, so reading and writing both pass through the two converters at
// 15 twips a pixel. Stretching is done by an event filter that lives as long as the grid and works
// from the widths it found when it was made, so the model and the widths have to be set first.
constexpr int TwipsPerPixel = 15;
constexpr int MaxColumns = 51;

// The alignment is overridden each time an item is prepared for drawing, so nothing is stored per
// cell and whatever alignment the model gives is replaced.
class CentredDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

// Hands the viewport's spare width to the stretching columns whenever the grid is resized.
class ColumnStretcher : public QObject
{
public:
    // Takes the present widths as the base for every later stretch. The grid is the parent and
    // deletes this object with itself.
    ColumnStretcher(QTableView *grid, const QList<int> &columns)
        : QObject(grid)
        , m_grid(grid)
        , m_columns(columns)
    {
        const int count = grid->model() ? grid->model()->columnCount() : 0;
        for (int k = 0; k < count; ++k)
            m_widths.append(grid->columnWidth(k));
        grid->viewport()->installEventFilter(this);
        stretch();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            stretch();
        // False lets the viewport handle the resize as well.
        return false;
    }

private:
    // Shares are worked out from the stored widths, not the current ones, so repeated resizes do
    // not add up. With widths 100, 200, 100, columns 0 and 1 stretching and a viewport of 460, the
    // spare 60 splits into 20 and 40, giving 120, 240, 100.
    void stretch()
    {
        int total = 0;
        int stretching = 0;
        for (int k = 0; k < m_widths.size(); ++k) {
            total += m_widths[k];
            if (m_columns.contains(k))
                stretching += m_widths[k];
        }
        // A viewport narrower than the columns gives 0, which puts the columns back to their
        // stored widths.
        const int spare = std::max(0, m_grid->viewport()->width() - total);
        int given = 0;
        for (int k = 0; k < m_widths.size(); ++k) {
            if (!m_columns.contains(k) || stretching == 0)
                continue;
            // The last stretching column takes what rounding left over.
            const bool last = k == m_columns.back();
            const int share
                = last ? spare - given : int(std::lround(double(spare) * m_widths[k] / stretching));
            given += share;
            m_grid->setColumnWidth(k, m_widths[k] + share);
        }
    }

    QTableView *m_grid;
    QList<int> m_columns;
    QList<int> m_widths;
};

} // namespace

// Rounds to the nearest pixel, so only multiples of 15 survive a round trip: 100 twips become 7
// pixels, which read back as 105.
int TwipsToPixels(int twips)
{
    return int(std::lround(double(twips) / TwipsPerPixel));
}

int PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

void CenterGridColumns(QAbstractItemView *grid)
{
    // A view does not take ownership of its delegate; the grid as parent deletes it.
    grid->setItemDelegate(new CentredDelegate(grid));
}

void FlxSetColumnWdth(QTableView *grid, QStringView widths)
{
    const auto parts = widths.split(u'-');
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    // A layout may hide a column with width 0 or keep it narrower than the style's minimum.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    for (int k = 0; k < MaxColumns && k < parts.size() && k < columns; ++k) {
        // The clamp turns a negative width into 0 and bounds a huge one before the conversion to
        // int; "4275" gives 285 pixels.
        const double twips = Val(parts[k]);
        grid->setColumnWidth(
            k, TwipsToPixels(Kolvo::ToInteger<int>(std::clamp(twips, 0.0, 1e6)).value_or(0)));
    }
}

void StretchGridColumns(QTableView *grid, const QList<int> &columns)
{
    // Otherwise the header would size the last column itself and compete with the stretcher.
    grid->horizontalHeader()->setStretchLastSection(false);
    new ColumnStretcher(grid, columns);
}

QString GridColumnWidths(const QTableView *grid)
{
    QString joined;
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int k = 0; k < columns; ++k)
        joined += QString::number(PixelsToTwips(grid->columnWidth(k))) + u'-';
    // Removes the dash after the last width: columns of 27 and 285 pixels give "405-4275".
    return DropLastChars(joined, 1);
}

void CopyGridColumnWidths(QTableView *grid, QWidget *messageParent)
{
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QString text
        = u"FlxSetColumnWdth "_s + grid->objectName() + u",\""_s + GridColumnWidths(grid) + u'"';
    SetClipboardText(text);
    MessageBox::show(messageParent, QStringLiteral("ColWidths is copied to clipborad "));
    MessageBox::show(messageParent, text);
}

} // namespace Kolvo
