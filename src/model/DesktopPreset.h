#pragma once

#include "WidgetInstance.h"
#include "WidgetSize.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

struct GridLayout;

// A named set of widgets with grid positions, laid out in one step.
struct DesktopPreset {
    struct Entry {
        QString kind;
        WidgetSize size = WidgetSize::small;
        int col = 0;
        int row = 0;
        std::optional<WidgetSettings> settings;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    QString id;
    QString title;
    QString subtitle;
    QString symbol;
    QList<Entry> entries;

    int widgetCount() const { return static_cast<int>(entries.size()); }
    // The entries whose kind the registry resolves, in order.
    QList<Entry> availableEntries() const;

    static const DesktopPreset& start();
    static const DesktopPreset& work();
    static const DesktopPreset& calm();
    static const DesktopPreset& developer();
    static const DesktopPreset& aesthetic();
    // The presets offered in the settings window (start is not among them).
    static const QList<DesktopPreset>& all();

    // The fixed four-widget layout the capture and preview tools draw; fresh ids at every call.
    static GridLayout starterLayout();

    friend bool operator==(const DesktopPreset&, const DesktopPreset&) = default;
};

} // namespace qv
