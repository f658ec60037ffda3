#pragma once

#include "CustomAppValues.h"
#include "CustomJSON.h"
#include "platform/BatterySnapshot.h"
#include "services/system/SystemSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace qv {

// Everything a custom widget can show at one moment, gathered for one drawing.
struct CustomValueBag {
    QDateTime now;
    std::optional<BatterySnapshot> battery;
    std::optional<SystemSnapshot> system;
    QString host;
    QString user;
    double uptime = 0; // seconds
    std::optional<CustomJSON> data;
    QHash<QString, CustomJSON> named;
    std::optional<CustomJSON> item;
    std::optional<QString> dataError;
    CustomAppValues app;
    QSet<QString> fileSources;

    // The main answer without a name; else the named answer spelled exactly so.
    std::optional<CustomJSON> document(const std::optional<QString>& name) const;

    // A bag with the time and nothing else, as addresses are rendered with.
    static CustomValueBag empty(const QDateTime& now);
    // Fixed sample values, so that a widget shows before any source answered.
    static CustomValueBag preview(const QDateTime& now);
    // The sample answer of the preview bag.
    static CustomJSON previewDocument(const QDateTime& now);
};

} // namespace qv
