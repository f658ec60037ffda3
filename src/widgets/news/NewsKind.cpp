// What the "news" kind is: its catalogue metadata, traits, badge and views.

#include "widgets/news/NewsKind.h"

#include "settings/Localization.h"
#include "ui/kit/BadgeArtParts.h"
#include "widgets/news/NewsOptions.h"
#include "widgets/news/NewsSettings.h"
#include "widgets/news/NewsView.h"

#include <QPainter>

namespace qv {

const QString NewsKind::kind = QStringLiteral("news");

const WidgetMetadata& NewsKind::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("News")),
        .symbol = QStringLiteral("newspaper"),
        .allowedSizes = {S::wide, S::banner, S::tall, S::large, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::wideTall,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits NewsKind::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::newsSites, P::Destination::newsSites, P::Permission::none};
    t.maxInstances = 3;
    t.catalogPlace = 340;
    t.badge = newsBadge();
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.news"), QStringLiteral("Shows headlines of the news sites you chose.")};
    t.showcases = {
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("newWidgets"), .size = WidgetSize::wideTall},
    };
    t.fetchedAddressKeys = {NewsOptions::feeds().key};
    t.options = NewsOptions::declared();
    return t;
}

const WidgetDefinition& NewsKind::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new NewsView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new NewsSettings(instance, chrome); },
    };
    return definition;
}

namespace {

void newspaper(QPainter& p, qreal s, const QColor& tint, const QDateTime&)
{
    const QRectF page = badgeart::box(0.62 * s, 0.5 * s);
    badgeart::fillRounded(p, page, 0.06 * s, badgeart::white());
    const QColor ink = tint.darker(120);
    badgeart::fillRounded(p, QRectF(page.left() + 0.06 * s, page.top() + 0.07 * s, 0.22 * s, 0.16 * s), 0.02 * s, ink);
    for (int i = 0; i < 4; ++i) {
        const qreal y = page.top() + (0.09 + 0.09 * i) * s;
        const qreal left = i < 2 ? page.left() + 0.32 * s : page.left() + 0.06 * s;
        badgeart::fillCapsule(p, QRectF(left, y, page.right() - 0.06 * s - left, 0.035 * s), badgeart::faded(ink, 0.8));
    }
}

} // namespace

WidgetBadge newsBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.90, 0.36, 0.32};
    b.art = newspaper;
    return b;
}

} // namespace qv
