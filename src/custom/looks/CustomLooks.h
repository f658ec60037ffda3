#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// A named colour scheme for a custom widget.
struct CustomLook {
    QString id;
    QString title;
    std::optional<QStringList> background;
    QString accent;
    std::optional<QString> design;
    std::optional<QString> ink;
    std::optional<QString> muted;
    std::optional<QStringList> card;
    std::optional<QString> border;
    bool operator==(const CustomLook&) const = default;
};

// The ten built-in looks, and a widget restyled with one of them. The words
// any look writes are recognised and replaced, so looks apply one after
// another and applying the same look again changes nothing.
namespace CustomLooks {
QList<CustomLook> all();
std::optional<CustomLook> named(const QString& id);
CustomWidgetDefinition apply(const CustomLook& look, const CustomWidgetDefinition& definition);
} // namespace CustomLooks

} // namespace qv
