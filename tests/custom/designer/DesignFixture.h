/*
 * Builds widgets, kits and parts in memory for the designer's tests, without going through the
 * parser. Elements are wrapped in rows, rows in a widget, and kitFor then runs the same anatomy,
 * topic and recipe steps the designer uses. The functions are inline because several test files
 * include this header.
 */
#pragma once

#include "custom/designer/CustomDesignKit.h"

#include <QString>

// Small builders for the designer's tests: a widget is a few rows of elements.
namespace qv::designfix {

using Type = CustomElementType;

// A null text leaves the field unset, which is not the same as an empty string.
inline CustomElement el(Type type, const char* text = nullptr)
{
    CustomElement e(type);
    if (text)
        e.text = QString::fromUtf8(text);
    return e;
}

inline CustomElement styled(CustomElement e, CustomTextStyle style)
{
    e.style = style;
    return e;
}

inline CustomElement icon(const char* symbol)
{
    CustomElement e(Type::icon);
    e.symbol = QString::fromUtf8(symbol);
    return e;
}

inline CustomElement withPath(Type type, const char* path)
{
    CustomElement e(type);
    e.path = QString::fromUtf8(path);
    return e;
}

// Adds the two colour rules of a signed change: negative below 0, positive above it.
inline CustomElement change(CustomElement e)
{
    e.rules = QList<CustomColorRule>{{CustomColorRule::When::below, 0, QStringLiteral("negative")},
                                     {CustomColorRule::When::above, 0, QStringLiteral("positive")}};
    return e;
}

inline CustomRow row(QList<CustomElement> elements) { return CustomRow(std::move(elements)); }

inline CustomRow container(QList<CustomRow> rows, std::optional<CustomLayoutKind> layout = std::nullopt)
{
    CustomRow r;
    r.rows = std::move(rows);
    r.layout = layout;
    return r;
}

inline CustomWidgetDefinition widget(QList<CustomRow> rows, QList<WidgetSize> sizes = {WidgetSize::small},
                                     const char* name = "Test")
{
    CustomWidgetDefinition d;
    d.name = QString::fromUtf8(name);
    d.rows = std::move(rows);
    d.sizes = std::move(sizes);
    return d;
}

// A widget nested `levels` deep, built in memory (the parser would refuse it).
inline CustomWidgetDefinition deepWidget(int levels)
{
    CustomRow inner = row({el(Type::text, "{cpu}")});
    // Starts at 1 because the inner row is already one level: deepWidget(3) is that row inside two
    // containers.
    for (int i = 1; i < levels; ++i)
        inner = container({inner});
    return widget({inner});
}

inline CustomAIDesigner::Kit kitFor(const CustomWidgetDefinition& d, CustomAIDesigner::Options options = {},
                                    WidgetSize size = WidgetSize::small)
{
    using namespace CustomAIDesigner;
    const Anatomy a = anatomy(d);
    // The accent is a fixed red instead of the recipe's, so expected colours do not shift with the
    // topic. No wish is used to find the topic.
    return Kit{d, a, recipe(topic(d, a, QString())), options, QStringLiteral("#FF0000"), size};
}

inline CustomAIDesigner::Part part(CustomElement main)
{
    CustomAIDesigner::Part p;
    // Role and nature must be read before main is moved from below.
    p.role = CustomAIDesigner::role(main);
    p.nature = CustomAIDesigner::nature(main);
    p.main = std::move(main);
    return p;
}

} // namespace qv::designfix
