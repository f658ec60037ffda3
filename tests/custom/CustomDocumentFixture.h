#pragma once

#include "CustomFixture.h"
#include "custom/document/CustomCoding.h"

#include <gtest/gtest.h>

namespace qv::test {

// Reading documents from JSON text in tests.
inline CustomWidgetDefinition readWidget(const QString& json)
{
    auto read = CustomCoding::readDefinition(json.toUtf8());
    if (auto* error = std::get_if<CustomDecodeError>(&read)) {
        ADD_FAILURE() << "unreadable: " << error->describe().toStdString() << " in " << json.toStdString();
        return {};
    }
    return std::get<CustomWidgetDefinition>(read);
}

// The describe() line of a document that fails; empty when it reads.
inline QString readFailure(const QString& json)
{
    auto read = CustomCoding::readDefinition(json.toUtf8());
    if (auto* error = std::get_if<CustomDecodeError>(&read))
        return error->describe();
    return {};
}

// A widget of one row holding the element given as JSON.
inline CustomWidgetDefinition withElement(const QString& elementJSON)
{
    return readWidget(QStringLiteral(R"({"name":"W","rows":[{"elements":[%1]}]})").arg(elementJSON));
}

inline QStringList messages(const QList<CustomWidgetIssue>& issues)
{
    QStringList out;
    for (const auto& i : issues)
        out.append(i.message());
    return out;
}

} // namespace qv::test
