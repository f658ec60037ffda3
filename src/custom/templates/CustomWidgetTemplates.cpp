#include "CustomWidgetTemplates.h"

#include "settings/Localization.h"

namespace qv {

CustomWidgetDefinition CustomWidgetTemplates::blank()
{
    CustomWidgetDefinition d;
    d.id = QUuid::createUuid();
    d.name = L(QStringLiteral("custom.template.blank.name"), QStringLiteral("My widget"));
    d.symbol = QStringLiteral("square.dashed");
    d.sizes = {WidgetSize::small, WidgetSize::wide};
    CustomRow row;
    CustomElement title(CustomElementType::text, d.name);
    title.style = CustomTextStyle::headline;
    row.elements.append(title);
    d.rows.append(row);
    return d;
}

} // namespace qv
