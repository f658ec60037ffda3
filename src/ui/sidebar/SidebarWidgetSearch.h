#pragma once

#include "model/WidgetInstance.h"
#include "model/WidgetSearch.h"
#include "ui/window/ConfigSection.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

namespace qv {

// One hit of the sidebar search, identified by where it leads.
struct SidebarSearchResult {
    struct Stack {
        QUuid id;
        bool operator==(const Stack&) const = default;
    };
    struct Custom {
        QUuid id;
        bool operator==(const Custom&) const = default;
    };
    using Destination = std::variant<ConfigSection, Custom, Stack>;

    Destination destination;
    QString title;
    QString symbol;
    QString badgeID;
    std::optional<QString> subtitle;

    // The widget kind of a widget hit; none for any other hit.
    std::optional<QString> widgetKind() const;
    bool operator==(const SidebarSearchResult&) const = default;
};

// What the search needs of a user's custom widget.
struct SidebarCustomWidget {
    QUuid id;
    QString name;
    QString symbol;
};

// The sidebar's search over built-in kinds, three places of the window, the
// user's custom widgets and the stacks on the desktop, best first.
namespace SidebarWidgetSearch {

QList<SidebarSearchResult> results(const WidgetSearchQuery& query, const QList<SidebarCustomWidget>& custom,
                                   const QList<WidgetInstance>& instances);
// "custom." and the id as the arrangement writes it.
QString customKind(const QUuid& id);

} // namespace SidebarWidgetSearch
} // namespace qv
