/*
 * Checks a widget by asking its sources, repairing its definition against the answers and listing
 * what remains wrong. run is a coroutine that marks the widget's result as running, gathers the
 * answers in a value bag, lets the repair step and the size measurements change a working copy,
 * and then stores the outcome and returns that copy. Results are kept per widget id, and each
 * change is announced by resultsChanged. noteImport, called before run, marks a result as fresh
 * and so turns on the size trimming; fixRequest builds its text from the stored result.
 */
#include "CustomCheckup.h"

#include "custom/builder/CustomAIPrompt.h"
#include "CustomWidgetMeasure.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/stores/CustomChoices.h"
#include "settings/Localization.h"

#include <QCoro/QCoroTask>

#include <algorithm>

namespace qv {

namespace {

void addOnce(QStringList& lines, const QString& line)
{
    if (!lines.contains(line))
        lines.append(line);
}

QList<WidgetSize> leftOut(const QList<WidgetSize>& have, const QList<WidgetSize>& keep)
{
    QList<WidgetSize> out;
    for (WidgetSize s : have)
        if (!keep.contains(s))
            out.append(s);
    return out;
}

// The order of the first list is kept, and sizes found only in the second are not added.
QList<WidgetSize> keptInOrder(const QList<WidgetSize>& have, const QList<WidgetSize>& keep)
{
    QList<WidgetSize> out;
    for (WidgetSize s : have)
        if (keep.contains(s))
            out.append(s);
    return out;
}

} // namespace

bool CustomWidgetCheckup::Result::hasTrouble() const
{
    // A source that failed counts as trouble even without a listed problem. Repairs and notes do
    // not count.
    return !problems.isEmpty() || std::any_of(sources.begin(), sources.end(), [](const SourceLine& l) { return !l.ok; });
}

CustomWidgetCheckup::CustomWidgetCheckup(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    // A probe is created when none is passed in, so run can use it without a null check.
    if (!m_services.probe)
        m_services.probe = std::make_shared<CustomSourceProbe>();
}

CustomWidgetCheckup::~CustomWidgetCheckup() = default;

QDateTime CustomWidgetCheckup::now() const
{
    return m_services.clock ? m_services.clock() : QDateTime::currentDateTime();
}

QString CustomWidgetCheckup::sourceOK() { return L(QStringLiteral("custom.check.sourceOK"), QStringLiteral("answers")); }

QString CustomWidgetCheckup::sizeNames(const QList<WidgetSize>& sizes)
{
    QStringList names;
    // Columns come before rows: a size of four columns and two rows reads "4×2".
    for (WidgetSize s : sizes)
        names.append(QStringLiteral("%1×%2").arg(columns(s)).arg(rows(s)));
    return names.join(QStringLiteral(", "));
}

std::optional<CustomWidgetCheckup::Result> CustomWidgetCheckup::result(const QUuid& id) const
{
    const auto it = m_results.constFind(id);
    if (it == m_results.constEnd())
        return std::nullopt;
    return *it;
}

void CustomWidgetCheckup::store(const QUuid& id, Result result)
{
    // The result is stored before the signal is sent, so a slot that calls result(id) sees the new
    // state.
    m_results.insert(id, std::move(result));
    emit resultsChanged(id);
}

void CustomWidgetCheckup::noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note)
{
    // Starting from a blank result drops the sources, problems and values of an earlier check of
    // the same id.
    Result r;
    r.note = note;
    for (const QString& line : repairs)
        addOnce(r.repairs, line);
    r.fresh = true;
    store(id, std::move(r));
}

// The definition and theme are taken by value so that they live in the coroutine's frame across
// each co_await; references could dangle by then. The checkup object itself must outlive the task,
// since its members are used after every wait.
QCoro::Task<CustomWidgetDefinition> CustomWidgetCheckup::run(CustomWidgetDefinition definition, Theme theme)
{
    const QUuid id = definition.id;
    // The earlier result is copied and only marked as running, so its lines stay readable until
    // the new ones are stored.
    Result start = result(id).value_or(Result());
    const bool fresh = start.fresh;
    start.running = true;
    store(id, start);

    CustomValueBag bag = CustomValueBag::empty(now());
    const QHash<QString, QStringList> choices = definition.choiceOptions();
    // Choices get their stored value, or the first declared option when there is no choice store.
    // An empty option list then gives an empty text.
    for (auto it = choices.begin(); it != choices.end(); ++it)
        bag.app.choices.insert(it.key(), m_services.choices ? m_services.choices->value(it.key(), it.value())
                                                            : it.value().value(0));

    // With a choice store only the sources it reports as live are asked; without one, all of them
    // are.
    const QList<CustomSource> sources = m_services.choices ? m_services.choices->liveSources(definition) : definition.allSources();
    // One source after the other: the lines keep the widget's order.
    QList<SourceLine> lines;
    const std::shared_ptr<CustomSourceProbe> probe = m_services.probe;
    for (const CustomSource& source : sources) {
        const CustomSourceProbe::Result answer = co_await probe->answer(source, id);
        if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&answer)) {
            // A failed source adds its line and leaves no value in the bag, and the loop goes on
            // to the next one.
            lines.append({source.address(), false, failure->message});
            if (m_services.runtime)
                m_services.runtime->seed(source, failure->message);
            continue;
        }
        const auto& ok = std::get<CustomSourceProbe::Answer>(answer);
        lines.append({source.address(), true, sourceOK()});
        // An answer without a name becomes the main document, matching how
        // CustomValueBag::document looks it up. If several sources have no name, the last answer
        // stays.
        if (source.name && !source.name->isEmpty())
            bag.named.insert(*source.name, ok.json);
        else
            bag.data = ok.json;
        if (m_services.runtime)
            m_services.runtime->seed(source, ok.json);
    }

    // Only paths whose closest match is certain are rewritten; unanswered sources give no repair.
    QStringList newLines;
    CustomWidgetDefinition working = definition;
    // A repair function passed in as a service replaces the doctor's own repair entirely. Either
    // one gets the original definition and the real answers, not sample values.
    if (m_services.repair) {
        auto [repaired, repairLines] = m_services.repair(definition, bag);
        working = std::move(repaired);
        newLines += repairLines;
    } else {
        CustomWidgetDoctor::Repair repair = CustomWidgetDoctor::repaired(definition, bag);
        working = std::move(repair.definition);
        newLines += repair.lines;
    }

    if (fresh && !working.sizes.isEmpty()) {
        // Sizes are measured with sample values overlaid by the real answers. If source "a"
        // answered and "b" failed, "a" shows its real document and "b" still has the sample, so a
        // failed source does not make the tile look empty.
        CustomValueBag preview = CustomValueBag::preview(now());
        if (bag.data)
            preview.data = bag.data;
        for (auto it = bag.named.begin(); it != bag.named.end(); ++it)
            preview.named.insert(it.key(), it.value());
        const QList<WidgetSize> comfortable = CustomWidgetMeasure::comfortableSizes(working, preview, theme, 0.66);
        if (const QList<WidgetSize> out = leftOut(working.sizes, comfortable); !out.isEmpty()) {
            // With sizes 1×1, 2×1 and 2×2 of which the last two are comfortable, 1×1 is left out
            // and the others keep their order. A comfortable size the widget did not list is not
            // added unless nothing else remains.
            const QList<WidgetSize> kept = keptInOrder(working.sizes, comfortable);
            // Never an empty list: the comfortable sizes stand in.
            working.sizes = kept.isEmpty() ? comfortable : kept;
            // A text that uses the "%@" placeholder is converted to "%1", which QString::arg can
            // fill.
            newLines.append(L(QStringLiteral("custom.check.sizes"), QStringLiteral("Left out %1: the content does not fit there."))
                                .replace(QStringLiteral("%@"), QStringLiteral("%1"))
                                .arg(sizeNames(out)));
        }
        // This second pass sees the sizes left by the first, so a size is reported in one of the
        // two lines at most.
        const QList<WidgetSize> filled = CustomWidgetMeasure::filledSizes(working, preview, theme, 0.42);
        const QList<WidgetSize> kept = keptInOrder(working.sizes, filled);
        // If no size is filled well enough the list stays as it is, unlike above, where a
        // replacement list is used.
        if (const QList<WidgetSize> out = leftOut(working.sizes, filled); !out.isEmpty() && !kept.isEmpty()) {
            working.sizes = kept;
            newLines.append(L(QStringLiteral("custom.check.sizes.roomy"), QStringLiteral("Left out %1: the tile would be mostly empty there."))
                                .replace(QStringLiteral("%@"), QStringLiteral("%1"))
                                .arg(sizeNames(out)));
        }
    }

    // The examination runs on the repaired and trimmed definition, so problems already solved are
    // not listed. It uses the real answers, without the samples.
    const CustomWidgetDoctor::Diagnosis diagnosis = CustomWidgetDoctor::examine(working, bag);

    // Read again: an import noted during the answers keeps its lines first.
    Result done = result(id).value_or(start);
    done.running = false;
    done.checked = true;
    done.sources = lines;
    // Lines already present are skipped, so running the check again does not repeat them.
    for (const QString& line : newLines)
        addOnce(done.repairs, line);
    done.problems = diagnosis.problems;
    // The bag is kept with the result because fixRequest needs the answers later.
    done.values = bag;
    store(id, std::move(done));
    // The changed definition is only returned, not stored here; a caller that wants to keep the
    // repairs has to save it.
    co_return working;
}

QString CustomWidgetCheckup::fixRequest(const CustomWidgetDefinition& definition) const
{
    // With no stored result the request is built from empty lists and a bag holding little but the
    // time.
    const Result r = result(definition.id).value_or(Result());
    // Only the start of the locale name counts, so "de", "de_DE" and "de_AT" all select German.
    const bool german = Localization::localeName().toLower().startsWith(QLatin1String("de"));
    QList<CustomWidgetDoctor::SourceError> errors;
    for (const SourceLine& l : r.sources)
        if (!l.ok)
            errors.append({l.url, l.message});
    const CustomValueBag values = r.values.value_or(CustomValueBag::empty(now()));
    return CustomWidgetDoctor::fixRequest(definition, values, r.problems, errors, german, CustomAIPrompt::cookbookEntries());
}

} // namespace qv
