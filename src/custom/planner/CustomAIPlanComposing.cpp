/*
 * Turns a plan and the wish behind it into a finished widget, or into nothing when no line
 * survives. compose() grounds the plan, resolves its pieces into lines one after another, drops
 * duplicates, tests the rest against fetched answers through checked(), limits the number of
 * addresses and hands what is kept to layout(). A Checking object travels through these steps and
 * gathers the answers already fetched, what was left out and which addresses failed. Data is asked
 * for through the Fetch that is passed in, and probeFetch() builds one on top of a
 * CustomSourceProbe.
 */
#include "CustomAIPlanCompose.h"

#include "CustomAIPlanDecorating.h"
#include "CustomAIPlanGrounding.h"
#include "CustomAIPlanLayout.h"
#include "CustomAIPlanResolution.h"
#include "CustomAIPlanText.h"
#include "CustomAIPlanWriting.h"
#include "custom/runtime/CustomDoctor.h"
#include "custom/values/CustomValueBag.h"

#include <QHash>
#include <QSet>

namespace qv::CustomAIPlan {

Fetch probeFetch(CustomSourceProbe& probe)
{
    return [&probe](CustomSource source) -> QCoro::Task<Fetched> {
        CustomSourceProbe::Result result = co_await probe.answer(std::move(source), std::nullopt);
        // A result that is not an Answer has to be a Failure, because std::get throws on any other
        // alternative.
        if (auto* answer = std::get_if<CustomSourceProbe::Answer>(&result))
            co_return Fetched(answer->json);
        co_return Fetched(std::get<CustomSourceProbe::Failure>(result));
    };
}

namespace {

constexpr qsizetype largestPieces = 8;

// A status that says the data is not there (rather than passing trouble).
bool isGone(const std::optional<int>& status)
{
    // A failure without a status counts as passing trouble, as does a 429 or a 500, so its line
    // stays in the widget. A 404 drops the line.
    return status && (*status == 400 || *status == 404 || *status == 410 || *status == 422);
}

QString reportName(const Line& line)
{
    return line.label.isEmpty() ? line.symbol : line.label;
}

CustomSource sourceOf(const Address& address)
{
    return CustomSource(address.url, address.refresh, std::nullopt, std::nullopt,
                        address.rss ? std::optional<CustomFormat>(CustomFormat::rss) : std::nullopt);
}

// Wraps the line in a one-row widget so that the doctor can judge it. The line must have an
// address, since it is dereferenced unchecked. The line's value has to stay the first element of
// the first row, because checked() reads a corrected path back from there.
CustomWidgetDefinition probeOf(const Line& line)
{
    CustomWidgetDefinition probe;
    probe.schema = 6;
    probe.name = QStringLiteral("probe");
    probe.symbol = QStringLiteral("square.dashed");
    probe.sizes = {WidgetSize::large};
    probe.source = sourceOf(*line.address);
    // The name "second" ties three places together: this source, the element built by written()
    // and the named value that checked() inserts. Changing it in one place breaks the lookup.
    if (line.second)
        probe.extraSources = QList<CustomSource>{
            CustomSource(line.second->url, line.second->refresh, std::nullopt, QStringLiteral("second"))};
    QList<CustomElement> elements{written(line, CustomTextStyle::body, std::nullopt, std::nullopt, QStringLiteral("second"))};
    if (line.detail) {
        CustomElement detail(CustomElementType::text, *line.detail);
        detail.style = CustomTextStyle::caption;
        elements.append(detail);
    }
    probe.rows = {CustomRow(elements)};
    return probe;
}

// Picks the decimals from the size of the value, ignoring its sign. Money of 64250.5 gets 0
// decimals, 12.5 gets 2 and 0.004 gets 4; a rate of 151.2 gets 2, 10.9 gets 3 and 0.92 gets 4.
// Other kinds come back unchanged.
Digits magnitudeDigits(const Digits& digits, double v)
{
    const double a = std::abs(v);
    if (digits.kind == Digits::Kind::money)
        return Digits::fixed(a >= 1000 ? 0 : a >= 1 ? 2 : 4);
    if (digits.kind == Digits::Kind::rate)
        return Digits::fixed(a >= 100 ? 2 : a >= 10 ? 3 : 4);
    return digits;
}

// State shared by the checks of one compose() call. Lines with an equal address share one entry in
// `answers`, so checking them asks the source once.
struct Checking {
    QDateTime now;
    QHash<Address, Fetched> answers;
    QSet<QString> reported; // urls already in `missing`
    QStringList missing;
    QStringList leftOut;

    void report(const Address& address, const CustomSourceProbe::Failure& failure)
    {
        // Exact url text: a shorter or longer url is another address.
        if (reported.contains(address.url))
            return;
        reported.insert(address.url);
        missing.append(address.url + QStringLiteral(": ") + failure.message);
    }
};

QCoro::Task<void> remember(Checking& c, const Address& address, const Fetch& fetch)
{
    if (!c.answers.contains(address)) {
        Fetched answer = co_await fetch(sourceOf(address));
        c.answers.insert(address, std::move(answer));
    }
}

// The line as it passes its check, or none when it is dropped.
QCoro::Task<std::optional<Line>> checked(Line line, Checking& c, const Fetch& fetch)
{
    if (!line.address)
        co_return line;
    // Both answers are stored before a reference into the hash is taken below. An insert after
    // that point could rehash and leave the reference dangling.
    co_await remember(c, *line.address, fetch);
    if (line.second)
        co_await remember(c, *line.second, fetch);

    // The main address first: data known to be absent there drops the line
    // whatever the second address did.
    const Fetched& main = *c.answers.constFind(*line.address);
    if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&main)) {
        if (isGone(failure->status)) {
            c.leftOut.append(reportName(line));
            co_return std::nullopt;
        }
        c.report(*line.address, *failure);
        // There is no value to measure, so digits that depend on magnitude settle on two decimals.
        if (auto* n = std::get_if<Shapes::Number>(&line.shape); n && n->digits.kind != Digits::Kind::fixed)
            n->digits = Digits::fixed(2);
        co_return line;
    }
    std::optional<CustomJSON> second;
    if (line.second) {
        const Fetched& answer = *c.answers.constFind(*line.second);
        if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&answer)) {
            if (isGone(failure->status)) {
                c.leftOut.append(reportName(line));
                co_return std::nullopt;
            }
            c.report(*line.second, *failure);
            co_return line;
        }
        second = std::get<CustomJSON>(answer);
    }
    const CustomJSON& data = std::get<CustomJSON>(main);

    CustomWidgetDefinition probe = probeOf(line);
    CustomValueBag values;
    values.now = c.now;
    values.data = data;
    if (second)
        values.named.insert(QStringLiteral("second"), *second);

    // Only lines marked as own may have their path changed. The doctor repairs the probe first,
    // and if a problem remains, its first suggestion replaces the path. The result is copied into
    // the line's shape, so that the number lookup further down uses the same path that was
    // examined.
    if (line.own) {
        CustomWidgetDoctor::Repair repair = CustomWidgetDoctor::repaired(probe, values);
        const auto diagnosis = CustomWidgetDoctor::examine(repair.definition, values);
        if (!diagnosis.problems.isEmpty() && diagnosis.problems.first().suggestion && !repair.definition.rows.isEmpty()
            && !repair.definition.rows.first().elements.isEmpty() && repair.definition.rows.first().elements.first().path)
            repair.definition.rows.first().elements.first().path = diagnosis.problems.first().suggestion;
        probe = repair.definition;
        if (!probe.rows.isEmpty() && !probe.rows.first().elements.isEmpty())
            if (auto* n = std::get_if<Shapes::Number>(&line.shape))
                if (const auto& path = probe.rows.first().elements.first().path)
                    n->path = *path;
    }
    // Examined again after any path change; a probe that still has a problem costs the line its
    // place.
    if (!CustomWidgetDoctor::examine(probe, values).problems.isEmpty()) {
        c.leftOut.append(reportName(line));
        co_return std::nullopt;
    }
    if (auto* n = std::get_if<Shapes::Number>(&line.shape)) {
        const auto v = data.number(n->path);
        if (!v) {
            if (!line.own) {
                c.leftOut.append(reportName(line));
                co_return std::nullopt;
            }
            // The path leads to something that is not a number, so an own line shows it as text
            // instead: a path of status becomes the template {data:status}. The look turns plain
            // because scaled looks need a number.
            line.shape = Shapes::Text{QStringLiteral("{data:") + n->path + QLatin1Char('}')};
            line.look = Look::plain;
            line.wordy = true;
        } else {
            n->digits = magnitudeDigits(n->digits, *v);
        }
    }
    co_return line;
}

} // namespace

QCoro::Task<std::optional<Composed>> compose(Plan plan, QString wish, QDateTime now, Fetch fetch, Surroundings around)
{
    around = completed(std::move(around));
    // Grounding comes first because the shared facts and the resolved lines are both built from
    // the corrected pieces.
    const Plan groundedPlan = grounded(plan, wish, now, around);
    Shared facts = shared(groundedPlan, wish, now, around);
    facts.english = groundedPlan.english.value_or(QString());

    Checking c;
    c.now = now;
    QList<Line> lines;
    for (qsizetype i = 0; i < groundedPlan.pieces.size(); ++i) {
        const Piece& piece = groundedPlan.pieces[i];
        if (i >= largestPieces) {
            // The user is told what the widget does not cover.
            c.leftOut.append(piece.field(QStringLiteral("label")).value_or(piece.kind));
            continue;
        }
        const Resolution r = co_await resolve(piece, facts, fetch);
        if (r.isMissing()) {
            if (!r.missingText().isEmpty())
                c.leftOut.append(r.missingText());
            continue;
        }
        const QList<Line> resolved = r.lines();
        // A piece may resolve to several lines, but its display fields apply to the first one
        // alone.
        for (qsizetype n = 0; n < resolved.size(); ++n)
            lines.append(n == 0 ? decorated(resolved[n], piece) : resolved[n]);
    }

    QList<Line> distinct;
    // Lines are equal when shape and address match, whatever their labels. The first one stays,
    // and removing the others here saves checking them.
    for (const Line& l : lines)
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const Line& k) { return k.shape == l.shape && k.address == l.address; }))
            distinct.append(l);

    QList<Line> passed;
    for (const Line& l : distinct)
        if (auto kept = co_await checked(l, c, fetch))
            passed.append(*kept);

    QList<Address> used;
    QList<Line> kept;
    for (const Line& l : passed) {
        QList<Address> fresh;
        for (const auto& a : {l.address, l.second})
            if (a && !used.contains(*a) && !fresh.contains(*a))
                fresh.append(*a);
        // Allows at most four distinct addresses. With three in use, a line bringing one new
        // address is kept (3 + 1 = 4), while one bringing two is left out (3 + 2 = 5). A line that
        // reuses known addresses still fits.
        if (used.size() + fresh.size() >= 5) {
            c.leftOut.append(reportName(l));
            continue;
        }
        used += fresh;
        kept.append(l);
    }
    if (kept.isEmpty())
        co_return std::nullopt;

    Laid laid = layout(kept, name(groundedPlan.name, wish), used);
    if (groundedPlan.accent)
        laid.widget.accent = groundedPlan.accent;
    if (groundedPlan.symbol)
        laid.widget.symbol = *groundedPlan.symbol;
    for (const Line& l : laid.leftOut)
        c.leftOut.append(reportName(l));
    QStringList leftOut;
    // The same name can be left out at several stages; it is listed once, in order of first
    // appearance.
    for (const QString& t : c.leftOut)
        if (!leftOut.contains(t))
            leftOut.append(t);
    Composed composed;
    composed.widget = laid.widget.sanitized();
    if (composed.widget.allElements().isEmpty())
        co_return std::nullopt; // nothing the widget would show

    composed.leftOut = leftOut;
    composed.missing = c.missing;
    for (const Line& l : kept)
        if (l.note)
            composed.notes.append(*l.note);
    co_return composed;
}

// Takes the planned name if it has 2 to 28 characters, at most four words, no brace and is no
// placeholder; otherwise the name is made from the wish. "World time" is also refused unless the
// wish contains "time" or "zeit".
QString name(const std::optional<QString>& planName, const QString& wish)
{
    const QString trimmed = Text::trimmed(planName.value_or(QString()));
    const qsizetype words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    const qsizetype length = Text::length(trimmed);
    const QString l = Text::lower(trimmed);
    static const QStringList placeholders{QStringLiteral("\u2026"), QStringLiteral("..."), QStringLiteral("name"),
                                          QStringLiteral("widget"), QStringLiteral("widget name")};
    const QString lowerWish = Text::lower(wish);
    if (length < 2 || length > 28 || words > 4 || trimmed.contains(QLatin1Char('{')) || placeholders.contains(l)
        || (l == QLatin1String("world time") && !lowerWish.contains(QLatin1String("time"))
            && !lowerWish.contains(QLatin1String("zeit"))))
        return wishName(wish);
    return trimmed;
}

} // namespace qv::CustomAIPlan
