/*
 * Works out from a widget's definition what its texts read and what its elements show, so that a
 * tick need not scan it again. readTemplates gathers the texts, groupsOf and readsSystemValues
 * look through their tokens, and makeFacts joins the results with a pass over the elements into
 * one constant Facts. facts and drawnFacts hand that out through kept, a process-wide table behind
 * a mutex, which has facts made anew once sameReads finds the definition changed. appGroups and
 * needsSystemValues go past the table and scan at every call.
 */
#include "CustomWidgetReads.h"

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/stores/CustomTimers.h"
#include "custom/values/CustomTokens.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace qv::CustomWidgetReads {

// The texts go out unresolved, row by row, then the link and the alerts; absent ones are skipped
// and repeats stay. An element's path is not among them, so makeFacts has to look at paths on its
// own.
QStringList readTemplates(const CustomWidgetDefinition& d)
{
    QStringList out;
    auto put = [&out](const std::optional<QString>& text) {
        if (text)
            out.append(*text);
    };
    for (const CustomRow& row : d.allRows()) {
        if (row.showIf)
            out.append(row.showIf->value);
        for (const CustomElement& e : row.elements) {
            put(e.text);
            put(e.symbol);
            if (e.action)
                put(e.action->target);
            if (e.showIf)
                out.append(e.showIf->value);
            if (e.filter)
                out.append(e.filter->value);
            if (e.items)
                out.append(*e.items);
            if (e.columns)
                out.append(*e.columns);
        }
    }
    put(d.link);
    if (d.alerts)
        for (const CustomAlert& a : *d.alerts) {
            out.append(a.value);
            put(a.message);
        }
    return out;
}

namespace {

QSet<QString> groupsOf(const QStringList& templates, const QList<CustomElement>& elements)
{
    QSet<QString> groups;
    for (const QString& text : templates)
        groups.unite(CustomTokens::appGroups(text));
    // These three types bring in the count group by type alone, even when no text holds a token of
    // that group.
    for (const CustomElement& e : elements)
        if (e.type == CustomElementType::counter || e.type == CustomElementType::checklist ||
            e.type == CustomElementType::steps)
            groups.insert(QStringLiteral("count"));
    return groups;
}

bool readsSystemValues(const QStringList& templates)
{
    static const QStringList bases = {QStringLiteral("battery"), QStringLiteral("cpu"), QStringLiteral("ram"),
                                      QStringLiteral("disk"), QStringLiteral("gpu")};
    for (const QString& text : templates)
        for (const QString& leaf : CustomTokens::leaves(text)) {
            const QString base = CustomTokens::split(leaf).base;
            // The whole first part must match: "cpu" and "cpu.load" count as cpu, "cpuload" does
            // not. The size test comes before at(), which would otherwise read past the end for a
            // bare "cpu".
            for (const QString& b : bases)
                if (base == b || (base.startsWith(b) && base.size() > b.size() && base.at(b.size()) == QLatin1Char('.')))
                    return true;
        }
    return false;
}

std::shared_ptr<const Facts> makeFacts(const CustomWidgetDefinition& d)
{
    auto f = std::make_shared<Facts>();
    f->sources = d.allSources();
    f->templates = readTemplates(d);
    const QList<CustomRow> rows = d.allRows();
    QList<CustomElement> elements;
    for (const CustomRow& r : rows)
        elements += r.elements;
    f->groups = groupsOf(f->templates, elements);
    f->systemValues = readsSystemValues(f->templates);
    const auto namesUptime = [](const QString& t) { return t.contains(QLatin1String("uptime"), Qt::CaseInsensitive); };
    f->readsUptime = std::any_of(f->templates.cbegin(), f->templates.cend(), namesUptime)
        || std::any_of(elements.cbegin(), elements.cend(), [&](const CustomElement& e) { return e.path && namesUptime(*e.path); });
    f->fileSourceNames = d.fileSourceNames();
    f->readsCalendarList = d.readsCalendarList();
    f->choiceOptions = d.choiceOptions();
    f->hasAlerts = d.alerts && !d.alerts->isEmpty();
    // Both indexes become part of the key a sparkline's history is kept under, so they count over
    // the rows of the definition passed in. drawnFacts passes one with fewer rows, where the same
    // sparkline may get another index.
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].elements.size(); ++i)
            if (rows[r].elements[i].type == CustomElementType::sparkline)
                f->sparklines.append({r, i, rows[r].elements[i]});
    for (const CustomElement& e : elements) {
        const bool plain = e.type == CustomElementType::text || e.type == CustomElementType::icon
            || e.type == CustomElementType::image || e.type == CustomElementType::divider
            || e.type == CustomElementType::spacer || e.type == CustomElementType::button
            || e.type == CustomElementType::list;
        // A plain element needs its value as a number just when it has rules to test: a text with
        // a non-empty rules list is added, the same text without one is not. Other types are added
        // as soon as they have a path or a text.
        if ((e.path || e.text) && (!plain || (e.rules && !e.rules->isEmpty())))
            f->numbered.append({e.path, e.text});
        // At most the first 500 items are looked at, and of each one just its first token; an item
        // without tokens adds nothing.
        if (e.items && !plain)
            for (const QString& item : e.items->mid(0, 500))
                if (const auto found = CustomTokens::scan(item); !found.isEmpty())
                    f->itemTokens.append(found.first().token);
        switch (e.type) {
        case CustomElementType::choice:
            // A missing, non-finite or under 3 value leaves the choice out, so it does not make
            // the widget follow the clock.
            if (e.every && std::isfinite(*e.every) && *e.every >= 3)
                f->turningChoices.append(e);
            break;
        case CustomElementType::timer:
            f->timers.append(e);
            // Under the name the tile keeps it by, an unnamed timer's too.
            if (!f->timerLengths.contains(CustomTimers::nameOf(e)))
                f->timerLengths.insert(CustomTimers::nameOf(e), CustomTimers::minutesOf(e));
            f->showsSeconds = true;
            break;
        case CustomElementType::clock: f->showsSeconds = f->showsClockFace = true; break;
        case CustomElementType::calendar:
        case CustomElementType::week: f->showsDay = true; break;
        case CustomElementType::list: f->listsEntries = true; break;
        case CustomElementType::image: f->showsPictures = true; break;
        default: break;
        }
    }
    // Uses the lists and flags filled by the loop above, so it has to stay after it.
    f->followsClock = f->showsSeconds || !f->turningChoices.isEmpty() || !f->timers.isEmpty() || f->hasAlerts
        || f->readsCalendarList
        || std::any_of(f->templates.cbegin(), f->templates.cend(), [](const QString& t) { return CustomTokens::followsClock(t); });
    return f;
}

// The parts of a definition its facts depend on, beside its rows.
bool sameReads(const CustomWidgetDefinition& a, const CustomWidgetDefinition& b)
{
    // Rows are compared by shared storage, not by content, which keeps the test cheap on each
    // lookup. Equal rows built separately count as changed and merely cost a new pass. A field
    // that makeFacts starts to read must be added here, or stale facts would be handed out.
    return a.id == b.id && a.rows.isSharedWith(b.rows) && a.source == b.source && a.extraSources == b.extraSources
        && a.link == b.link && a.alerts == b.alerts;
}

} // namespace

QSet<QString> appGroups(const CustomWidgetDefinition& d) { return groupsOf(readTemplates(d), d.allElements()); }

bool needsSystemValues(const CustomWidgetDefinition& d) { return readsSystemValues(readTemplates(d)); }

namespace {

// Facts kept by widget (and size), each with the definition it was made of.
std::shared_ptr<const Facts> kept(const CustomWidgetDefinition& d, int size,
                                  const std::function<std::shared_ptr<const Facts>()>& make)
{
    struct Kept {
        CustomWidgetDefinition definition; // holding its rows keeps them from being reused for others
        std::shared_ptr<const Facts> facts;
    };
    // Shared by all callers in the process; the table is touched only while the lock is held.
    static std::mutex lock;
    static QHash<std::pair<QUuid, int>, Kept> all;
    const std::pair<QUuid, int> key{d.id, size};
    {
        std::lock_guard<std::mutex> guard(lock);
        if (const auto it = all.constFind(key); it != all.constEnd() && sameReads(it->definition, d))
            return it->facts;
    }
    // Runs outside the lock, so a long pass does not hold up other lookups. Two threads may make
    // the same facts at once; the later insert then replaces the earlier, and both results stay
    // valid through their shared pointers.
    auto made = make();
    std::lock_guard<std::mutex> guard(lock);
    // A few widgets' worth: the desktop's, the page's cards and the editor's drafts.
    if (all.size() >= 512)
        all.clear();
    // Replaces an outdated entry under the same key. When the table was just emptied, facts still
    // held by callers live on.
    all.insert(key, Kept{d, made});
    return made;
}

} // namespace

std::shared_ptr<const Facts> facts(const CustomWidgetDefinition& d)
{
    // The size -1 keeps these entries apart from those of drawnFacts, which use the number of a
    // real size.
    return kept(d, -1, [&d] { return makeFacts(d); });
}

std::shared_ptr<const Facts> drawnFacts(const CustomWidgetDefinition& d, WidgetSize size)
{
    return kept(d, int(size), [&d, size] {
        CustomWidgetDefinition drawn = d;
        // The copy is trimmed while the table keeps the full definition, so the next lookup
        // compares against what the caller passes in.
        drawn.rows.clear();
        int always = 0;
        for (const CustomRow& r : d.rows) {
            if (!r.isShown(size))
                continue;
            drawn.rows.append(r);
            // Conditional rows are kept but not counted, since they may be hidden. Were the
            // maximum 3, the shown rows A, B (conditional), C, D, E would keep A to D: D is the
            // third unconditional row and ends the loop.
            if (!r.showIf && ++always >= CustomRow::maximumRows)
                break;
        }
        return makeFacts(drawn);
    });
}

} // namespace qv::CustomWidgetReads
