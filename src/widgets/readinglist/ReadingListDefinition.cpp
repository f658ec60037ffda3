// What the "readinglist" kind is: its catalogue metadata and its traits.

#include "widgets/readinglist/ReadingListWidget.h"

#include "settings/Localization.h"
#include "widgets/readinglist/ReadingListOptions.h"
#include "widgets/readinglist/ReadingListSettings.h"
#include "widgets/readinglist/ReadingListView.h"

namespace qv {

// Constructed during static start-up, in no fixed order relative to other source files. metadata()
// copies it, so it must not be called from another file's static initialiser.
const QString ReadingListWidget::kind = QStringLiteral("readinglist");

const WidgetMetadata& ReadingListWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call and then kept, so the name is looked up through L() once. The
    // default size has to be one of the allowed sizes.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Reading List")),
        .symbol = QStringLiteral("books.vertical.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Builds a new value on each call, unlike metadata() and definition(), which hand out one kept
// object. A caller may change its copy freely.
WidgetTraits ReadingListWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::savedLinks, P::Destination::onOpen, P::Permission::none};
    t.maxInstances = 3;
    t.contentKeys = {ReadingList::key};
    // The host of the next link tells copies apart; its whole address when it has none.
    t.copyLabel = [](const WidgetInstance& instance) -> std::optional<QString> {
        const QList<ReadingLink> links = ReadingList::links(&instance);
        // Must come before first(), which requires a non-empty list. A tile without links gets no
        // label at all rather than an empty one.
        if (links.isEmpty())
            return std::nullopt;
        return links.first().host();
    };
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.readinglist"), QStringLiteral("Shows the links you saved to read.")};
    t.catalogPlace = 330;
    t.badge.color = WidgetBadge::Rgb{0.56, 0.36, 0.78};
    t.showcases = {
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("newWidgets"), .size = WidgetSize::large},
    };
    t.options = ReadingListOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    using O = InteractionDemo::Outcome;
    // The order matters: the film's beats refer to these entries by position, 0 for the drag and 1
    // for the click. Moving or inserting a step means renumbering the beats.
    t.guideSteps = {
        {G::drag, QStringLiteral("interact.reading.drag"), QStringLiteral("Drop a link on it to keep it for later.")},
        {G::click, QStringLiteral("interact.reading.click"), QStringLiteral("A click opens a link; the tick marks it as read.")},
    };
    // The beats follow the tile's use: a link is dropped, one is opened, one is ticked off. The
    // drop has two frames, the first setting _over and the second _added, while the opening click
    // changes no settings and only names its outcome. Both clicks share step 1 because one
    // sentence explains them.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {1.05, 1.1}, .gesture = G::drag, .step = 0, .frames = D::Frames{W{{QStringLiteral("_over"), QStringLiteral("1")}}, W{{QStringLiteral("_over"), QStringLiteral("")}, {QStringLiteral("_added"), QStringLiteral("1")}}}, .dragTo = QPointF(0.35, 0.895), .carries = QStringLiteral("link"), .hold = 0.8},
        B{.at = {0.27, 0.224}, .anchors = {QStringLiteral("open")}, .gesture = G::click, .step = 1, .outcome = O::opens, .hold = 1},
        B{.at = {0.851, 0.257}, .anchors = {QStringLiteral("done")}, .gesture = G::click, .step = 1, .frames = D::Frames{W{{QStringLiteral("_read"), QStringLiteral("1")}}}, .hold = 1.2},
    }};
    return t;
}

const WidgetDefinition& ReadingListWidget::definition()
{
    // metadata() runs while this object is being built, so it must never call definition() in
    // turn: re-entering a static that is still initialising is undefined. The two functions create
    // a new widget per call, and nothing is created until they are called.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new ReadingListView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new ReadingListSettings(instance, chrome); },
    };
    return definition;
}

const QList<ReadingLink>& ReadingListWidget::examples()
{
    // The lambda runs once, on the first call, and the returned reference stays valid until the
    // program shuts down.
    static const QList<ReadingLink> samples = [] {
        QList<ReadingLink> out;
        // Each row holds the address, then the translation key and the English title. The texts
        // are read as Latin-1 below, so keep them plain ASCII: a UTF-8 accent would turn into two
        // wrong characters.
        const std::pair<const char*, std::pair<const char*, const char*>> rows[] = {
            {"https://fieldjournal.example.org/articles/field-notes", {"reading.sample1", "Field notes"}},
            {"https://lightandform.example.com/essays/the-shape-of-light", {"reading.sample2", "The shape of light"}},
            {"https://coastwise.example.net/guides/tides", {"reading.sample3", "A guide to the tides"}},
        };
        // A row that make() turns down is left out silently, so callers should go by the list's
        // size and not count on three entries.
        for (const auto& [address, title] : rows)
            if (const auto link = ReadingLink::make(QString::fromLatin1(address),
                                                    L(QString::fromLatin1(title.first), QString::fromLatin1(title.second))))
                out << *link;
        return out;
    }();
    return samples;
}

} // namespace qv
