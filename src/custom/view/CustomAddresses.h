#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomValueBag.h"

#include <QString>

namespace qv {

class CustomVariables;

// The rule for every address a widget's values fill in and that may leave
// this computer (a picture, the tile's link, an open button): what a file
// source or a source on this computer's network answered never shapes one;
// "{user}", "{host}", "{ip}", "{front}" and variables the widget did not set
// itself render empty in it; other values are shown in full before a click opens it.
namespace CustomAddresses {

enum class Shape {
    plain,    // literal text, the widget's choices, its web sources' answers
    personal, // any other value of this computer or its user
    home,     // what a file or a source on this computer's network answered
};

Shape shape(const QString& text, const CustomWidgetDefinition& definition);
// The values an address is filled with (see above).
CustomValueBag bag(const CustomValueBag& values, const CustomWidgetDefinition& definition,
                   const CustomVariables* variables);
// The address filled in, trimmed.
QString rendered(const QString& text, const CustomValueBag& values, const CustomWidgetDefinition& definition,
                 const CustomVariables* variables);

} // namespace CustomAddresses
} // namespace qv
