/*
 * Converts the design enums to their stored strings and back, supplies element ids, and reads
 * design options back out of a widget that is already laid out. The ids come from a per-thread
 * source that a scope object can swap and later restore. Reading back works from traces in the
 * rows, such as a badge header, shadows, number scales and column shapes, so the rules here have
 * to agree with what the layout code writes.
 */
#include "CustomAIDesigner.h"
#include "CustomDesignRows.h"

#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <cmath>

namespace qv {

namespace CustomDesignDetails {

const QList<CustomDesignDetail>& allCases()
{
    static const QList<CustomDesignDetail> l{CustomDesignDetail::simple, CustomDesignDetail::detailed,
                                             CustomDesignDetail::rich};
    return l;
}

QString rawValue(CustomDesignDetail detail)
{
    switch (detail) {
    case CustomDesignDetail::simple: return QStringLiteral("simple");
    case CustomDesignDetail::detailed: return QStringLiteral("detailed");
    case CustomDesignDetail::rich: return QStringLiteral("rich");
    }
    return {};
}

// Searches through rawValue, so the two directions cannot drift apart. The match is exact and
// case-sensitive, and an unknown string gives nullopt.
std::optional<CustomDesignDetail> fromRaw(const QString& raw)
{
    for (CustomDesignDetail d : allCases())
        if (rawValue(d) == raw)
            return d;
    return std::nullopt;
}

QString title(CustomDesignDetail detail)
{
    switch (detail) {
    case CustomDesignDetail::simple: return L(QStringLiteral("custom.design.simple"), QStringLiteral("Simple"));
    case CustomDesignDetail::detailed: return L(QStringLiteral("custom.design.detailed"), QStringLiteral("Detailed"));
    case CustomDesignDetail::rich: return L(QStringLiteral("custom.design.rich"), QStringLiteral("Rich"));
    }
    return {};
}

} // namespace CustomDesignDetails

namespace CustomAIDesigner {

QString rawValue(Arrangement arrangement)
{
    switch (arrangement) {
    case Arrangement::cards: return QStringLiteral("cards");
    case Arrangement::hero: return QStringLiteral("hero");
    case Arrangement::list: return QStringLiteral("list");
    }
    return {};
}

std::optional<Arrangement> arrangementFromRaw(const QString& raw)
{
    for (Arrangement a : {Arrangement::cards, Arrangement::hero, Arrangement::list})
        if (rawValue(a) == raw)
            return a;
    return std::nullopt;
}

QString rawValue(Role role)
{
    // Indexed by the enum's numeric value, so the order here must follow the declaration order of
    // Role. A new role needs its name at the same position.
    static const char* const names[] = {"metric", "words", "time", "body", "control", "button"};
    return QString::fromLatin1(names[int(role)]);
}

QString rawValue(Nature nature)
{
    static const char* const names[] = {"percent", "money", "temperature", "number", "days", "time", "words"};
    return QString::fromLatin1(names[int(nature)]);
}

// ---------------------------------------------------------------- ids

namespace {
// One source per thread: a replacement installed on one thread leaves ids made on other threads
// random.
thread_local std::function<QUuid()> idSource;
}

QUuid newId() { return idSource ? idSource() : QUuid::createUuid(); }

// The old source is moved into m_previous before the new one is stored, and the destructor moves
// it back. Scopes may therefore nest, provided they end in reverse order on the thread that opened
// them.
ScopedIdSource::ScopedIdSource(std::function<QUuid()> source) : m_previous(std::move(idSource))
{
    idSource = std::move(source);
}

ScopedIdSource::~ScopedIdSource() { idSource = std::move(m_previous); }

std::function<QUuid()> countingIds()
{
    // The counter lives inside the returned function, so a copy of it counts on by itself. Its low
    // 48 bits fill the last six bytes, highest first: the first id ends in 01, and the 256th ends
    // in 01 00.
    return [n = quint64(0)]() mutable {
        ++n;
        return QUuid(0, 0, 0, 0, 0, uchar(n >> 40), uchar(n >> 32), uchar(n >> 24), uchar(n >> 16), uchar(n >> 8),
                     uchar(n));
    };
}

// ---------------------------------------------------------------- options read back

namespace {

// A list is a styled column with at least two child rows that hold a spacer or divider. The break
// counts a row once, even if it has both.
bool isListColumn(const CustomRow& row)
{
    if (row.layout != CustomLayoutKind::column || !row.style || !row.rows)
        return false;
    int spaced = 0;
    for (const CustomRow& r : *row.rows) {
        for (const CustomElement& e : r.elements)
            if (e.type == CustomElementType::spacer || e.type == CustomElementType::divider) {
                ++spaced;
                break;
            }
    }
    return spaced >= 2;
}

// A hero column has no style of its own, while a list column must have one, so a single row cannot
// pass both tests.
bool isHeroColumn(const CustomRow& row)
{
    if (row.layout != CustomLayoutKind::column || row.style || !row.rows)
        return false;
    for (const CustomRow& r : *row.rows)
        for (const CustomElement& e : r.elements)
            if (e.type == CustomElementType::spacer)
                return true;
    return false;
}

} // namespace

Options options(const CustomWidgetDefinition& definition)
{
    Options o;
    const CustomRow* header = nullptr;
    QList<const CustomRow*> body;
    for (const CustomRow& r : definition.rows) {
        if (isDesignHeader(r)) {
            if (!header)
                header = &r;
        } else {
            body.append(&r);
        }
    }

    bool labelled = false, iconLine = false, corner10 = false;
    int tinted = 0;
    // Largest finite scale on a text or value element. A scale of 1.24 reads back as a boost of
    // round(0.24 / 0.12) = 2, and 2.0 as round(8.33) = 8; with 1 or less the default boost stays.
    std::optional<double> largest;
    detail::walkRows(definition.rows, [&](const CustomRow& row, int level) {
        if (level > maximumDepth)
            return false;
        if (row.style) {
            labelled = labelled || row.style->shadow.value_or(false);
            corner10 = corner10 || row.style->corner == 10.0;
            const QStringList bg = row.style->background.value_or(QStringList());
            // A tinted card has two or more background colours, each starting with '#', and no
            // shadow. The count decides between the colorful and normal palettes below.
            bool hashes = bg.size() >= 2;
            for (const QString& b : bg)
                hashes = hashes && b.startsWith(u'#');
            if (hashes && !row.style->shadow.value_or(false))
                ++tinted;
        }
        bool plainIcon = false, text = false;
        for (const CustomElement& e : row.elements) {
            if (e.type == CustomElementType::text && e.style == CustomTextStyle::caption && e.tracking == 0.3)
                labelled = true;
            if (e.type == CustomElementType::icon && CustomTokens::scan(e.symbol.value_or(QString())).isEmpty())
                plainIcon = true;
            if (e.type == CustomElementType::text)
                text = true;
            // Non-finite scales say nothing about the design.
            if ((e.type == CustomElementType::text || e.type == CustomElementType::value) && e.scale
                && std::isfinite(*e.scale))
                largest = std::max(largest.value_or(*e.scale), *e.scale);
        }
        // Icon and text must share one row without a layout. An icon in a neighbouring row, or one
        // whose symbol holds a token, does not make an icon line.
        if (!row.layout && plainIcon && text)
            iconLine = true;
        return true;
    });

    // The strongest trace wins: a shadow or a tracked caption means rich, even when a header is
    // present too.
    if (labelled)
        o.detail = CustomDesignDetail::rich;
    else if (header || iconLine)
        o.detail = CustomDesignDetail::detailed;
    else
        o.detail = CustomDesignDetail::simple;

    // Icons are switched off only when a header proves the design is not simple and no icon line
    // was found. Otherwise the option keeps its default, since the rows do not settle it.
    if (!iconLine && header)
        o.icons = false;
    o.compact = !header && corner10;
    o.palette = (tinted >= 2 && !definition.background) ? Palette::colorful : Palette::normal;
    if (header) {
        // isDesignHeader accepts only a row with a non-empty rows list and a badge in first place,
        // so first() has an element here. A badge on plain "secondary" overrides the palette
        // chosen from the tints.
        const CustomRow& badge = header->rows->first();
        if (badge.style && badge.style->background == QStringList{QStringLiteral("secondary")})
            o.palette = Palette::calm;
    }
    // The stored model keeps scales within 2.0, so the boost stays within 0...8.
    if (largest && *largest > 1)
        o.numberBoost = int(std::round((std::min(*largest, 2.0) - 1) / 0.12));

    o.arrangement = Arrangement::cards;
    bool list = false, hero = false;
    for (const CustomRow* r : body) {
        list = list || isListColumn(*r);
        hero = hero || isHeroColumn(*r);
    }
    // List is tested before hero, so a body that shows both shapes reads back as a list. With
    // neither, it stays cards.
    if (list)
        o.arrangement = Arrangement::list;
    else if (hero)
        o.arrangement = Arrangement::hero;

    o.charts = false;
    // Sparklines are looked for only below the rich detail, so a rich design reads back with
    // charts off even when it shows them.
    if (o.detail != CustomDesignDetail::rich)
        for (const Part& p : anatomy(definition).metrics())
            for (const CustomElement& v : p.visuals)
                if (v.type == CustomElementType::sparkline)
                    o.charts = true;
    return o;
}

} // namespace CustomAIDesigner

} // namespace qv
