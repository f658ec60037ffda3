/*
 * Judges a widget definition by arithmetic alone, without drawing it. For each size the rows are
 * run through a recursive estimate of height, text overflow and line count, and the totals are
 * held against the space that size offers. Clipped, empty and crowded are reported with the sizes
 * they concern; contrast, plain text, small numbers and walls of text are judged once for the
 * whole definition. The result is sorted into a fixed reporting order, and weight and text turn a
 * finding into a number and a sentence. The limits are tuned to the estimate's rough units, so
 * changing one side shifts what is reported.
 */
#include "CustomAIDesigner.h"
#include "CustomDesignRows.h"

#include "custom/document/CustomColors.h"
#include "custom/values/CustomTokens.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv::CustomAIDesigner {

namespace {

using ET = CustomElementType;

// factor scales text and visuals to the size of the widget. crowdedLines is the first line count
// that is reported as crowded, not the last one allowed.
struct SizeMeasure {
    double factor;
    int crowdedLines;
};

SizeMeasure measure(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {0.74, 5};
    case WidgetSize::tall: return {0.82, 9};
    case WidgetSize::wide: return {0.86, 5};
    case WidgetSize::large: return {1.0, 9};
    case WidgetSize::banner: return {0.92, 5};
    case WidgetSize::wideTall: return {1.1, 9};
    case WidgetSize::huge: return {1.2, 12};
    case WidgetSize::panorama: return {1.14, 9};
    case WidgetSize::grand: return {1.28, 12};
    case WidgetSize::extraLarge: return {1.28, 12};
    }
    // Reached only by a value outside the listed cases; it then counts like large.
    return {1.0, 9};
}

// The critic measures extraLarge as 4 × 3, the largest span it knows.
int criticColumns(WidgetSize size) { return size == WidgetSize::extraLarge ? 4 : columns(size); }
int criticRows(WidgetSize size) { return size == WidgetSize::extraLarge ? 3 : rows(size); }

// Relative text height before the size factor. A missing style counts as body.
double styleFactor(const std::optional<CustomTextStyle>& style)
{
    if (!style)
        return 12.5;
    switch (*style) {
    case CustomTextStyle::display: return 32;
    case CustomTextStyle::title: return 20;
    case CustomTextStyle::headline: return 15;
    case CustomTextStyle::body: return 12.5;
    case CustomTextStyle::caption: return 10.5;
    case CustomTextStyle::micro: return 9;
    }
    return 12.5;
}

// A missing list and an empty one both mean that the row appears at every size.
bool shownAt(const CustomRow& row, WidgetSize size)
{
    return !row.showIn || row.showIn->isEmpty() || row.showIn->contains(size);
}

// The percentage of a width such as "42%"; finite numbers only.
std::optional<double> percentage(const std::optional<QString>& width)
{
    if (!width || !width->endsWith(u'%'))
        return std::nullopt;
    bool ok = false;
    // "42%" gives 42, while "fit" has no percent sign and gives nothing. The number parser also
    // accepts words such as "inf", so the finite test keeps those from spreading through all later
    // widths.
    const double p = QStringView(*width).chopped(1).toDouble(&ok);
    if (!ok || !std::isfinite(p))
        return std::nullopt;
    return p;
}

double visualHeight(WidgetSize size) { return 40 * measure(size).factor; }

// Returns height, lines, fill and overflow for a row and everything in it. Containers divide their
// inner width among their children and combine the results; rows of elements are measured
// directly. Overflow is the wanted text width divided by the width there is, so 1 means an exact
// fit.
Estimate estimateAt(const CustomRow& row, WidgetSize size, double width, int level)
{
    // Padding counts on both sides, so 8 takes away 16, from the width here and from the height at
    // the end. A styled row without padding of its own is assumed to lose 12.
    double inset = 0;
    if (row.padding)
        inset = 2 * *row.padding;
    else if (row.style)
        inset = 12;
    // The floor of 10 keeps the width positive in deep nesting, since overflow is divided by it.
    const double inner = std::max(width - inset, 10.0);
    Estimate e;
    double content = 0;
    if (row.isContainer()) {
        QList<const CustomRow*> children;
        // Rows beyond the designer's depth limit are not looked at.
        if (level < maximumDepth)
            for (const CustomRow& r : *row.rows)
                if (shownAt(r, size))
                    children.append(&r);
        const qsizetype n = children.size();
        const double gap = row.spacing.value_or(6);
        const CustomLayoutKind layout = row.layout.value_or(CustomLayoutKind::column);
        QList<Estimate> kids;
        if (layout == CustomLayoutKind::row) {
            for (const CustomRow* c : children) {
                const auto p = percentage(c->width);
                // Children without a percentage get an equal share after the gaps: 300 wide with
                // three children and a gap of 6 gives (300 - 12) / 3 = 96. The division is safe
                // because the loop runs only when there is a child.
                const double w = p ? inner * *p / 100 : (inner - gap * double(n - 1)) / double(n);
                kids.append(estimateAt(*c, size, w, level + 1));
            }
        } else if (layout == CustomLayoutKind::grid) {
            // Clamped to 1 to 6 before the cast, so the division by cols cannot hit zero and a
            // huge value cannot wrap around. The same expression is repeated for the height below
            // and must stay equal to this one.
            const int cols = int(std::clamp<qint64>(row.columns.value_or(2), 1, 6));
            for (const CustomRow* c : children)
                kids.append(estimateAt(*c, size, (inner - gap * (cols - 1)) / cols, level + 1));
        } else {
            for (const CustomRow* c : children)
                kids.append(estimateAt(*c, size, inner, level + 1));
        }
        double tallest = 0, sum = 0;
        int most = 0, lines = 0;
        bool fills = false;
        for (const Estimate& k : kids) {
            tallest = std::max(tallest, k.height);
            sum += k.height;
            most = std::max(most, k.lines);
            lines += k.lines;
            fills = fills || k.fills;
            // The worst overflow is passed up unchanged, so one cramped row deep inside still
            // marks the whole tree.
            e.overflow = std::max(e.overflow, k.overflow);
        }
        switch (layout) {
        case CustomLayoutKind::row:
            content = tallest;
            e.lines = most;
            e.fills = fills;
            break;
        case CustomLayoutKind::column:
            content = sum + (n > 0 ? gap * double(n - 1) : 0);
            e.lines = lines;
            // A styled column counts as filling even if its content is short, because its
            // background covers the area.
            e.fills = fills || row.style.has_value();
            break;
        case CustomLayoutKind::stack:
        case CustomLayoutKind::free:
            content = tallest;
            e.lines = most;
            e.fills = true;
            break;
        case CustomLayoutKind::grid: {
            const int cols = int(std::clamp<qint64>(row.columns.value_or(2), 1, 6));
            // Rounds up to whole grid rows, each as tall as the tallest cell: five children in two
            // columns give 3 rows and 2 gaps. Without children g is 0, which the next line catches
            // so that no negative gap is added.
            const qsizetype g = (n + cols - 1) / cols;
            content = g > 0 ? tallest * double(g) + gap * double(g - 1) : 0;
            e.lines = most * int(g);
            e.fills = true;
            break;
        }
        }
    } else {
        const double f = measure(size).factor;
        double demand = 0;
        for (const CustomElement& el : row.elements) {
            const double s = styleFactor(el.style);
            const double k = el.scale.value_or(1);
            double h = 0;
            switch (el.type) {
            case ET::text:
            case ET::value: {
                // Height and width treat maxLines differently. The height may count up to three
                // lines, while m divides the text width and is therefore kept at 1 or above to
                // rule out division by zero.
                const double lines = el.maxLines ? double(std::min<qint64>(*el.maxLines, 3)) : 1;
                const double m = el.maxLines ? double(std::clamp<qint64>(*el.maxLines, 1, 3)) : 1;
                h = k * s * f * 1.3 * lines;
                // Takes 0.56 of the text height as the average width of a character. Twenty
                // characters in title style at wide want 20 * 0.86 * 20 * 0.56, about 193; in a
                // row 96 wide that is an overflow near 2, and maxLines of 2 would halve it.
                demand += k * s * f * shownLength(el) * 0.56 / m;
                break;
            }
            case ET::icon:
                h = k * s * f * 1.2;
                demand += 18;
                break;
            case ET::divider: h = 4; break;
            case ET::spacer: h = 0; break;
            case ET::list: h = s * f * 1.4 * double(el.limit.value_or(4)); break;
            default: h = visualHeight(size); break;
            }
            content = std::max(content, h);
            // A row of elements counts as one line however many it holds; a row of nothing but
            // spacers counts as none.
            if (el.type != ET::spacer)
                e.lines = 1;
            if (stretching().contains(el.type))
                e.fills = true;
        }
        e.overflow = demand / inner;
    }
    e.height = inset + content;
    return e;
}

// Every row and element down to the depth limit.
template <typename Visit>
void eachRow(const CustomWidgetDefinition& d, Visit visit)
{
    detail::walkRows(d.rows, [&](const CustomRow& row, int level) {
        if (level > maximumDepth)
            return false;
        visit(row);
        return true;
    });
}

// Walks the full list of sizes rather than the input, which removes duplicates and puts the result
// in one fixed order at the same time.
QList<WidgetSize> unique(const QList<WidgetSize>& sizes)
{
    QList<WidgetSize> out;
    for (WidgetSize s : WidgetSizes::allCases())
        if (sizes.contains(s))
            out.append(s);
    return out;
}

// Place in the report, which differs from the order in allFindings: contrast and onlyText come
// ahead of crowded.
int reportPlace(Finding f)
{
    switch (f) {
    case Finding::clipped: return 1;
    case Finding::emptySpace: return 2;
    case Finding::contrast: return 3;
    case Finding::onlyText: return 4;
    case Finding::crowded: return 5;
    case Finding::smallText: return 6;
    case Finding::wallOfText: return 7;
    }
    return 8;
}

} // namespace

const QList<Finding>& allFindings()
{
    static const QList<Finding> l{Finding::clipped,  Finding::emptySpace, Finding::crowded,   Finding::contrast,
                                  Finding::onlyText, Finding::smallText,  Finding::wallOfText};
    return l;
}

// How much one finding counts. All seven together come to 105, which a caller subtracting them
// from 100 has to allow for.
int weight(Finding finding)
{
    switch (finding) {
    case Finding::clipped: return 16;
    case Finding::emptySpace: return 18;
    case Finding::crowded: return 12;
    case Finding::contrast: return 15;
    case Finding::onlyText: return 22;
    case Finding::smallText: return 12;
    case Finding::wallOfText: return 10;
    }
    return 0;
}

QString sizeName(WidgetSize size) { return spanHint(size); }

// The first three findings name the sizes they concern and go on to the substitution below. The
// others return at once and ignore the sizes argument.
QString text(Finding finding, const QList<WidgetSize>& sizes)
{
    QString sentence;
    switch (finding) {
    case Finding::clipped:
        sentence = L(QStringLiteral("custom.design.finding.clipped"), QStringLiteral("Text may be cut off in %@"));
        break;
    case Finding::emptySpace:
        sentence = L(QStringLiteral("custom.design.finding.empty"), QStringLiteral("Lots of empty space in %@"));
        break;
    case Finding::crowded:
        sentence = L(QStringLiteral("custom.design.finding.crowded"), QStringLiteral("Too many rows for %@"));
        break;
    case Finding::contrast:
        return L(QStringLiteral("custom.design.finding.contrast"),
                 QStringLiteral("Some writing is hard to read on its background"));
    case Finding::onlyText:
        return L(QStringLiteral("custom.design.finding.onlyText"),
                 QStringLiteral("Only rows of text, no cards or pictures"));
    case Finding::smallText:
        return L(QStringLiteral("custom.design.finding.smallText"), QStringLiteral("The numbers are small"));
    case Finding::wallOfText:
        return L(QStringLiteral("custom.design.finding.wall"), QStringLiteral("A lot of text in one place"));
    }
    QStringList names;
    for (WidgetSize s : sizes)
        names.append(sizeName(s));
    const QString joined = names.join(QStringLiteral(", "));
    // Literal substitution: a translation's other "%" never reaches a formatter.
    sentence.replace(QStringLiteral("%1$@"), joined);
    // A translation may use the numbered or the plain placeholder, so both are replaced.
    sentence.replace(QStringLiteral("%@"), joined);
    return sentence;
}

// Element types that take up the space they are given. One of them in a visible row is enough to
// keep a size from being reported as empty.
const QSet<CustomElementType>& stretching()
{
    static const QSet<CustomElementType> s{ET::list,     ET::curve,   ET::bars,    ET::sparkline, ET::heatmap,
                                           ET::counter,  ET::gauge,   ET::halfgauge, ET::donut,   ET::rings,
                                           ET::clock,    ET::calendar, ET::timer,  ET::checklist, ET::image};
    return s;
}

// Cells of 96 with gaps of 12 between them, less 20 for the edges: four columns give 384 + 36 - 20
// = 400.
double availableWidth(WidgetSize size)
{
    const int c = criticColumns(size);
    return c * 96.0 + (c - 1) * 12.0 - 20;
}

double availableHeight(WidgetSize size)
{
    const int r = criticRows(size);
    return r * 96.0 + (r - 1) * 12.0 - 20;
}

// Estimates how many characters will be seen once tokens have been filled in. A value counts as 5
// plus its prefix and suffix, and types without text count as 0.
int shownLength(const CustomElement& element)
{
    if (element.type == ET::value)
        return 5 + int(Graphemes::count(element.prefix.value_or(QString()))
                       + Graphemes::count(element.suffix.value_or(QString())));
    if (element.type != ET::text)
        return 0;
    const QString text = element.text.value_or(QString());
    qsizetype length = Graphemes::count(text);
    for (const CustomTokens::Found& f : CustomTokens::scan(text)) {
        const QString base = CustomTokens::split(f.token).base.toLower();
        static const char* const longWords[] = {"title", "quote", "summary", "name", "condition", "phase"};
        bool longToken = false;
        for (const char* w : longWords)
            longToken = longToken || base.contains(QLatin1String(w));
        // Swaps the written token, with its two braces, for a typical result of 6 or 18
        // characters. "Hi {count:water}" has 16 characters, of which 13 are the token, so it
        // counts as 16 - 13 + 6 = 9.
        length += (longToken ? 18 : 6) - (Graphemes::count(f.token) + 2);
    }
    return int(std::max<qsizetype>(length, 1));
}

Estimate estimate(const CustomRow& row, WidgetSize size, double width) { return estimateAt(row, size, width, 1); }

// Runs the checks for each size first, then those on the definition as a whole. A definition that
// names no sizes is judged at wide.
Findings findings(const CustomWidgetDefinition& definition)
{
    const QList<WidgetSize> sizes = definition.sizes.isEmpty() ? QList<WidgetSize>{WidgetSize::wide} : definition.sizes;
    QList<WidgetSize> clipped, empty, crowded;
    for (WidgetSize size : sizes) {
        double total = 0, worst = 0;
        int lines = 0, shown = 0;
        bool fills = false, nested = false;
        for (const CustomRow& row : definition.rows) {
            if (!shownAt(row, size))
                continue;
            const Estimate e = estimate(row, size, availableWidth(size));
            total += e.height;
            lines += e.lines;
            worst = std::max(worst, e.overflow);
            fills = fills || e.fills;
            nested = nested || row.isContainer();
            ++shown;
        }
        // Adds the gaps between the top rows, using the same 6 that containers assume when they
        // have no spacing.
        if (shown > 1)
            total += 6.0 * (shown - 1);
        const double height = availableHeight(size);
        // The allowance is wide because the estimate is rough: with a height of 184, clipping is
        // reported only when the rows add up to more than about 423.
        if (worst > 2.3 || total > 2.3 * height)
            clipped.append(size);
        // Nested layouts get a larger factor and so are called empty later: at a height of 184 the
        // limit is about 51 instead of 61. A size at which no row is shown has a total of 0 and is
        // reported as empty.
        if (!fills && total * (nested ? 1.8 : 1.5) < 0.5 * height)
            empty.append(size);
        if (lines >= measure(size).crowdedLines)
            crowded.append(size);
    }

    Findings out;
    if (!(clipped = unique(clipped)).isEmpty())
        out.append({Finding::clipped, clipped});
    if (!(empty = unique(empty)).isEmpty())
        out.append({Finding::emptySpace, empty});
    if (!(crowded = unique(crowded)).isEmpty())
        out.append({Finding::crowded, crowded});

    // Collects pointers into the definition, not copies, so they hold only as long as the
    // definition stays unchanged. Rows of every size are included, as showIn is not looked at
    // here.
    QList<const CustomRow*> rows;
    QList<const CustomElement*> elements;
    eachRow(definition, [&](const CustomRow& row) {
        rows.append(&row);
        for (const CustomElement& e : row.elements)
            elements.append(&e);
    });

    if (definition.background) {
        QList<RGB> colours;
        for (const QString& b : *definition.background)
            if (const auto h = CustomColors::hex(b))
                if (const auto c = rgb(*h))
                    colours.append(*c);
        // Several background colours are averaged into one reference. Entries that cannot be read
        // as a colour were skipped above, and if none remains the check is dropped, which also
        // avoids dividing by zero.
        if (!colours.isEmpty()) {
            RGB mean;
            for (const RGB& c : colours) {
                mean.red += c.red;
                mean.green += c.green;
                mean.blue += c.blue;
            }
            const double n = double(colours.size());
            const QString reference = hex(mean.red / n, mean.green / n, mean.blue / n);
            for (const CustomElement* e : elements) {
                if ((e->type != ET::text && e->type != ET::value) || !e->color)
                    continue;
                const auto h = CustomColors::hex(*e->color);
                if (!h)
                    continue;
                const auto ratio = contrast(*h, reference);
                if (ratio && *ratio < 2.6) {
                    // The finding names no size or element, so the first hit is enough and the
                    // search stops.
                    out.append({Finding::contrast, {}});
                    break;
                }
            }
        }
    }

    // Any background, row style or card counts as a design element. Without one, and with nothing
    // but text, values, icons, dividers and spacers, the widget is plain; this also holds for a
    // definition without rows.
    bool boxed = definition.background.has_value();
    for (const CustomRow* r : rows)
        boxed = boxed || r->style || r->card.value_or(false);
    bool plain = true;
    for (const CustomElement* e : elements)
        if (e->type != ET::text && e->type != ET::value && e->type != ET::icon && e->type != ET::divider
            && e->type != ET::spacer)
            plain = false;
    if (!boxed && plain)
        out.append({Finding::onlyText, {}});

    int numbers = 0;
    bool allSmall = true;
    for (const CustomElement* e : elements) {
        if ((e->type != ET::text && e->type != ET::value) || !carriesData(*e) || nature(*e) == Nature::words
            || e->color == QStringLiteral("secondary"))
            continue;
        ++numbers;
        const bool smallStyle = !e->style || *e->style == CustomTextStyle::body || *e->style == CustomTextStyle::caption
            || *e->style == CustomTextStyle::micro;
        // A scale above 1 lifts even a small style out of the small group, and one such number
        // clears the whole widget.
        if (!smallStyle || (e->scale && !(*e->scale <= 1)))
            allSmall = false;
    }
    // allSmall starts out true, so the count is needed to keep widgets without any numbers from
    // being reported.
    if (numbers > 0 && allSmall)
        out.append({Finding::smallText, {}});

    qint64 textLength = 0;
    bool crowdedRow = false;
    for (const CustomRow* r : rows) {
        int texts = 0;
        for (const CustomElement& e : r->elements)
            if (e.type == ET::text) {
                ++texts;
                textLength += shownLength(e);
            }
        // Six texts in a single row are enough, however short they are; otherwise the total over
        // all rows has to pass 260 characters.
        crowdedRow = crowdedRow || texts > 5;
    }
    if (textLength > 260 || crowdedRow)
        out.append({Finding::wallOfText, {}});

    // Findings were added in the order they were checked, with crowded before contrast; sorting by
    // place puts contrast, at 3, ahead of crowded, at 5.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return reportPlace(a.first) < reportPlace(b.first); });
    return out;
}

} // namespace qv::CustomAIDesigner
