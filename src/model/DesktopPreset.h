#pragma once

#include "WidgetInstance.h"
#include "WidgetSize.h"

#include <QList>
#include <QString>
#include <functional>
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

    // What placing the preset does on a desktop that already holds
    // `countOf(kind)` widgets of each kind: the entries placed, in order, and
    // those left out because their kind is at its limit per desktop.
    struct Placement {
        struct LeftOut {
            QString kind;
            int limit = 1; // widgets of the kind one desktop holds at most
            friend bool operator==(const LeftOut&, const LeftOut&) = default;
        };
        QList<Entry> placed;
        QList<LeftOut> leftOut;
        int count() const { return int(placed.size()); }
    };
    Placement plan(const std::function<int(const QString&)>& countOf) const;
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
