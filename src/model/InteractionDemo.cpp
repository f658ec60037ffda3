/*
 * Supplies the demo film and the guide steps of a widget kind from its registered traits, and
 * turns outcomes and gestures into raw names and localized titles. A film is handed out only for a
 * kind that also has guide steps. The seq and typing helpers build the frame lists films consist
 * of, one small settings map per frame.
 */
#include "model/InteractionDemo.h"

#include "model/WidgetRegistry.h"
#include "settings/Graphemes.h"
#include "settings/LocalizedStringCache.h"

namespace qv {

std::optional<InteractionDemo> InteractionDemo::script(const QString& kind)
{
    if (WidgetInteractionGuide::steps(kind).isEmpty())
        return std::nullopt;
    const WidgetTraits* own = WidgetRegistry::installedTraits(kind);
    if (!own || !own->film)
        return std::nullopt;
    // A copy, so the size change below does not touch the registered traits. A kind without a
    // definition keeps the film's own size.
    InteractionDemo film = *own->film;
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(kind);
    if (definition && !definition->metadata.allowedSizes.contains(film.size))
        film.size = WidgetRegistry::previewSize(kind);
    return film;
}

QString InteractionDemo::rawValue(Outcome outcome)
{
    switch (outcome) {
    case Outcome::opens: return QStringLiteral("opens");
    case Outcome::copied: return QStringLiteral("copied");
    case Outcome::runs: return QStringLiteral("runs");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

// Compares against rawValue, so both directions share one spelling; the match is exact and
// case-sensitive. A new enumerator must be added to this list too, or its name will not be read
// back.
std::optional<InteractionDemo::Outcome> InteractionDemo::outcomeFromRaw(const QString& raw)
{
    for (Outcome o : {Outcome::opens, Outcome::copied, Outcome::runs})
        if (rawValue(o) == raw)
            return o;
    return std::nullopt;
}

QString InteractionDemo::title(Outcome outcome)
{
    switch (outcome) {
    case Outcome::opens: return LocalizedStringCache::string(QStringLiteral("interact.demo.opens"), QStringLiteral("Opens"));
    case Outcome::copied: return LocalizedStringCache::string(QStringLiteral("common.copied"), QStringLiteral("Copied"));
    case Outcome::runs: return LocalizedStringCache::string(QStringLiteral("interact.demo.runs"), QStringLiteral("Runs"));
    }
    return {};
}

InteractionDemo::Frames InteractionDemo::seq(const QString& key, const QList<int>& values)
{
    Frames frames;
    for (int v : values)
        frames.append({{key, QString::number(v)}});
    return frames;
}

// Frames keep the order of the values, and an empty list gives no frames.
InteractionDemo::Frames InteractionDemo::seq(const QString& key, const QStringList& values)
{
    Frames frames;
    for (const QString& v : values)
        frames.append({{key, v}});
    return frames;
}

// Despite its name, the text in after stands in front of the typed part: text "ab" with after "x"
// gives "xa", then "xab". Counting by grapheme keeps a combined character from being split between
// frames. Empty text gives no frames.
InteractionDemo::Frames InteractionDemo::typing(const QString& key, const QString& text, const QString& after)
{
    Frames frames;
    const qsizetype n = Graphemes::count(text);
    for (qsizetype k = 1; k <= n; ++k)
        frames.append({{key, after + Graphemes::prefix(text, k)}});
    return frames;
}

// The texts are looked up on each call. A kind without installed traits gives an empty list, which
// script() takes as having no film.
QList<WidgetInteractionGuide::Step> WidgetInteractionGuide::steps(const QString& kind)
{
    QList<Step> out;
    if (const WidgetTraits* own = WidgetRegistry::installedTraits(kind))
        for (const StepText& s : own->guideSteps)
            out.append({s.gesture, LocalizedStringCache::string(s.key, s.english)});
    return out;
}

QString WidgetInteractionGuide::rawValue(Gesture gesture)
{
    switch (gesture) {
    case Gesture::click: return QStringLiteral("click");
    case Gesture::scroll: return QStringLiteral("scroll");
    case Gesture::point: return QStringLiteral("point");
    case Gesture::type: return QStringLiteral("type");
    case Gesture::drag: return QStringLiteral("drag");
    }
    return {};
}

std::optional<WidgetInteractionGuide::Gesture> WidgetInteractionGuide::gestureFromRaw(const QString& raw)
{
    for (Gesture g : {Gesture::click, Gesture::scroll, Gesture::point, Gesture::type, Gesture::drag})
        if (rawValue(g) == raw)
            return g;
    return std::nullopt;
}

QString WidgetInteractionGuide::title(Gesture gesture)
{
    // Indexed by the enumerator's integer value, so the words must stay in the enum's declaration
    // order.
    static const char* const english[] = {"Click", "Scroll", "Point", "Type", "Drag"};
    return LocalizedStringCache::string(QStringLiteral("interact.") + rawValue(gesture),
                                        QString::fromLatin1(english[int(gesture)]));
}

} // namespace qv
