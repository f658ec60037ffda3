/*
 * Describes the web tile kind to the rest of the program and turns its stored option texts into
 * typed values. The readers taking an instance fetch a text through WebOptions; zoom and reload
 * then go through a parser that settles on a default when the text makes no sense. An address
 * instead has to pass url(), which gives none when it refuses. Nothing here loads a page.
 */
#include "widgets/web/WebWidget.h"

#include "settings/Localization.h"
#include "widgets/web/WebBadge.h"
#include "widgets/web/WebOptions.h"
#include "widgets/web/WebSettingsView.h"
#include "widgets/web/WebView.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace qv {

const QString WebWidget::kind = QStringLiteral("web");
const QString WebWidget::demoHost = QStringLiteral("quorvane.example");

// Built on the first call and kept, so the display name stays in the language in use at that
// moment.
const WidgetMetadata& WebWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Web Page")),
        .symbol = QStringLiteral("globe"),
        .allowedSizes = {S::large, S::banner, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::wideTall,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

const WidgetDefinition& WebWidget::definition()
{
    // The tile is made without a parent, so whoever calls the factory has to take ownership of it.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new WebView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new WebSettingsView(instance, chrome); },
    };
    return definition;
}

WidgetTraits WebWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::webPage, P::Destination::webPage, P::Permission::none};
    t.maxInstances = 2;
    // A page of the user's choosing: never offered for the lock screen.
    t.offLockGallery = true;
    t.catalogPlace = 310;
    t.badge = webBadge();
    t.contentKeys = {WebOptions::url().key};
    // The label goes through the same gate as the page: "example.org/news" gives "example.org",
    // and a refused address gives no label.
    t.copyLabel = [](const WidgetInstance& instance) -> std::optional<QString> {
        const auto page = url(address(&instance));
        if (!page || page->host().isEmpty())
            return std::nullopt;
        return page->host();
    };
    t.options = WebOptions::declared();
    return t;
}

std::optional<WebWidget::Reload> WebWidget::reloadFrom(const QString& raw)
{
    // Comparing with raw() keeps both directions in step. A new interval must join this list too,
    // or its stored value reads as none.
    for (Reload r : {Reload::never, Reload::minute, Reload::fiveMinutes, Reload::fifteenMinutes, Reload::hour})
        if (raw == WebWidget::raw(r))
            return r;
    return std::nullopt;
}

QString WebWidget::raw(Reload reload)
{
    switch (reload) {
    case Reload::minute: return QStringLiteral("minute");
    case Reload::fiveMinutes: return QStringLiteral("fiveMinutes");
    case Reload::fifteenMinutes: return QStringLiteral("fifteenMinutes");
    case Reload::hour: return QStringLiteral("hour");
    case Reload::never: break;
    }
    return QStringLiteral("never");
}

QString WebWidget::title(Reload reload)
{
    for (const WidgetOptionValue& v : WebOptions::reload().values)
        if (v.value == raw(reload))
            return L(v.labelKey, v.label);
    return raw(reload);
}

// Seconds, while the pane's reload input is in milliseconds: 300 here has to arrive there as
// 300000.
std::optional<int> WebWidget::intervalSeconds(Reload reload)
{
    switch (reload) {
    case Reload::minute: return 60;
    case Reload::fiveMinutes: return 300;
    case Reload::fifteenMinutes: return 900;
    case Reload::hour: return 3600;
    case Reload::never: break;
    }
    return std::nullopt;
}

// Looks at the scheme alone. The engine module also gets this function as a hook and asks it about
// navigations, so widening it widens both.
bool WebWidget::allowedScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

std::optional<QUrl> WebWidget::url(const QString& text)
{
    QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Without a scheme, "example.org" would parse as a path with no host, and "example.org:8080"
    // would take the host for a scheme.
    if (!typed.contains(QLatin1String("://")))
        typed.prepend(QLatin1String("https://"));
    // Strict parsing refuses malformed text that the tolerant mode would quietly repair.
    const QUrl page(typed, QUrl::StrictMode);
    if (!page.isValid() || page.scheme().isEmpty() || !allowedScheme(page) || page.host().isEmpty())
        return std::nullopt;
    return page;
}

QString WebWidget::address(const WidgetInstance* instance)
{
    return WebOptions::url().text(instance);
}

double WebWidget::zoomFrom(const QString& text)
{
    // The whole text as a number in the C locale: no blanks around it.
    const QByteArray bytes = text.toUtf8();
    // Stays 1.0 unless the whole text parses: "1.5x" gives 1.0, "3" is clamped to 2.0 and "0.2" to
    // 0.5.
    double value = 1.0;
    // strtod skips leading blanks by itself, so they are ruled out here; trailing ones fail the
    // end check below.
    if (!bytes.isEmpty() && !std::isspace(static_cast<unsigned char>(bytes.front()))) {
        // Under a locale with a decimal comma, plain strtod would stop at the point in "1.5". Made
        // once and never freed.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        char* end = nullptr;
        const double parsed = strtod_l(bytes.constData(), &end, c);
        if (end == bytes.constData() + bytes.size())
            value = parsed;
    }
    // strtod accepts "nan", and a NaN would pass through the min and max below unchanged, since
    // its comparisons are false.
    if (std::isnan(value))
        return 0.5;
    return std::min(std::max(value, 0.5), 2.0);
}

double WebWidget::zoom(const WidgetInstance* instance)
{
    const auto stored = WebOptions::zoom().stored(instance);
    return stored ? zoomFrom(*stored) : 1.0;
}

WebWidget::Reload WebWidget::reload(const WidgetInstance* instance)
{
    // An unknown stored text counts as never, so it cannot start a reload timer.
    return reloadFrom(WebOptions::reload().text(instance)).value_or(Reload::never);
}

bool WebWidget::interactive(const WidgetInstance* instance)
{
    // Only the exact text "on" allows clicks; other texts leave the page still.
    return WebOptions::interactive().text(instance) == QLatin1String("on");
}

} // namespace qv
