#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace qv {

// The "web" kind: one http(s) page live in a tile, in a memory-only profile of
// its own, zoomed, reloaded on a schedule and clickable only when allowed.
struct WebWidget {
    WebWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // How often the page reloads itself; stored by its raw value.
    enum class Reload { never, minute, fiveMinutes, fifteenMinutes, hour };
    static std::optional<Reload> reloadFrom(const QString& raw); // exactly the raw values, case-sensitive
    static QString raw(Reload reload);
    static QString title(Reload reload);
    static std::optional<int> intervalSeconds(Reload reload); // none for never

    // The one gate between a typed address and a page: trimmed, "https://" in
    // front when no "://" is present, parsed, http or https with a host.
    static std::optional<QUrl> url(const QString& text);
    // The scheme of a navigation a pane allows at all (http, https, any case).
    static bool allowedScheme(const QUrl& url);

    // The options as every reader reads them; an absent instance or map reads the defaults.
    static QString address(const WidgetInstance* instance);
    static double zoom(const WidgetInstance* instance);
    static double zoomFrom(const QString& text); // 0.5...2.0, 1.0 for a text that is no number
    static Reload reload(const WidgetInstance* instance);
    static bool interactive(const WidgetInstance* instance);

    // The host the drawn browser shows when no allowed address names one.
    static const QString demoHost;
};

} // namespace qv
