/*
 * Decides how freely an address may be used and fills in its tokens. shape looks only at the
 * tokens of the unfilled text, while rendered fills them from a copy of the values that bag has
 * stripped of personal ones. Both sides must agree on which values are stripped.
 */
#include "CustomAddresses.h"

#include "custom/document/CustomFileSource.h"
#include "custom/values/CustomTokens.h"
#include "services/custom/CustomVariables.h"

namespace qv::CustomAddresses {

namespace {

// shape skips these tokens because bag empties their values. A name added here needs matching code
// in bag, or its value would enter an address without a question.
bool emptiedInAddresses(const QString& base)
{
    return base == QLatin1String("user") || base == QLatin1String("host") || base == QLatin1String("ip")
        || base == QLatin1String("front") || base.startsWith(QLatin1String("var:"));
}

bool isSourceData(const QString& base)
{
    return base == QLatin1String("data") || base.startsWith(QLatin1String("data:")) || base.startsWith(QLatin1String("data."))
        || base == QLatin1String("item") || base.startsWith(QLatin1String("item:"));
}

} // namespace

Shape shape(const QString& text, const CustomWidgetDefinition& definition)
{
    if (CustomFileSource::reads(text, definition.homeSourceNames()))
        return Shape::home;
    // One token outside the skipped groups makes the whole address personal.
    for (const CustomTokens::Found& f : CustomTokens::scan(text)) {
        const QString base = CustomTokens::split(f.token).base.trimmed().toLower();
        if (base.startsWith(QLatin1String("choice:")) || isSourceData(base) || emptiedInAddresses(base))
            continue;
        return Shape::personal;
    }
    return Shape::plain;
}

CustomValueBag bag(const CustomValueBag& values, const CustomWidgetDefinition& definition, const CustomVariables* variables)
{
    CustomValueBag out = values;
    out.host.clear();
    out.user.clear();
    out.app.frontApp = QString();
    // Net is optional, so it is created when absent before its address is cleared.
    if (!out.app.net)
        out.app.net = CustomAppValues::Net{};
    out.app.net->address = QString();
    for (auto it = out.app.variables.begin(); it != out.app.variables.end(); ++it) {
        // Without a variable store no setter is known, and every variable is emptied.
        const std::optional<QUuid> by = variables ? variables->setter(it.key()) : std::nullopt;
        if (!by || *by != definition.id)
            it.value().clear();
    }
    return out;
}

QString rendered(const QString& text, const CustomValueBag& values, const CustomWidgetDefinition& definition,
                 const CustomVariables* variables)
{
    return CustomTokens::render(text, bag(values, definition, variables)).trimmed();
}

} // namespace qv::CustomAddresses
