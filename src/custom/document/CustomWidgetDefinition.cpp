/*
 * Answers questions about one stored widget: which sources, rows and elements it has, which
 * addresses its sources use, where file data could leave the computer and what its exported form
 * is. The flat lists from allSources, allRows and allElements are the base for several other
 * queries. For addresses, choiceOptions gathers the options and withPicks puts the picked one into
 * copies of the sources. Apart from updateRow, which edits a row in place, the members here leave
 * the definition unchanged.
 */
#include "CustomWidgetDefinition.h"

#include "services/network/WebAddress.h"

#include "CustomCoding.h"
#include "CustomFileSource.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <QRegularExpression>
#include <QUrl>

namespace qv {

const QString& CustomWidgetDefinition::kindPrefix()
{
    static const QString p = QStringLiteral("custom.");
    return p;
}

const QString& CustomWidgetDefinition::fileExtension()
{
    static const QString e = QStringLiteral("qvnidget");
    return e;
}

const QString& CustomWidgetDefinition::calendarSourceName()
{
    static const QString n = QStringLiteral("events");
    return n;
}

QString CustomWidgetDefinition::uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The pattern is tested first because QUuid::fromString also takes other spellings, such as one in
// braces, and reports failure as a null id. Lower-case digits pass too, so kind() built from the
// result can differ in case from the text read.
std::optional<QUuid> CustomWidgetDefinition::uuidFromText(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QString CustomWidgetDefinition::kind() const { return kindPrefix() + uuidText(id); }

bool CustomWidgetDefinition::isCustom(const QString& kind) { return kind.startsWith(kindPrefix()); }

// Undoes kind(): the prefix is cut off and the rest must be a UUID, so the prefix with some other
// ending gives none.
std::optional<QUuid> CustomWidgetDefinition::idFromKind(const QString& kind)
{
    if (!isCustom(kind))
        return std::nullopt;
    return uuidFromText(kind.mid(kindPrefix().size()));
}

QList<CustomSource> CustomWidgetDefinition::allSources() const
{
    QList<CustomSource> out;
    if (source)
        out.append(*source);
    if (extraSources)
        out += *extraSources;
    return out;
}

QList<CustomRow> CustomWidgetDefinition::allRows() const
{
    QList<CustomRow> out;
    for (const CustomRow& r : rows)
        out += r.allRows();
    return out;
}

QList<CustomElement> CustomWidgetDefinition::allElements() const
{
    QList<CustomElement> out;
    for (const CustomRow& r : allRows())
        out += r.elements;
    return out;
}

// When two choice elements share a name, the first in row order sets the options. Elements with an
// empty list are skipped, so each list in the result has a first entry, which withPicks takes
// without a check.
QHash<QString, QStringList> CustomWidgetDefinition::choiceOptions() const
{
    QHash<QString, QStringList> out;
    for (const CustomElement& e : allElements()) {
        if (e.type != CustomElementType::choice || !e.name || !e.items || e.items->isEmpty())
            continue;
        if (!out.contains(*e.name))
            out.insert(*e.name, *e.items);
    }
    return out;
}

QList<CustomSource> CustomWidgetDefinition::sources(const QHash<QString, QString>& choices) const
{
    return withPicks(allSources(), choiceOptions(), choices);
}

// Works on its own copy of the list and changes just the addresses. With options view = [day,
// week], a pick of "week" turns "{choice:view}" into "week"; a pick of "month", or no pick, turns
// it into "day". A placeholder whose name has no options stays as it is.
QList<CustomSource> CustomWidgetDefinition::withPicks(QList<CustomSource> all, const QHash<QString, QStringList>& options,
                                                      const QHash<QString, QString>& choices)
{
    if (options.isEmpty())
        return all;
    for (CustomSource& s : all) {
        if (!s.url.contains(QLatin1String("{choice:")))
            continue;
        for (auto it = options.cbegin(); it != options.cend(); ++it) {
            const QString picked = choices.contains(it.key()) && it.value().contains(choices.value(it.key()))
                ? choices.value(it.key())
                : it.value().first();
            // Qt keeps exactly RFC 3986's unreserved characters, the choice set.
            const QString encoded = QString::fromLatin1(picked.toUtf8().toPercentEncoding());
            // Encoded text holds no braces, so a pick can't form another placeholder, and the
            // unordered walk over the hash gives the same address in any order.
            s.url.replace(QStringLiteral("{choice:") + it.key() + QLatin1Char('}'), encoded);
        }
    }
    return all;
}

// An extra source named "events" takes the name over, so the answer is false before the elements
// are looked at.
bool CustomWidgetDefinition::readsCalendarList() const
{
    if (extraSources)
        for (const CustomSource& s : *extraSources)
            if (s.name == calendarSourceName())
                return false;
    for (const CustomElement& e : allElements()) {
        if (e.path && CustomPath::split(*e.path).source == calendarSourceName())
            return true;
        if (e.namedSourceReferences().contains(calendarSourceName()))
            return true;
    }
    return false;
}

// On a tie the size listed first stays, and an empty list counts as large.
WidgetSize CustomWidgetDefinition::largestSize() const
{
    if (sizes.isEmpty())
        return WidgetSize::large;
    WidgetSize best = sizes.first();
    for (WidgetSize s : sizes)
        if (cellCount(s) > cellCount(best))
            best = s;
    return best;
}

namespace {

// Numbers rows depth first, a parent before its children, which must match the order of allRows.
// The counter is shared by reference through the recursion: with rows A (holding A1 and A2) and B,
// index 2 is A2 and index 3 is B. It returns right after the change, so rows added by the change
// are not walked.
bool updateIn(QList<CustomRow>& rows, int& counter, int target, const std::function<void(CustomRow&)>& change)
{
    for (CustomRow& r : rows) {
        if (counter == target) {
            change(r);
            return true;
        }
        ++counter;
        if (r.rows && updateIn(*r.rows, counter, target, change))
            return true;
    }
    return false;
}

} // namespace

bool CustomWidgetDefinition::updateRow(int flatIndex, const std::function<void(CustomRow&)>& change)
{
    if (flatIndex < 0)
        return false;
    int counter = 0;
    return updateIn(rows, counter, flatIndex, change);
}

bool CustomWidgetDefinition::isWebLink(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QString CustomWidgetDefinition::fileJSON(bool includeSecrets) const
{
    CustomWidgetDefinition copy = *this;
    if (!includeSecrets) {
        if (copy.source)
            copy.source->headers.reset();
        if (copy.extraSources)
            for (CustomSource& s : *copy.extraSources)
                s.headers.reset();
    }
    try {
        const std::string text = CustomCoding::writeSorted(copy).dump(2);
        return QString::fromStdString(text);
    } catch (const nlohmann::json::exception&) {
        // dump throws on text that isn't valid UTF-8; the caller then gets an empty object instead
        // of an exception.
        return QStringLiteral("{}");
    }
}

QString CustomWidgetDefinition::exportFilename() const
{
    QString kept;
    // Walks whole code points, so a letter stored as a surrogate pair is tested and kept as one.
    // "CPU: 90%" becomes "CPU 90", and a name made of signs alone falls back to "widget".
    for (char32_t c : name.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-' || c == U'_')
            kept += QString::fromUcs4(&c, 1);
    }
    kept = kept.trimmed();
    if (kept.isEmpty())
        kept = QStringLiteral("widget");
    return kept + QLatin1Char('.') + fileExtension();
}

QSet<QString> CustomWidgetDefinition::fileSourceNames() const
{
    QSet<QString> out;
    if (source && source->file)
        out.insert(QString());
    if (extraSources)
        for (const CustomSource& s : *extraSources)
            if (s.file)
                out.insert(s.name.value_or(QString()));
    return out;
}

QSet<QString> CustomWidgetDefinition::homeSourceNames() const
{
    QSet<QString> out = fileSourceNames();
    const auto add = [&out](const CustomSource& s, const QString& name) {
        if (s.file)
            return;
        // An address that resolves to no host is not asked: its place is home too, to be safe.
        const auto reach = CustomSource::reachOf(s.url);
        if (!reach || *reach != WebAddress::Reach::internet)
            out.insert(name);
    };
    if (source)
        add(*source, QString());
    if (extraSources)
        for (const CustomSource& s : *extraSources)
            add(s, s.name.value_or(QString()));
    return out;
}

// Looks at the places that can carry a value off the computer: addresses and headers of web
// sources, the widget's link, action targets and web images. Without a file source the list is
// empty. A source yields at most one issue, since the search stops at its first hit.
QList<CustomWidgetIssue> CustomWidgetDefinition::fileDataIssues() const
{
    const QSet<QString> files = fileSourceNames();
    if (files.isEmpty())
        return {};
    QList<CustomWidgetIssue> out;
    for (const CustomSource& s : allSources()) {
        if (s.file)
            continue;
        // Headers travel with the request like the address does.
        bool leaks = CustomFileSource::reads(s.url, files);
        if (!leaks && s.headers)
            for (auto it = s.headers->cbegin(); it != s.headers->cend() && !leaks; ++it)
                leaks = CustomFileSource::reads(it.key(), files) || CustomFileSource::reads(it.value(), files);
        if (!leaks)
            continue;
        out.append(CustomWidgetIssue::fileDataLeaves(
            s.name ? L(QStringLiteral("custom.issue.fileLeaves.source"), QStringLiteral("The address of the source “%@”"),
                       *s.name)
                   : L(QStringLiteral("custom.issue.fileLeaves.web"), QStringLiteral("The web address"))));
    }
    if (CustomFileSource::reads(link, files))
        out.append(CustomWidgetIssue::fileDataLeaves(
            L(QStringLiteral("custom.issue.fileLeaves.link"), QStringLiteral("The widget’s link"))));
    const QList<CustomRow> flat = allRows();
    for (int r = 0; r < flat.size(); ++r) {
        const QList<CustomElement>& elements = flat[r].elements;
        for (int i = 0; i < elements.size(); ++i) {
            const CustomElement& e = elements[i];
            bool leaks = e.action && e.action->target && CustomFileSource::reads(e.action->target, files);
            if (!leaks && e.type == CustomElementType::image && e.text) {
                const QString t = e.text->trimmed().toLower();
                const bool web = t.contains(QLatin1String("://")) || t.startsWith(QLatin1String("www."))
                    || t.startsWith(QLatin1String("//"));
                leaks = web && CustomFileSource::reads(e.text, files);
            }
            // The place goes into the text with one-based numbers, because this kind of issue
            // leaves the row and index fields unset.
            if (leaks)
                out.append(CustomWidgetIssue::fileDataLeaves(L(QStringLiteral("custom.issue.fileLeaves.element"),
                                                               QStringLiteral("Row %1$d, element %2$d"), r + 1, i + 1)));
        }
    }
    return out;
}

bool CustomWidgetDefinition::isRenderable() const
{
    for (const CustomWidgetIssue& i : issues())
        if (i.isBlocking())
            return false;
    return true;
}

} // namespace qv
