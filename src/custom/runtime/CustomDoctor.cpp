#include "CustomDoctor.h"

#include "CustomPathSuggestion.h"
#include "custom/document/CustomSource.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "settings/Localization.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace qv::CustomWidgetDoctor {

namespace {

Need needOf(CustomElementType t)
{
    switch (t) {
    case CustomElementType::list:
    case CustomElementType::bars:
    case CustomElementType::curve:
    case CustomElementType::heatmap: return Need::array;
    case CustomElementType::gauge:
    case CustomElementType::bar:
    case CustomElementType::sparkline: return Need::number;
    default: return Need::scalar;
    }
}

bool isSeries(CustomElementType t)
{
    return t == CustomElementType::bars || t == CustomElementType::curve || t == CustomElementType::heatmap;
}

struct ListContext {
    std::optional<QString> source;
    QString path;
};

void tokenReferences(const QString& text, Slot slot, int row, int index, const std::optional<ListContext>& list,
                     QList<Reference>& out)
{
    for (const QString& token : CustomTokens::leaves(text)) {
        const QString base = CustomTokens::split(token).base;
        const qsizetype colon = base.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        Reference r;
        r.row = row;
        r.index = index;
        r.path = base.mid(colon + 1);
        r.written = QLatin1Char('{') + token + QLatin1Char('}');
        r.need = Need::scalar;
        r.slot = slot;
        if (base.startsWith(QLatin1String("item:")) && list) {
            r.source = list->source;
            r.listPath = list->path;
        } else if (base.startsWith(QLatin1String("data:"))) {
            r.source.reset();
        } else if (const auto name = CustomTokens::namedSource(base)) {
            r.source = *name;
        } else {
            continue;
        }
        out.append(r);
    }
}

bool choiceConditionHolds(const std::optional<CustomCondition>& c, const CustomValueBag& values)
{
    if (!c || !c->value.contains(QLatin1String("{choice:")))
        return true;
    const QString text = CustomTokens::render(c->value, values);
    std::optional<double> number;
    const auto found = CustomTokens::scan(c->value);
    if (!found.isEmpty())
        number = CustomTokens::number(found.first().token, values);
    if (!number) {
        bool ok = false;
        const double n = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(n))
            number = n;
    }
    return CustomCondition::holds(c->when, text, number, c->than);
}

} // namespace

QString Problem::id() const { return QStringLiteral("%1.%2.%3").arg(row).arg(index).arg(reference); }

QString Problem::line() const
{
    if (!suggestion)
        return message;
    return message + QLatin1Char(' ') + L(QStringLiteral("custom.doctor.closest"), QStringLiteral("Closest: “%@”."), *suggestion);
}

QList<Reference> references(const CustomWidgetDefinition& definition)
{
    QList<Reference> out;
    const QList<CustomRow> rows = definition.allRows();
    for (int row = 0; row < rows.size(); ++row) {
        const QList<CustomElement>& elements = rows[row].elements;
        for (int index = 0; index < elements.size(); ++index) {
            const CustomElement& e = elements[index];
            std::optional<ListContext> list;
            if (e.path && !e.path->isEmpty()) {
                const CustomPath::Split split = CustomPath::split(*e.path);
                Reference r;
                r.row = row;
                r.index = index;
                r.source = split.source;
                r.path = split.path;
                r.written = *e.path;
                r.need = needOf(e.type);
                r.slot = Slot::path;
                if (e.type == CustomElementType::list) {
                    QStringList texts{e.text && !e.text->isEmpty() ? *e.text : QStringLiteral("{item:title}"),
                                      e.filter ? e.filter->value : QString()};
                    if (e.columns)
                        texts += *e.columns;
                    for (const QString& t : texts)
                        for (const QString& token : CustomTokens::leaves(t)) {
                            const QString base = CustomTokens::split(token).base;
                            if (base.startsWith(QLatin1String("item:")))
                                r.itemFields << base.mid(5);
                        }
                    if (e.sort && !e.sort->isEmpty())
                        r.itemFields << *e.sort;
                    list = ListContext{split.source, split.path};
                } else if (isSeries(e.type) && e.text && !e.text->isEmpty()) {
                    r.itemFields << *e.text;
                }
                out.append(r);
                if (isSeries(e.type) && e.text && !e.text->isEmpty() && !e.text->contains(QLatin1Char('{'))) {
                    Reference field;
                    field.row = row;
                    field.index = index;
                    field.source = split.source;
                    field.path = field.written = *e.text;
                    field.need = Need::number;
                    field.listPath = split.path;
                    field.slot = Slot::text;
                    out.append(field);
                }
            }
            if (e.text && !isSeries(e.type))
                tokenReferences(*e.text, Slot::text, row, index, list, out);
            if (e.symbol)
                tokenReferences(*e.symbol, Slot::symbol, row, index, list, out);
            if (e.action && e.action->target)
                tokenReferences(*e.action->target, Slot::actionTarget, row, index, list, out);
            if (e.showIf)
                tokenReferences(e.showIf->value, Slot::condition, row, index, list, out);
            if (e.type == CustomElementType::list) {
                if (e.filter)
                    tokenReferences(e.filter->value, Slot::fixed, row, index, list, out);
                if (e.sort && !e.sort->isEmpty())
                    tokenReferences(QStringLiteral("{item:") + *e.sort + QLatin1Char('}'), Slot::fixed, row, index, list, out);
                if (e.columns)
                    for (const QString& c : *e.columns)
                        tokenReferences(c, Slot::fixed, row, index, list, out);
            }
        }
    }
    return out;
}

std::optional<QString> check(const Reference& ref, const CustomJSON& document)
{
    std::optional<CustomJSON> scope = document;
    if (ref.listPath) {
        const auto entries = document.entries(*ref.listPath);
        if (!entries || entries->isEmpty())
            return std::nullopt;
        scope = entries->first();
    }
    const QString place = L(QStringLiteral("custom.doctor.place"), QStringLiteral("Row %1$d, element %2$d"), ref.row + 1, ref.index + 1);
    const auto value = scope->value(ref.path);
    const auto say = [&](const char* key, const char* english) {
        return L(QString::fromLatin1(key), QString::fromUtf8(english), place, ref.path);
    };
    switch (ref.need) {
    case Need::scalar:
        if (!value)
            return ref.listPath ? say("custom.doctor.missingItem", "%1$@: the list’s entries have no “%2$@”.")
                                : say("custom.doctor.missing", "%1$@: “%2$@” is not in the answer.");
        if (value->is_object())
            return say("custom.doctor.isGroup", "%1$@: “%2$@” is a group of values, not one value.");
        return std::nullopt;
    case Need::number:
        if (!value)
            return say("custom.doctor.missing", "%1$@: “%2$@” is not in the answer.");
        if (!scope->number(ref.path))
            return say("custom.doctor.notNumber", "%1$@: “%2$@” is not a number.");
        return std::nullopt;
    case Need::array:
        if (!value)
            return say("custom.doctor.noList", "%1$@: there is no list at “%2$@” in the answer.");
        if (!value->is_array())
            return say("custom.doctor.notList", "%1$@: “%2$@” is in the answer, but it is not a list.");
        return std::nullopt;
    }
    return std::nullopt;
}

Diagnosis examine(const CustomWidgetDefinition& definition, const CustomValueBag& values)
{
    Diagnosis d;
    const QList<CustomRow> rows = definition.allRows();
    for (const Reference& ref : references(definition)) {
        if (ref.row >= 0 && ref.row < rows.size()) {
            const CustomRow& row = rows[ref.row];
            if (!choiceConditionHolds(row.showIf, values))
                continue;
            if (ref.index >= 0 && ref.index < row.elements.size() && !choiceConditionHolds(row.elements[ref.index].showIf, values))
                continue;
        }
        const auto document = values.document(ref.source);
        if (!document)
            continue;
        if (const auto message = check(ref, *document)) {
            Problem p{ref.row, ref.index, ref.written, ref.source, *message, std::nullopt};
            if (const auto s = CustomPathSuggestion::suggestion(ref, *document))
                p.suggestion = s->path;
            d.problems.append(p);
        } else {
            ++d.passed;
        }
    }
    return d;
}

QList<DataUse> dataUse(const CustomWidgetDefinition& definition)
{
    QList<DataUse> out;
    for (const Reference& r : references(definition))
        out.append(DataUse{r.row, r.index, r.source});
    return out;
}

QList<Problem> formProblems(const CustomWidgetDefinition&) { return {}; }

Repair repaired(const CustomWidgetDefinition& definition, const CustomValueBag&) { return Repair{definition, {}}; }

QString replaceToken(const QString& text, const Reference&, const QString&) { return text; }

QString fixRequest(const CustomWidgetDefinition&, const CustomValueBag&, const QList<Problem>&, const QList<SourceError>&,
                   bool, const QStringList&)
{
    return {};
}

} // namespace qv::CustomWidgetDoctor
