#include "CustomLooks.h"

#include "settings/Localization.h"

#include <QSet>

namespace qv::CustomLooks {

namespace {

std::optional<QString> opt(const char* s) { return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt; }

std::optional<QStringList> list(std::initializer_list<const char*> words)
{
    if (words.size() == 0)
        return std::nullopt;
    QStringList l;
    for (const char* w : words)
        l << QString::fromUtf8(w);
    return l;
}

struct Sets {
    QSet<QString> muted, inks, designs;
};

const Sets& sets()
{
    static const Sets s = [] {
        Sets out;
        for (const CustomLook& l : all()) {
            if (l.muted) {
                out.muted.insert(l.muted->toUpper());
                out.inks.insert(l.muted->toUpper());
            }
            if (l.ink)
                out.inks.insert(l.ink->toUpper());
            if (l.design)
                out.designs.insert(*l.design);
        }
        return out;
    }();
    return s;
}

void restyle(const CustomLook& look, CustomRow& row, bool inGrid)
{
    const Sets& s = sets();
    for (CustomElement& e : row.elements) {
        if (e.type != CustomElementType::text && e.type != CustomElementType::value && e.type != CustomElementType::list)
            continue;
        if (!e.color) {
            e.color = look.ink;
        } else {
            const QString u = e.color->toUpper();
            if (u == QLatin1String("SECONDARY") || s.muted.contains(u))
                e.color = look.muted.value_or(QStringLiteral("secondary"));
            else if (u == QLatin1String("PRIMARY") || s.inks.contains(u))
                e.color = look.ink;
        }
        if (!e.design || s.designs.contains(*e.design))
            e.design = look.design;
    }
    const bool card = row.card.value_or(false)
        || (row.style && ((row.style->background && !row.style->background->isEmpty()) || row.style->border)) || inGrid;
    if (card) {
        CustomStyle st = row.style.value_or(CustomStyle{});
        st.background = look.card;
        st.border = look.border;
        st.borderWidth = look.border ? std::optional<double>(1) : std::nullopt;
        if (!st.corner)
            st.corner = 12;
        row.style = st;
        row.card.reset();
    }
    if (row.rows) {
        const bool grid = row.layout == CustomLayoutKind::grid;
        for (CustomRow& r : *row.rows)
            restyle(look, r, grid);
    }
}

} // namespace

QList<CustomLook> all()
{
    struct Row {
        const char* id;
        const char* english;
        std::optional<QStringList> background;
        const char* accent;
        const char* design;
        const char* ink;
        const char* muted;
        std::optional<QStringList> card;
        const char* border;
    };
    const Row rows[] = {
        {"glass", "Glass", std::nullopt, "#3FA2FF", nullptr, nullptr, nullptr, list({"glass"}), nullptr},
        {"midnight", "Midnight", list({"#0B1026", "#1F2B66"}), "#7AA2FF", "rounded", "#FFFFFF", "#AEB8E6", list({"glass"}), nullptr},
        {"sunset", "Sunset", list({"#FF6B5E", "#B03A8C", "#3B1F6E"}), "#FFD36B", "rounded", "#FFFFFF", "#FFD9CF", list({"glass"}), nullptr},
        {"ocean", "Ocean", list({"#0A4D68", "#088395", "#05BFDB"}), "#9CF5FF", nullptr, "#FFFFFF", "#CDEFF5", list({"glass"}), nullptr},
        {"forest", "Forest", list({"#0F2E1F", "#1F5E3B"}), "#8BE38B", "serif", "#FFFFFF", "#C8E6C9", list({"glass"}), nullptr},
        {"neon", "Neon", list({"#0A0A12", "#1A0A2E"}), "#FF2BD6", "mono", "#FFFFFF", "#B9A6FF", std::nullopt, "#FF2BD6"},
        {"candy", "Candy", list({"#FF7AB6", "#A66BFF"}), "#FFFFFF", "rounded", "#FFFFFF", "#FFE3F1", list({"glass"}), nullptr},
        {"graphite", "Graphite", list({"#1C1C1E", "#3A3A3C"}), "#FF9F0A", nullptr, "#FFFFFF", "#B0B0B5", list({"#2C2C2E"}), nullptr},
        {"aurora", "Aurora", list({"#0B132B", "#1C7C54", "#6A4C93"}), "#6BFFB8", "rounded", "#FFFFFF", "#CDE7DA", list({"glass"}), nullptr},
        {"mono", "Mono", list({"#000000"}), "#FFFFFF", "mono", "#FFFFFF", "#9A9A9A", std::nullopt, "#FFFFFF"},
    };
    QList<CustomLook> out;
    for (const Row& r : rows)
        out.append(CustomLook{QString::fromUtf8(r.id),
                              L(QStringLiteral("custom.look.") + QString::fromUtf8(r.id), QString::fromUtf8(r.english)),
                              r.background, QString::fromUtf8(r.accent), opt(r.design), opt(r.ink), opt(r.muted), r.card,
                              opt(r.border)});
    return out;
}

std::optional<CustomLook> named(const QString& id)
{
    for (const CustomLook& l : all())
        if (l.id == id)
            return l;
    return std::nullopt;
}

CustomWidgetDefinition apply(const CustomLook& look, const CustomWidgetDefinition& definition)
{
    CustomWidgetDefinition d = definition;
    d.background = look.background;
    d.accent = look.accent;
    for (CustomRow& r : d.rows)
        restyle(look, r, false);
    return d;
}

} // namespace qv::CustomLooks
