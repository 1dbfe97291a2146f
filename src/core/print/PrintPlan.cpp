// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/print/PrintPlan.h"

#include "core/app/ProgramState.h"
#include "core/common/Dates.h"
#include "core/common/Text.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/prescription/LabEntries.h"
#include "core/print/PageLayout.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr double BodyLeft = 5;
constexpr double AlternativeSize = 7;
constexpr double SizeStep = 0.25;
constexpr int MostLines = 3;

// A value a damaged PI.PCL holds as NaN or infinity counts as below the minimum: it would place
// every line nowhere.
float AtLeast(float value, float minimum)
{
    return std::isfinite(value) && value >= minimum ? value : minimum;
}

// A text to print at its place: centred in its band with its top fixed, and the line below it
// in the same column starting at slotBottom.
struct Place
{
    QString text;
    double bandLeft;
    double bandWidth;
    double top;
    double size;
    double slotBottom;
    // The header's lines make room for one another; the body's lines keep their width, as
    // a blue zone too small for the header leaves nothing to go round.
    bool makesRoom = true;
};

class Fitter
{
public:
    Fitter(const PrintMeasure &measure, double sheetWidth, std::vector<PrintLine> &lines)
        : m_measure(measure)
        , m_sheetWidth(sheetWidth)
        , m_lines(lines)
    { }

    // Prints the place at the largest size at which it fits its room, broken into lines when
    // that keeps it larger; at the smallest size it takes the lines it needs.
    void place(const Place &p)
    {
        if (p.text.isEmpty()) {
            add(p, p.text, p.top, p.size);
            return;
        }
        const double room = roomAround(p);
        for (double size = p.size; size >= MinPrintFontSize; size -= SizeStep) {
            const QStringList pieces = wrapped(p.text, room, size);
            if (pieces.size() <= MostLines && bottomOf(pieces, p.top, size) <= p.slotBottom) {
                addAll(p, pieces, size);
                return;
            }
        }
        addAll(p, wrapped(p.text, room, MinPrintFontSize), MinPrintFontSize);
    }

    // A drug's name, its alternative and its dose, each one line: the alternative an "H" lower
    // than the name, the dose an "H" of the alternative's size lower still, each lowered further
    // only as far as the glyphs above it reach. The three shrink together until the dose ends
    // above the next drug.
    void placeDrug(const Place &name, const Place &alternative, const Place &dose)
    {
        const double room = roomAround(name);
        const double base = name.size;
        double size = base;
        for (;; size -= SizeStep) {
            size = std::max(size, MinPrintFontSize);
            const Drug drug = drugAt(name, alternative, dose, room, size);
            if (boxAt(dose.text, drug.tops[2], drug.sizes[2], 0).bottom() <= name.slotBottom
                || size <= MinPrintFontSize)
                break;
        }
        const Drug drug = drugAt(name, alternative, dose, room, size);
        add(name, name.text, drug.tops[0], drug.sizes[0]);
        add(alternative, alternative.text, drug.tops[1], drug.sizes[1]);
        add(dose, dose.text, drug.tops[2], drug.sizes[2]);
    }

private:
    // The width the place may take, centred on its band: inside the band and the sheet, and
    // clear of lines already placed beside it within its slot.
    double roomAround(const Place &p) const
    {
        const double centre = p.bandLeft + p.bandWidth / 2;
        const double bandHalf
            = std::max(0.0, std::min({p.bandWidth / 2, centre, m_sheetWidth - centre}));
        double half = bandHalf;
        for (const PrintLine &other : m_lines) {
            if (!p.makesRoom)
                break;
            const QRectF &box = other.box;
            if (box.isEmpty() || box.bottom() <= p.top || box.top() >= p.slotBottom)
                continue;
            double clear = half;
            if (box.right() <= centre)
                clear = centre - box.right();
            else if (box.left() >= centre)
                clear = box.left() - centre;
            // A line across the centre, or one that would leave the place less than a quarter of
            // its band, is where the layout itself puts the two together: going round it would
            // only make the text unreadable.
            if (clear >= bandHalf / 4)
                half = std::min(half, clear);
        }
        return 2 * half;
    }

    // The text in as few lines as fit the width, broken only at spaces; the pieces are the
    // text's own, without the spaces where it was broken.
    QStringList wrapped(const QString &text, double width, double size) const
    {
        if (m_measure.width(text, size) <= width)
            return {text};
        QStringList pieces;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.size();
            qsizetype lastFit = -1;
            for (qsizetype space = text.indexOf(u' ', start + 1); space >= 0;
                 space = text.indexOf(u' ', space + 1)) {
                if (m_measure.width(text.mid(start, space - start), size) > width)
                    break;
                lastFit = space;
            }
            if (m_measure.width(text.mid(start), size) > width && lastFit > start)
                end = lastFit;
            pieces.append(text.mid(start, end - start));
            start = end;
            while (start < text.size() && text[start] == u' ')
                ++start;
        }
        // A word wider than the room cannot be broken: the size has to come down.
        for (const QString &piece : pieces) {
            if (m_measure.width(piece, size) > width)
                return QStringList(MostLines + 1, QString());
        }
        return pieces;
    }

    // The largest size up to size at which the one-line text fits the width.
    double widthFit(const QString &text, double width, double size) const
    {
        while (size > MinPrintFontSize && m_measure.width(text, size) > width)
            size -= SizeStep;
        return std::max(size, MinPrintFontSize);
    }

    struct Drug
    {
        double tops[3];
        double sizes[3];
    };

    Drug drugAt(const Place &name, const Place &alternative, const Place &dose, double room,
                double size) const
    {
        const double small = alternative.size * size / name.size;
        Drug drug{{name.top, 0, 0},
                  {widthFit(name.text, room, size), widthFit(alternative.text, room, small),
                   widthFit(dose.text, room, size)}};
        drug.tops[1] = lowered(name.top + m_measure.lineHeight(size),
                               boxAt(name.text, name.top, drug.sizes[0], 0).bottom(),
                               alternative.text, drug.sizes[1]);
        drug.tops[2] = lowered(drug.tops[1] + m_measure.lineHeight(small),
                               boxAt(alternative.text, drug.tops[1], drug.sizes[1], 0).bottom(),
                               dose.text, drug.sizes[2]);
        return drug;
    }

    // The top of a line meant for `top`, lowered as far as it takes for its glyphs to start
    // below `above`, where the line over it ends.
    double lowered(double top, double above, const QString &text, double size) const
    {
        const double reachAbove = top - boxAt(text, top, size, 0).top();
        return std::max(top, above + reachAbove);
    }

    // The tops of the pieces of a wrapped text, one under the other.
    std::vector<double> topsOf(const QStringList &pieces, double top, double size) const
    {
        std::vector<double> tops{top};
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const double previous = tops.back();
            tops.push_back(lowered(previous + m_measure.lineHeight(size),
                                   boxAt(pieces[i - 1], previous, size, 0).bottom(), pieces[i],
                                   size));
        }
        return tops;
    }

    double bottomOf(const QStringList &pieces, double top, double size) const
    {
        return boxAt(pieces.back(), topsOf(pieces, top, size).back(), size, 0).bottom();
    }

    // The line's box: its line from top, widened to where its glyphs reach.
    QRectF boxAt(const QString &text, double top, double size, double centre) const
    {
        const double ascent = m_measure.ascent(size);
        const double upper = top + std::min(0.0, ascent + m_measure.inkTop(text, size));
        const double lower
            = top + std::max(m_measure.lineHeight(size), ascent + m_measure.inkBottom(text, size));
        const double width = text.isEmpty() ? 0 : m_measure.width(text, size);
        return QRectF(centre - width / 2, upper, width, lower - upper);
    }

    void addAll(const Place &p, const QStringList &pieces, double size)
    {
        const std::vector<double> tops = topsOf(pieces, p.top, size);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            add(p, pieces[i], tops[std::size_t(i)], size);
    }

    void add(const Place &p, const QString &text, double top, double size)
    {
        PrintLine line;
        line.text = text;
        line.bandLeft = p.bandLeft;
        line.bandWidth = p.bandWidth;
        line.top = top;
        line.fontSize = size;
        line.direction = Kolvo::TextDirection(text, Qt::LeftToRight);
        line.box = boxAt(text, top, size, p.bandLeft + p.bandWidth / 2);
        m_lines.push_back(std::move(line));
    }

    const PrintMeasure &m_measure;
    double m_sheetWidth;
    std::vector<PrintLine> &m_lines;
};

} // namespace

double BaseFontSize(double yellowHeight)
{
    if (yellowHeight > 160)
        return 14;
    if (yellowHeight > 140)
        return 13;
    if (yellowHeight > 120)
        return 12;
    if (yellowHeight > 100)
        return 11;
    if (yellowHeight > 80)
        return 10;
    return 9;
}

PrintPlan PlanPrescription(ProgramState &state, int n, const PrintMeasure &measure)
{
    return PlanPrescription(state, state.PrescriptionTable.record(n), measure);
}

PrintPlan PlanPrescription(ProgramState &state, const PrescriptionRecord *record,
                           const PrintMeasure &measure)
{
    PrintPlan plan;
    PageLayoutValues &layout = state.PageLayout;
    layout.YellowHeight = AtLeast(layout.YellowHeight, MinYellowHeight);
    layout.BlueHeight = AtLeast(layout.BlueHeight, MinBlueHeight);
    layout.PageWidth = AtLeast(layout.PageWidth, MinPageWidth);
    plan.baseFontSize = BaseFontSize(layout.YellowHeight);

    if (!record) {
        plan.problem = PrintPlan::Problem::NoSuchPrescription;
        return plan;
    }
    const PrescriptionRecord &p = *record;
    const int doctorNumber = DoctorNumberByMobile(state.DoctorTable, p.DoctorMobile.text()).toInt();
    if (doctorNumber == 0) {
        plan.problem = PrintPlan::Problem::DoctorNotFound;
        return plan;
    }
    const DoctorRecord &doctor = state.DoctorTable[doctorNumber];
    const double w = layout.PageWidth;
    const double base = plan.baseFontSize;
    const double bodyTop = layout.BlueHeight + 5.0;
    const double step = layout.YellowHeight / 10.0;
    // A header column's last line may reach down to the diagnosis when that lies below it.
    const double headerEnd = bodyTop > 27 ? bodyTop : layout.BlueHeight + layout.YellowHeight;
    Fitter fitter(measure, w, plan.lines);

    // The patient's block first: its bands are narrow and fixed, and on a narrow sheet the
    // doctor's lines make room around its labels rather than over them.
    const QString patientName = PatientNameByMobile(state.PatientTable, p.PatientMobile.text());
    fitter.place({QStringLiteral("الاسم"), 45, 20, 15, 12, 20});
    fitter.place({patientName, 15, 30, 15, 12, 20});
    fitter.place({QStringLiteral("التاريخ "), 45, 20, 20, 12, headerEnd});
    fitter.place({Kolvo::FormatStamp(p.PrescDate.value()), 15, 30, 20, 12, headerEnd});

    fitter.place({QStringLiteral("دكتــــور"), w / 2, w / 2, 5, 12, 10});
    fitter.place({doctor.Name.text(), w / 2, w / 2, 10, 20, 17});
    fitter.place({doctor.Specialty.text(), w / 2, w / 2, 17, 12, 22});
    fitter.place({doctor.Phones.text(), w / 2, w / 2, 22, 12, 27});
    fitter.place({doctor.Address.text(), w / 2, w / 2, 27, 12, headerEnd});

    fitter.place({QStringLiteral(" Diagnosis : ") + p.ClinicalCase.text()
                      + QStringLiteral("  lab : ") + LabEntries::OneLine(p.LabRequest.rawText()),
                  BodyLeft, w, bodyTop, 8, bodyTop + step, false});

    double y = bodyTop;
    for (int line = 1; line <= DrugLines; ++line) {
        const int drugNo = p.DrugNo[line].value();
        if (drugNo <= 0)
            continue;
        y += step;
        const DrugRecord *drug = DrugAt(state.Drugs, drugNo);
        const QString name = drug ? drug->TradeName.text() : QString();
        const QString alternative = drug ? drug->Alternative.text() : QString();
        fitter.placeDrug({QStringLiteral("R \\  ") + name, BodyLeft, w, y, base, y + step, false},
                         {alternative + QStringLiteral("  أو  "), BodyLeft, w, y, AlternativeSize,
                          y + step, false},
                         {p.Dose[line].text(), BodyLeft, w, y, base, y + step, false});
    }
    return plan;
}
