#include "CustomWidgetReads.h"

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomTokens.h"

namespace qv::CustomWidgetReads {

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

QSet<QString> appGroups(const CustomWidgetDefinition& d)
{
    QSet<QString> groups;
    for (const QString& text : readTemplates(d))
        groups.unite(CustomTokens::appGroups(text));
    for (const CustomElement& e : d.allElements())
        if (e.type == CustomElementType::counter || e.type == CustomElementType::checklist ||
            e.type == CustomElementType::steps)
            groups.insert(QStringLiteral("count"));
    return groups;
}

bool needsSystemValues(const CustomWidgetDefinition& d)
{
    static const QStringList bases = {QStringLiteral("battery"), QStringLiteral("cpu"), QStringLiteral("ram"),
                                      QStringLiteral("disk"), QStringLiteral("gpu")};
    for (const QString& text : readTemplates(d))
        for (const QString& leaf : CustomTokens::leaves(text)) {
            const QString base = CustomTokens::split(leaf).base;
            for (const QString& b : bases)
                if (base == b || (base.startsWith(b) && base.size() > b.size() && base.at(b.size()) == QLatin1Char('.')))
                    return true;
        }
    return false;
}

} // namespace qv::CustomWidgetReads
