#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// What the On Click section of a kind's page offers and shows: the four
// actions the desktop runs ("none", "app", "url", "shortcut"), their labels
// and placeholders, and the note of the kinds that are typed into.
namespace WidgetClickChoice {

const QStringList& values();
// The option's label; any other value as it stands.
QString label(const QString& value);
// The target field's placeholder; empty for "none" and unknown values.
QString placeholder(const QString& value);
// The note shown instead of the choice for a kind that is typed into.
std::optional<QString> typingNote(const QString& kind);

struct Shown {
    QString action;     // the value the section marks
    QString target;     // the target the desktop would use
    bool isDefault = false; // nothing stored: the kind's own action
    friend bool operator==(const Shown&, const Shown&) = default;
};
// The stored "clickAction" with its "clickTarget"; with none stored, the
// action a click on the desktop really runs for the kind.
Shown shown(const QString& kind, const std::optional<WidgetSettings>& settings);
// The disclosure's summary line.
QString summary(const QString& kind, const std::optional<WidgetSettings>& settings);

} // namespace WidgetClickChoice
} // namespace qv
