#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

struct CustomDecodeError;

// The one door through which text that should hold a custom widget becomes a
// definition. This build reads clean JSON (the strict path); the lenient
// reader with its repairs stands behind the same entry.
namespace CustomWidgetImporter {

struct Options {
    bool strict = false;
    bool clampSchema = true;
};

struct Outcome {
    std::optional<CustomWidgetDefinition> widget;
    bool foundJSON = false;
    QStringList repairs;
    std::optional<QString> failure;
    std::optional<QString> note;
};

Outcome read(const QString& text, const Options& options);
Outcome readStrict(const QString& text);
QString describe(const CustomDecodeError& error);

} // namespace CustomWidgetImporter
} // namespace qv
