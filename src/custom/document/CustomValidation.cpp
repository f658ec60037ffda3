#include "CustomWidgetDefinition.h"
#include "custom/values/CustomTokens.h"

namespace qv {

namespace {

using T = CustomElementType;
using Issue = CustomWidgetIssue;

bool blank(const std::optional<QString>& v) { return !v || v->isEmpty(); }

} // namespace

QList<CustomWidgetIssue> CustomElement::issues(int row, int index) const
{
    QList<Issue> out;
    const bool noValue = blank(path) && blank(text);
    const auto nameTest = [&] {
        const QString n = name.value_or(QString());
        if (!CustomSource::isValidName(n))
            out.append(Issue::badCounterName(n, row, index));
    };
    switch (type) {
    case T::gauge:
    case T::bar:
    case T::sparkline:
    case T::halfgauge:
    case T::steps:
        if (noValue)
            out.append(Issue::valueWithoutPath(row, index));
        if (min && max && !(*max > *min))
            out.append(Issue::badRange(row, index));
        break;
    case T::value:
        if (noValue)
            out.append(Issue::valueWithoutPath(row, index));
        break;
    case T::list:
    case T::bars:
    case T::curve:
    case T::heatmap:
        if (blank(path))
            out.append(Issue::valueWithoutPath(row, index));
        break;
    case T::donut:
    case T::rings:
        if ((!items || items->isEmpty()) && noValue)
            out.append(Issue::valueWithoutPath(row, index));
        break;
    case T::text:
    case T::image:
        if (blank(text))
            out.append(Issue::emptyElement(row, index));
        break;
    case T::icon:
        if (blank(symbol))
            out.append(Issue::emptyElement(row, index));
        break;
    case T::counter:
    case T::timer:
        nameTest();
        break;
    case T::checklist:
        nameTest();
        if (!items || items->isEmpty())
            out.append(Issue::emptyElement(row, index));
        break;
    case T::choice:
        nameTest();
        if (!items || items->size() < 2)
            out.append(Issue::emptyElement(row, index));
        break;
    case T::button:
        if (!action)
            out.append(Issue::buttonWithoutAction(row, index));
        break;
    default:
        break;
    }
    if (action)
        if (const auto problem = action->problem())
            out.append(Issue::badAction(*problem, row, index));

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
            out.append(Issue::unknownToken(token, row, index));
    return out;
}

QList<CustomWidgetIssue> CustomWidgetDefinition::issues() const
{
    QList<Issue> out;
    if (schema >= 7)
        out.append(Issue::unsupportedSchema(schema));
    if (name.trimmed().isEmpty())
        out.append(Issue::plain(Issue::Case::missingName));
    if (sizes.isEmpty())
        out.append(Issue::plain(Issue::Case::noSizes));
    const QList<CustomRow> flat = allRows();
    bool anyElement = false;
    for (const CustomRow& r : flat)
        anyElement = anyElement || !r.elements.isEmpty();
    if (!anyElement)
        out.append(Issue::plain(Issue::Case::noElements));
    bool tooDeep = false;
    for (const CustomRow& r : rows)
        tooDeep = tooDeep || r.depth() > CustomRow::maximumDepth;
    if (tooDeep || flat.size() > CustomRow::maximumRows)
        out.append(Issue::plain(Issue::Case::layoutTooLarge));
    if (source)
        out += source->issues();
    QStringList extraNames;
    if (extraSources && !extraSources->isEmpty()) {
        if (extraSources->size() > maximumExtraSources)
            out.append(Issue::plain(Issue::Case::tooManySources));
        QStringList seen;
        for (const CustomSource& s : *extraSources) {
            const QString n = s.name.value_or(QString());
            if (s.name)
                extraNames.append(n);
            if (!CustomSource::isValidName(n))
                out.append(Issue::badSourceName(n));
            else if (seen.contains(n))
                out.append(Issue::duplicateSource(n));
            else
                seen.append(n);
            out += s.issues();
        }
    }
    out += fileDataIssues();
    if (link) {
        const QString t = link->trimmed();
        if (!t.isEmpty() && CustomTokens::scan(t).isEmpty() && !isWebLink(t))
            out.append(Issue::badLink(t));
    }
    const QList<CustomSource> all = allSources();
    if (all.isEmpty()) {
        for (const CustomRow& r : flat) {
            bool reads = false;
            for (const CustomElement& e : r.elements)
                reads = reads || e.readsSourceData();
            if (reads) {
                out.append(Issue::plain(Issue::Case::dataWithoutSource));
                break;
            }
        }
    }
    const auto choices = choiceOptions();
    for (const CustomSource& s : all)
        for (const CustomTokens::Found& f : CustomTokens::scan(s.url))
            if (f.token.startsWith(QLatin1String("choice:")) && !choices.contains(f.token.mid(7)))
                out.append(Issue::unknownChoice(f.token.mid(7)));
    for (int r = 0; r < flat.size(); ++r) {
        const CustomRow& row = flat[r];
        if (row.showIf)
            for (const QString& token : CustomTokens::unknownTokens(row.showIf->value))
                out.append(Issue::unknownToken(token, r, 0));
        for (int i = 0; i < row.elements.size(); ++i) {
            const CustomElement& e = row.elements[i];
            out += e.issues(r, i);
            for (const QString& ref : e.namedSourceReferences())
                if (!extraNames.contains(ref) && ref != calendarSourceName())
                    out.append(Issue::unknownSource(ref, r, i));
        }
    }
    return out;
}

} // namespace qv
