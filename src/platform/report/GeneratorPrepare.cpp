// A band's elements at the current row: texts, memo lines, shifts, height.
#include "GeneratorImpl.h"
#include "DisplayFormat.h"

namespace novra::report {

// measuring: only the height is wanted; nothing is remembered.
std::vector<Prepared> ReportGenerator::Impl::prepare(Band &band, Level &L, double &height, bool measuring)
{
    // Gives one Prepared per visible element, in band order, and returns the band's height through
    // height.
    std::vector<Prepared> out;
    out.reserve(band.elements().size());
    bool shifts = false;
    for (const auto &up : band.elements()) {
        Element *e = up.get();
        if (!e->visible)
            continue;
        Prepared p;
        p.element = e;
        p.height = e->rect.height();
        switch (e->kind()) {
        case ElementKind::Label:
            // While measuring, texts and check states are left out; memos still wrap, because
            // their lines decide the height.
            if (!measuring)
                p.text = static_cast<Label *>(e)->caption;
            break;
        case ElementKind::DBText: {
            if (measuring)
                break;
            auto *t = static_cast<DBText *>(e);
            const Variant v = field(L, t, t->pipeline, t->dataField);
            p.text = t->blankWhenZero && isZero(v) ? QString() : formatValue(v, t->displayFormat);
            // A value counts as a figure when it has a display format or is numeric or a
            // date-time.
            p.figure = !t->displayFormat.isEmpty() || v.isNumeric() || v.kind() == novra::db::VariantKind::DateTime;
            // The last text is stored even when it repeats; lastText is cleared when a group opens
            // and when a page begins, so the value prints again there.
            if (t->suppressRepeated) {
                auto it = L.lastText.find(t);
                const bool repeat = it != L.lastText.end() && *it == p.text;
                L.lastText.insert(t, p.text);
                if (repeat)
                    p.text.clear();
            }
            break;
        }
        case ElementKind::DBCalc: {
            auto *c = static_cast<DBCalc *>(e);
            // The value is read even when measuring, and a calculation is always fitted as a
            // figure.
            const double v = c->value();
            if (!measuring)
                p.text = c->blankWhenZero && v == 0.0 ? QString() : formatNumber(v, c->displayFormat);
            p.figure = true;
            break;
        }
        case ElementKind::Memo: {
            auto *m = static_cast<Memo *>(e);
            const QString text = m->dataField.isEmpty() ? m->text : field(L, m, m->pipeline, m->dataField).toString();
            const QFontMetricsF &fm = metrics(fontOf(m));
            // Text is wrapped at the box width in font units, and the line height is converted
            // back to millimetres.
            p.lines = wrapText(text, fm, m->rect.width() * kUnitsPerMm);
            p.lineHeight = fm.lineSpacing() / kUnitsPerMm;
            if (m->stretch)
                p.height = std::max(p.height, p.lines.size() * p.lineHeight);
            break;
        }
        case ElementKind::CheckBox: {
            auto *c = static_cast<CheckBox *>(e);
            if (!measuring)
                p.checked = c->dataField.isEmpty() ? c->checked : field(L, c, c->pipeline, c->dataField).toBool();
            break;
        }
        default:
            break;
        }
        shifts = shifts || e->shiftRelativeTo;
        p.top = e->rect.top();
        out.push_back(std::move(p));
    }
    // Shifts: an element moves down by the growth of the one it follows;
    // following a sub-report defers it until the sub-report has run.
    QHash<const Element *, double> growth;
    // Growth is computed only when some element shifts.
    if (shifts)
        for (const Prepared &p : out)
            growth.insert(p.element, p.height - p.element->rect.height());
    for (Prepared &p : out) {
        if (!p.element->shiftRelativeTo)
            continue;
        double shift = 0;
        int guard = 0;
        // The chain's growths add up, capped at 64 links: if C follows B and B follows A, with A
        // growing 5 and B growing 3, C moves down 8.
        for (Element *rel = p.element->shiftRelativeTo; rel && guard < 64; rel = rel->shiftRelativeTo, ++guard) {
            // A target missing from growth is invisible or lies in another band, so it shifts
            // nothing further.
            if (!growth.contains(rel))
                break;                       // invisible or elsewhere: no shift
            // At a sub-report the walk stops and records the anchor; bandStep places the element
            // once that sub-report has run.
            if (rel->kind() == ElementKind::SubReport) {
                p.anchor = static_cast<SubReport *>(rel);
                break;
            }
            shift += growth.value(rel);
        }
        p.top = p.element->rect.top() + shift;
    }
    // A band without dynamic height keeps its design height, whatever its elements grew.
    if (!band.dynamicHeight) {
        height = band.heightMm;
        return out;
    }
    // designBottom covers every element, hidden ones included.
    double designBottom = 0;
    for (const auto &up : band.elements())
        designBottom = std::max(designBottom, up->rect.bottom());
    double used = 0;
    for (const Prepared &p : out) {
        if (p.anchor)
            continue;
        // A sub-report counts only with its top, since its rows add height when it runs; anchored
        // elements are placed later and are left out.
        used = std::max(used, p.element->kind() == ElementKind::SubReport ? p.top : p.top + p.height);
    }
    // The design space below the lowest element is kept: a 30 mm band whose elements reach 25 mm,
    // with a memo grown to end at 40 mm, becomes 45 mm.
    height = used + std::max(0.0, band.heightMm - designBottom);
    return out;
}

} // namespace novra::report
