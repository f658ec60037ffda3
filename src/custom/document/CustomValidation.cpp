/*
 * Collects what is wrong with a widget definition as a list of issues, without stopping at the
 * first and without changing anything. The definition checks itself and its sources first, then
 * walks its rows and asks each element for its own issues. Row numbers in the issues count through
 * the flattened list from allRows, not through the top-level rows, so whoever shows them has to
 * count the same way.
 */
#include "CustomWidgetDefinition.h"
#include "custom/values/CustomTokens.h"

namespace qv {

namespace {

using CheckKind = CustomElementType;
using CheckIssue = CustomWidgetIssue;

// Only absent or empty counts as blank; a text of spaces does not.
bool isBlankText(const std::optional<QString>& v) { return !v || v->isEmpty(); }

} // namespace

QList<CustomWidgetIssue> CustomElement::issues(int row, int index) const
{
    QList<CheckIssue> out;
    const bool noValue = isBlankText(path) && isBlankText(text);
    // An absent name is tested as an empty one and therefore fails, so the types that call this
    // must have a name.
    const auto nameTest = [&] {
        const QString n = name.value_or(QString());
        if (!CustomSource::isValidName(n))
            out.append(CheckIssue::badCounterName(n, row, index));
    };
    switch (type) {
    case CheckKind::gauge:
    case CheckKind::bar:
    case CheckKind::sparkline:
    case CheckKind::halfgauge:
    case CheckKind::steps:
        if (noValue)
            out.append(CheckIssue::valueWithoutPath(row, index));
        // Tested only when both ends are given. Equal ends are refused as well: 5 to 5 leaves no
        // range.
        if (min && max && !(*max > *min))
            out.append(CheckIssue::badRange(row, index));
        break;
    case CheckKind::value:
        if (noValue)
            out.append(CheckIssue::valueWithoutPath(row, index));
        break;
    case CheckKind::list:
    case CheckKind::bars:
    case CheckKind::curve:
    case CheckKind::heatmap:
        // These types need a path; unlike the ones above, a text can't stand in for it.
        if (isBlankText(path))
            out.append(CheckIssue::valueWithoutPath(row, index));
        break;
    case CheckKind::donut:
    case CheckKind::rings:
        // Either filled items or a path or text will do.
        if ((!items || items->isEmpty()) && noValue)
            out.append(CheckIssue::valueWithoutPath(row, index));
        break;
    case CheckKind::text:
    case CheckKind::image:
        if (isBlankText(text))
            out.append(CheckIssue::emptyElement(row, index));
        break;
    case CheckKind::icon:
        if (isBlankText(symbol))
            out.append(CheckIssue::emptyElement(row, index));
        break;
    case CheckKind::counter:
    case CheckKind::timer:
        nameTest();
        break;
    case CheckKind::checklist:
        nameTest();
        if (!items || items->isEmpty())
            out.append(CheckIssue::emptyElement(row, index));
        break;
    case CheckKind::choice:
        nameTest();
        // A choice needs at least two options, where a checklist gets by with one item.
        if (!items || items->size() < 2)
            out.append(CheckIssue::emptyElement(row, index));
        break;
    case CheckKind::button:
        if (!action)
            out.append(CheckIssue::buttonWithoutAction(row, index));
        break;
    // Other types have no demands of their own but still go through the action and token checks
    // below.
    default:
        break;
    }
    if (action)
        if (const auto problem = action->problem())
            out.append(CheckIssue::badAction(*problem, row, index));

    // The order in which texts are added here is the order in which their unknown tokens are
    // reported.
    QStringList checked;
    if (action && action->target)
        checked.append(*action->target);
    if (showIf)
        checked.append(showIf->value);
    if (symbol)
        checked.append(*symbol);
    if (filter)
        checked.append(filter->value);
    if (columns)
        checked += *columns;
    if (text)
        checked.append(*text);
    for (const QString& t : checked)
        for (const QString& token : CustomTokens::unknownTokens(t))
            out.append(CheckIssue::unknownToken(token, row, index));
    return out;
}

QList<CustomWidgetIssue> CustomWidgetDefinition::issues() const
{
    QList<CheckIssue> out;
    // 6 is the highest level that requiredSchema gives; this limit has to move along with it.
    if (schema >= 7)
        out.append(CheckIssue::unsupportedSchema(schema));
    if (name.trimmed().isEmpty())
        out.append(CheckIssue::plain(CheckIssue::Case::missingName));
    if (sizes.isEmpty())
        out.append(CheckIssue::plain(CheckIssue::Case::noSizes));
    const QList<CustomRow> flat = allRows();
    bool anyElement = false;
    for (const CustomRow& r : flat)
        anyElement = anyElement || !r.elements.isEmpty();
    if (!anyElement)
        out.append(CheckIssue::plain(CheckIssue::Case::noElements));
    bool tooDeep = false;
    // Depth is measured from the top-level rows, while the limit on their number counts the nested
    // ones too. Breaking both still gives a single issue.
    for (const CustomRow& r : rows)
        tooDeep = tooDeep || r.depth() > CustomRow::maximumDepth;
    if (tooDeep || flat.size() > CustomRow::maximumRows)
        out.append(CheckIssue::plain(CheckIssue::Case::layoutTooLarge));
    if (source)
        out += source->issues();
    QStringList extraNames;
    if (extraSources && !extraSources->isEmpty()) {
        if (extraSources->size() > maximumExtraSources)
            out.append(CheckIssue::plain(CheckIssue::Case::tooManySources));
        QStringList seen;
        for (const CustomSource& s : *extraSources) {
            const QString n = s.name.value_or(QString());
            // Invalid and duplicate names are kept here as well, so an element that refers to one
            // isn't reported a second time as naming an unknown source.
            if (s.name)
                extraNames.append(n);
            // Only valid names enter the seen list. With "web" given twice, the first is accepted
            // and the second reported.
            if (!CustomSource::isValidName(n))
                out.append(CheckIssue::badSourceName(n));
            else if (seen.contains(n))
                out.append(CheckIssue::duplicateSource(n));
            else
                seen.append(n);
            out += s.issues();
        }
    }
    out += fileDataIssues();
    if (link) {
        const QString t = link->trimmed();
        // A link with tokens is not judged, because its final form depends on their values. A
        // blank link counts as none.
        if (!t.isEmpty() && CustomTokens::scan(t).isEmpty() && !isWebLink(t))
            out.append(CheckIssue::badLink(t));
    }
    const QList<CustomSource> all = allSources();
    if (all.isEmpty()) {
        for (const CustomRow& r : flat) {
            bool reads = false;
            for (const CustomElement& e : r.elements)
                reads = reads || e.readsSourceData();
            if (reads) {
                out.append(CheckIssue::plain(CheckIssue::Case::dataWithoutSource));
                // One report is enough for the whole definition, however many rows read data.
                break;
            }
        }
    }
    // Gathered once for all sources. "choice:" has seven characters, so mid(7) turns "choice:city"
    // into "city", which must be among the options.
    const auto choices = choiceOptions();
    for (const CustomSource& s : all)
        for (const CustomTokens::Found& f : CustomTokens::scan(s.url))
            if (f.token.startsWith(QLatin1String("choice:")) && !choices.contains(f.token.mid(7)))
                out.append(CheckIssue::unknownChoice(f.token.mid(7)));
    for (int r = 0; r < flat.size(); ++r) {
        const CustomRow& row = flat[r];
        // A row's condition belongs to no element, so its issues carry the element index 0.
        if (row.showIf)
            for (const QString& token : CustomTokens::unknownTokens(row.showIf->value))
                out.append(CheckIssue::unknownToken(token, r, 0));
        for (int i = 0; i < row.elements.size(); ++i) {
            const CustomElement& e = row.elements[i];
            out += e.issues(r, i);
            // The calendar's name is accepted although it need not be among the extra sources.
            for (const QString& ref : e.namedSourceReferences())
                if (!extraNames.contains(ref) && ref != calendarSourceName())
                    out.append(CheckIssue::unknownSource(ref, r, i));
        }
    }
    return out;
}

} // namespace qv
