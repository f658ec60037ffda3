#pragma once

#include "RefreshCadence.h"
#include "WidgetPermission.h"
#include "WidgetSize.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// The description of one widget kind, built in or custom.
struct WidgetMetadata {
    QString kind;
    QString displayName; // already localised
    QString symbol;
    QList<WidgetSize> allowedSizes;
    WidgetSize defaultSize = WidgetSize::small;
    RefreshCadence refresh = {};
    QList<WidgetPermission> permissions = {};
    bool hasSettings = false;
    bool fullBleed = false;
    bool chromeless = false;

    // The extra words catalogue search finds the kind by: every shipped
    // language's keyword text, split at "|", empty pieces dropped.
    QStringList searchKeywords() const;
    // Splits one keyword text; pieces keep their spaces and case.
    static QStringList splitKeywords(const QString& text);

    static QString nameKey(const QString& kind) { return QStringLiteral("widget.") + kind + QStringLiteral(".name"); }
    static QString keywordsKey(const QString& kind)
    {
        return QStringLiteral("widget.") + kind + QStringLiteral(".keywords");
    }

    friend bool operator==(const WidgetMetadata&, const WidgetMetadata&) = default;
};

} // namespace qv
