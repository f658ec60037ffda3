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

// Built on the first call and shared from then on, so the display name stays as it was looked up
// at that moment. It reads kind, which must already be initialised: a static initialiser in
// another source file could run too early.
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

// Builds a fresh value on each call, unlike metadata() and definition(), so a caller may change
// its copy without affecting others.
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
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("radar224"), .size = WidgetSize::wideTall, .figures = {0.78, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("news"), .size = WidgetSize::wideTall, .figures = {0.8, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("news"), .size = WidgetSize::banner, .settings = {{QStringLiteral("_offset"), QStringLiteral("{step}")}}, .figures = {0.8, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("newWidgets"), .size = WidgetSize::wideTall},
    };
    // The key is taken from the option itself, so renaming it there carries over to here.
    t.fetchedAddressKeys = {NewsOptions::feeds().key};
    t.options = NewsOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    using O = InteractionDemo::Outcome;
    // The film's beats below refer to these entries by index: step 0 is the scroll, step 1 the
    // click. Reordering or inserting entries means renumbering the beats.
    t.guideSteps = {
        {G::scroll, QStringLiteral("interact.news.scroll"), QStringLiteral("Read on through the headlines.")},
        {G::click, QStringLiteral("interact.news.click"), QStringLiteral("A headline opens its article.")},
    };
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.5}, .gesture = G::scroll, .step = 0, .frames = D::seq(QStringLiteral("_offset"), QList<int>{1, 2, 3}), .hold = 0.8},
        B{.at = {0.45, 0.2}, .anchors = {QStringLiteral("headline")}, .gesture = G::click, .step = 1, .frames = D::Frames{W{{QStringLiteral("_read"), QStringLiteral("1")}}}, .outcome = O::opens, .hold = 1.2},
    }};
    return t;
}

// The factories hand out new widgets without passing a parent, so whoever calls them has to take
// ownership.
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

// Every length is a fraction of s, so the drawing scales with the badge. The unnamed time argument
// is there only to fit the signature that WidgetBadge::art is given; the picture does not depend
// on it.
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
    // Only stores the function; nothing is painted until the badge's user calls it with a painter,
    // size and tint.
    b.art = newspaper;
    return b;
}

} // namespace qv
