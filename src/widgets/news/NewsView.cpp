/*
 * Draws a News tile from the shared feed, read and image stores and opens a headline on a click.
 * Clock ticks, scrolling, new settings and store signals lead to relayout(), which takes the
 * headlines from visible(), builds a ticker or a list by tile size, runs the layout and then lays
 * click areas over the frames it produced. m_now is the time of the last drawing and decides ages
 * and the ticker's headline, while m_tickedAt is the last clock tick and decides when to fetch.
 * Fetching is left to the store; its answers come back through feedsChanged(), which skips those
 * that would change nothing here. Demo tiles take the same path with built-in headlines and
 * neither load feeds nor open links.
 */
#include "widgets/news/NewsView.h"

#include "host/FilmState.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "parts/RemoteImageView.h"
#include "parts/ViewTransition.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "services/images/RemoteImageCache.h"
#include "services/news/FeedStore.h"
#include "services/news/NewsFeeds.h"
#include "services/news/NewsReadStore.h"
#include "services/sound/WidgetSound.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/news/NewsOptions.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace qv {

// What the tile shows, for the live check; off unless QT_LOGGING_RULES asks. Never a title or address.
Q_LOGGING_CATEGORY(lcNewsTile, "quorvane.widgets.news", QtWarningMsg)

using namespace kit;

namespace newsview {

// These ids tie drawing to clicking: relayout() puts them on views, and placeButtons() looks up
// the frames under the same names. Rows add their number, as in "row.0".
const QString kTicker = QStringLiteral("ticker");
const QString kLead = QStringLiteral("lead");
const QString kRow = QStringLiteral("row.");

// Rounds towards minus infinity, where C++ division rounds towards zero: -7 / 30 is 0, but the
// floor is -1. Periods thus keep equal length on both sides of zero.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Maps any position onto 0 to n - 1, also when scrolled backwards: with 8 headlines, -1 gives 7
// and 17 gives 1. An empty list gives 0, which is not a valid index, so callers check n first.
int wrap(qint64 i, int n)
{
    return n <= 0 ? 0 : int(((i % n) + n) % n);
}

// A "demo:" picture: the symbol on a gradient whose hue the name fixes.
View demoPicture(const QString& symbol, double width, double height)
{
    int sum = 0;
    // The sum stays below 1000 and depends only on the characters, so a symbol keeps its colours
    // from run to run. For the single letter "a" (97), 37 * 97 = 3589 leaves 589, a hue of 0.589.
    for (const char32_t c : symbol.toStdU32String())
        sum = (sum + 37 * int(c % 1000)) % 1000;
    const double h = sum / 1000.0;
    // The second hue lies 0.12 further round the colour circle; fmod brings it back below 1, since
    // Qt accepts hues from 0 to 1.
    const double h2 = std::fmod(h + 0.12, 1.0);
    const QColor from = QColor::fromHsvF(float(h), 0.45f, 0.75f);
    const QColor to = QColor::fromHsvF(float(h2), 0.55f, 0.45f);
    const double side = std::min(width, height);
    // In a wide picture the symbol moves up by 12% of the shorter side, away from the bottom edge,
    // where a lead's headline may lie. At 300 by 74 that is about 9 pixels; at 46 by 46 it stays
    // centred.
    const double lift = width > 1.6 * height ? -0.12 * side : 0;
    return ZStack({Color(Fill::linear({from, to}, QPointF(0, 0), QPointF(1, 1))),
                   Symbol(symbol)
                       .font(Font::system(std::max(1.0, 0.42 * side), Weight::Semibold))
                       .foreground(Fill(QColor::fromRgbF(1, 1, 1, 0.85f)))
                       .offset(0, lift)})
        .frame(width, height);
}

// A headline's picture: drawn here for "demo:", else from the shared cache.
View picture(RemoteImageCache* cache, const QString& address, const QColor& placeholder, double width, double height)
{
    if (address.startsWith(QLatin1String("demo:")))
        return demoPicture(address.mid(5), width, height);
    // The cache is consulted when painting, not when laying out, so a picture that arrives later
    // needs only a repaint. The closure keeps the bare cache pointer; setEnvironment() lays out
    // again after follow(), which replaces closures that hold the former cache.
    return Canvas([cache, address, placeholder](QPainter& p, const QRectF& r) {
               if (address.isEmpty() || !cache) {
                   p.fillRect(r, placeholder);
                   return;
               }
               RemoteImageView(cache, address, RemoteImageView::ContentMode::fill, placeholder).paint(p, r);
           })
        .frame(width, height);
}

} // namespace newsview

// One opener for all tiles of the process; while it is empty, open() goes to the desktop's URL
// handler.
NewsView::Opener NewsView::s_opener;

void NewsView::setOpenerForTesting(Opener opener)
{
    s_opener = std::move(opener);
}

NewsView::NewsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // Set before the subscription and the first layout, as both rely on it. A pinned time also
    // makes the tile ignore ticks, so its ages and ticker position stand still.
    m_now = m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();
    followEnvironment(m_motion, m_env);
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { scrollBy(steps); });
    // The first call comes at once with the clock's last time: the tile already holds a newer one.
    TickCoordinator::orDetached(m_env.tickerReference).subscribe(this, [this](const QDateTime& t) {
        if (m_subscribed && !m_env.pinnedTime)
            tick(t);
    });
    m_subscribed = true;
    // The stores must be known before the first layout, and so must the feed list. Nothing is
    // fetched here: the first request comes with showEvent().
    follow();
    m_feeds = feedList();
    relayout();
}

void NewsView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    // Comes before refresh() and relayout(), which use the stores it looks up.
    follow();
    const QStringList feeds = feedList();
    // Only a changed feed list is worth a request. Other settings, such as the words or the
    // pictures, are picked up by the layout below.
    if (feeds != m_feeds) {
        // Must be assigned first, since refresh() asks for m_feeds.
        m_feeds = feeds;
        refresh(SnapshotClock::systemNow());
    }
    relayout();
}

bool NewsView::demo() const
{
    return m_env.snapshotMode || m_env.showsDemoContent;
}

// These three sizes show one headline at a time; the other sizes get the list. Both relayout() and
// placeButtons() branch on this, so they agree on which ids exist.
bool NewsView::ticker() const
{
    return m_size == WidgetSize::small || m_size == WidgetSize::wide || m_size == WidgetSize::banner;
}

void NewsView::follow()
{
    // Old connections go first. Without this, each new environment would add another set, and one
    // store signal would lay the tile out several times.
    for (const auto& c : m_follows)
        disconnect(c);
    m_follows.clear();
    const TileServices& s = m_env.services;
    m_store = s.newsFeeds ? s.newsFeeds() : nullptr;
    m_read = s.newsRead ? s.newsRead() : nullptr;
    m_images = s.remoteImages ? s.remoteImages() : nullptr;
    // Store news passes through feedsChanged(), which may skip the layout. A change of read marks
    // always lays out, as it can alter both the rows and their look.
    if (m_store)
        m_follows.push_back(connect(m_store, &FeedStore::statesChanged, this, [this] { feedsChanged(); }));
    if (m_read)
        m_follows.push_back(connect(m_read, &NewsReadStore::changed, this, [this] { relayout(); }));
    if (m_images)
        m_follows.push_back(RemoteImageView::repaintOnArrival(m_images, this));
}

QStringList NewsView::feedList() const
{
    const WidgetInstance* i = instance();
    return NewsWidget::feeds(i ? i->settings : std::optional<QMap<QString, QString>>(QMap<QString, QString>()));
}

int NewsView::seedOffset() const
{
    // A live tile ignores the seed, even if one is stored.
    if (!demo())
        return 0;
    const auto n = WidgetOption::wholeNumberFrom(NewsOptions::offsetSeed().stored(instance()).value_or(QString()));
    // The clamp keeps a huge stored number within int; missing text or text that is not a number
    // starts at the first headline.
    return n ? int(std::clamp<qint64>(*n, -1000000, 1000000)) : 0;
}

void NewsView::refresh(const QDateTime& now)
{
    // Pictures and previews never load: only a live tile asks the store.
    if (!m_store || m_env.snapshotMode || m_env.showsDemoContent || !m_env.fetchesLiveData || m_feeds.isEmpty())
        return;
    // Counts the requests really passed on, not the calls turned away above.
    ++m_refreshes;
    m_store->refresh(m_feeds, now, false);
}

void NewsView::tick(const QDateTime& time)
{
    // Against the last tick, not the last drawing: a list drawn once a
    // minute would otherwise ask every second of each minute's second half.
    const qint64 after = time.toSecsSinceEpoch();
    // On the first tick there is no earlier one, so the last drawing's time stands in.
    const qint64 before = std::exchange(m_tickedAt, after).value_or(m_now.toSecsSinceEpoch());
    // Every 30 s of the clock; a 2 s clock may skip the exact second, so a crossed boundary counts.
    if (!demo() && newsview::floorDiv(after, 30) != newsview::floorDiv(before, 30))
        refresh(time);
    // Without a step the list has no rotation to follow; the ticker's step is read at each tick,
    // so a changed interval needs no extra signal.
    const std::optional<int> step = ticker() ? std::optional<int>(NewsOptions::step(instance())) : std::nullopt;
    if (NewsWidget::redraws(time, m_now, step)) {
        // Moves only together with a drawing, so m_now tells what time the tile currently shows.
        // Setting it at every tick would make redraws() compare against a time never drawn.
        m_now = time;
        relayout();
    }
}

void NewsView::scrollBy(int steps)
{
    if (steps == 0)
        return;
    // Left unbounded on purpose of wrapping later: relayout() maps it onto the list's present
    // length, which may change between two scrolls.
    m_offset += steps;
    relayout();
}

// Gives the headlines in drawing order. Demo headlines are filtered by the words but skip the
// cache and the read marks. Live ones come from the cached merge and then lose the read ones, if
// the setting says so.
QList<FeedItem> NewsView::visible() const
{
    const WidgetInstance* i = instance();
    const QStringList only = NewsWidget::words(NewsOptions::only().stored(i));
    const QStringList hide = NewsWidget::words(NewsOptions::hide().stored(i));
    if (demo())
        return NewsWidget::filtered(NewsWidget::demoItems(m_now), only, hide);
    // The merge copies and sorts every item: a ticker's steps and the
    // minutes' redraws reuse it while the feeds and the words stay the same.
    QList<std::optional<ParsedFeed>> sources;
    if (m_store) {
        const auto& states = m_store->states();
        for (const QString& address : m_feeds) {
            const auto state = states.constFind(FeedStore::keyOf(address));
            // One entry per feed, empty for one not loaded, so that positions match m_feeds;
            // merge() pairs the two by index.
            sources.push_back(state != states.cend() ? state->feed : std::nullopt);
        }
    }
    // The cached merge holds only while addresses, feed contents and both word lists are equal and
    // the sort order still stands at the present time. Read marks are not part of it, as they are
    // applied afterwards.
    if (!m_merged || m_merged->addresses != m_feeds || m_merged->sources != sources || m_merged->only != only || m_merged->hide != hide
        || !m_merged->sortsAlikeAt(m_now)) {
        // The latest date over all items, before the words filter them. Undated items do not
        // count, and it stays empty if there are no dates at all.
        std::optional<QDateTime> newest;
        for (const auto& source : sources)
            if (source)
                for (const FeedItem& item : source->items)
                    if (item.date && (!newest || *item.date > *newest))
                        newest = item.date;
        m_merged = Merged{m_feeds, sources, only, hide, merge(sources, only, hide), m_now, newest};
    }
    const QList<FeedItem>& filtered = m_merged->items;
    if (!NewsOptions::hidesRead(i) || !m_read)
        return filtered;
    QList<FeedItem> unread;
    for (const FeedItem& item : filtered)
        if (!m_read->isRead(item))
            unread.push_back(item);
    // With every headline read, all of them are shown again rather than an empty tile. So hiding
    // read headlines never leads to the empty state in relayout().
    return unread.isEmpty() ? filtered : unread;
}

QList<FeedItem> NewsView::merge(const QList<std::optional<ParsedFeed>>& sources, const QStringList& only, const QStringList& hide) const
{
    QList<ParsedFeed> feeds;
    // Stops at the shorter list, as sources is empty when there is no store.
    for (int k = 0; k < sources.size() && k < m_feeds.size(); ++k) {
        if (!sources.at(k))
            continue;
        const QString address = m_feeds.at(k).trimmed();
        // Works on a copy: the names and dropped pictures below must not reach the feed in the
        // caller's list, which is kept to compare against the store.
        ParsedFeed feed = *sources.at(k);
        const QString name = NewsWidget::sourceName(address, feed.title);
        for (FeedItem& item : feed.items) {
            // Written onto each item because the merged list no longer tells which feed an item
            // came from.
            item.source = name;
            // A picture from elsewhere than https or the feed's own host is not fetched.
            if (item.image && !NewsWidget::pictureAllowed(*item.image, address))
                item.image.reset();
        }
        feed.title = name;
        feeds.push_back(std::move(feed));
    }
    // The words are applied after merging, on items that already carry their source name.
    return NewsWidget::filtered(NewsWidget::merged(feeds, m_now), only, hide);
}

void NewsView::open(const FeedItem& item)
{
    if (demo() || m_env.interactionDemo)
        return;
    // The link is checked before anything is recorded, so a headline that cannot be opened is not
    // marked read either.
    const auto url = NewsWidget::openable(item.link);
    if (!url)
        return;
    if (m_read)
        m_read->markRead(item);
    // While sounds are silenced the headline still counts as read, but no browser opens.
    if (WidgetSound::silenced())
        return;
    if (s_opener)
        s_opener(*url);
    else
        QDesktopServices::openUrl(*url);
}

// Reduces the store's states to what this tile would draw from them, so that two results can be
// compared. It has to follow the same rules as the empty state in relayout(); a difference there
// would leave an outdated message standing.
QList<NewsView::FeedFace> NewsView::feedFaces() const
{
    QList<FeedFace> faces;
    if (!m_store)
        return faces;
    faces.reserve(m_feeds.size());
    for (const QString& address : m_feeds) {
        const auto& states = m_store->states();
        const auto state = states.constFind(FeedStore::keyOf(address));
        // A feed the store has no state for gets the default face, which the check for loading
        // below tells apart by "known".
        faces.push_back(state != states.cend() ? FeedFace{state->feed, state->error, true, state->startedAt.has_value()} : FeedFace{});
    }
    // Loads and errors show only in the empty state, which a feed with items never leaves for them.
    const bool headlines = std::any_of(faces.cbegin(), faces.cend(), [](const FeedFace& f) { return f.feed && !f.feed->items.isEmpty(); });
    // Levels errors and loading marks once there are headlines, so only a change in the feeds'
    // contents makes two results differ.
    if (headlines) {
        for (FeedFace& f : faces)
            f.error.reset(), f.known = true, f.loading = false;
        return faces;
    }
    // The empty state says one thing for all feeds: loading while any loads,
    // else the first error. Each feed's start and end need not lay out.
    FeedFace shown{std::nullopt, std::nullopt, true, false};
    // With one feed failed and another still loading, the result is "loading" without an error.
    // Once both have ended, the first error in feed order is kept, the same one relayout() shows.
    for (const FeedFace& f : faces)
        shown.loading = shown.loading || !f.known || f.loading;
    if (!shown.loading)
        for (const FeedFace& f : faces)
            if (f.error) {
                shown.error = f.error;
                break;
            }
    return {shown};
}

void NewsView::feedsChanged()
{
    // Every feed's load and answer is announced to every tile; one that
    // changes nothing this tile reads (another tile's feed, a time of
    // fetching) lays nothing out.
    if (feedFaces() == m_laidFeeds)
        return;
    relayout();
}

// Rebuilds everything the tile shows. The order matters: m_shown and m_hasLead are reset and
// refilled while the views are built, the layout then yields frames, and placeButtons() needs all
// three.
void NewsView::relayout()
{
    using namespace newsview;
    ++m_layouts;
    // Taken before building, so the next store signal is measured against what this layout saw.
    m_laidFeeds = feedFaces();
    const Theme theme = TileTheme::resolve(m_env);
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor separator = theme.separator.toQColor();
    const bool keepPicked = TileTheme::keepsPickedColors(m_env);
    const QColor accentInk = theme.labelInk(theme.accent, keepPicked).toQColor();
    const QColor placeholder = TileTheme::withOpacity(secondary, 0.12);
    const WidgetInstance* inst = instance();
    const bool images = NewsOptions::showsImages(inst);
    const bool isDemo = demo();
    const double W = std::max(0, width()), H = std::max(0, height());
    const QList<FeedItem> items = visible();
    const int n = int(items.size());
    m_shown.clear();
    m_hasLead = false;
    m_headerTitle.clear();
    m_emptyText.clear();
    const auto isRead = [&](const FeedItem& item) { return !isDemo && m_read && m_read->isRead(item); };
    const auto ageOf = [&](const FeedItem& item) { return NewsWidget::age(item.date, m_now); };
    // Builds the small line under a headline. The full form keeps the source name at its natural
    // width, the short form lets it be cut, and the third leaves just the age.
    const auto meta = [&](const FeedItem& item, int shown /* 0 full, 1 short, 2 hidden */) {
        Views parts;
        if (shown == 0)
            parts.push_back(Text(item.source).lineLimit(1).fixedSize());
        else if (shown == 1)
            parts.push_back(Text(item.source).lineLimit(1));
        if (item.date) {
            if (shown != 2)
                // A drawn dot: the font's middle dot is too thin to read as a mark.
                parts.push_back(Circle().fill(TileTheme::quietInk(theme, secondary, 0.85, keepPicked)).frame(3, 3));
            parts.push_back(Text(ageOf(item)).lineLimit(1).fixedSize());
        }
        return HStack(parts).spacing(4);
    };

    View body;
    // Since visible() brings read headlines back rather than return nothing, an empty list means
    // that the words removed everything or that no feed has items.
    if (n == 0) {
        // Why there is nothing: everything filtered away, or the feeds' state.
        const bool filteredAway = [&] {
            if (isDemo)
                return !NewsWidget::demoItems(m_now).isEmpty();
            if (!m_store)
                return false;
            // One feed with items is enough to name the words as the cause, even while other feeds
            // load or have failed.
            for (const QString& a : m_feeds)
                if (const auto s = m_store->state(FeedStore::keyOf(a)); s && s->feed && !s->feed->items.isEmpty())
                    return true;
            return false;
        }();
        QString symbol = QStringLiteral("wifi.exclamationmark");
        if (filteredAway) {
            symbol = QStringLiteral("line.3.horizontal.decrease.circle");
            m_emptyText = L(QStringLiteral("news.filteredAway"), QStringLiteral("No headline matches your words right now."));
        } else if (m_feeds.isEmpty()) {
            symbol = QStringLiteral("newspaper");
            m_emptyText = L(QStringLiteral("news.empty"), QStringLiteral("Add a news site in the widget’s settings."));
        } else {
            // Without a store there is no state to report, so the tile says it is loading.
            bool loading = !m_store;
            std::optional<QString> error;
            for (const QString& a : m_feeds) {
                const auto s = m_store ? m_store->state(FeedStore::keyOf(a)) : std::nullopt;
                // Loading outranks errors: the message names an error only after all feeds have
                // ended, and then the first in feed order.
                if (!s || s->startedAt)
                    loading = true;
                else if (s->error && !error)
                    error = s->error;
            }
            if (loading) {
                symbol = QStringLiteral("arrow.triangle.2.circlepath");
                m_emptyText = L(QStringLiteral("news.loading"), QStringLiteral("Loading headlines…"));
            } else {
                m_emptyText = error ? *error : L(QStringLiteral("news.none"), QStringLiteral("No headlines right now."));
            }
        }
        body = VStack({Symbol(symbol).font(Font::system(ticker() ? 15 : 22, Weight::Medium)).foreground(Fill(accentInk)),
                       Text(m_emptyText)
                           .font(Font::system(11, Weight::Medium))
                           .foreground(Fill(secondary))
                           .multilineTextAlignment(TextAlign::Center)
                           .lineLimit(3)
                           .id(QStringLiteral("empty"))})
                   .spacing(6)
                   .padding(filteredAway ? quint8(Edge::All) : quint8(Edge::Horizontal), filteredAway ? 8 : 6)
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    } else if (ticker()) {
        const int s = NewsOptions::step(inst);
        // The position comes from the clock, not from a counter, so tiles with the same list and
        // step show the same headline unless scrolled. At 1005 s with step 10, k is 100; with 8
        // headlines that is index 4, shown as "5/8". Demo pictures use the seed and do not move
        // with time.
        const qint64 k = isDemo ? seedOffset() : floorDiv(m_now.toSecsSinceEpoch(), s);
        const int index = wrap(k + m_offset, n);
        const FeedItem& item = items.at(index);
        // The click area must open the headline on display, so only this one is handed to
        // placeButtons().
        m_shown = {item};
        const bool banner = m_size == WidgetSize::banner;
        Views row;
        if (banner && images && item.image)
            row.push_back(picture(m_images, *item.image, placeholder, 46, 46).clipShape(Shape::roundedRect(8)));
        const View top = HStack({Symbol(QStringLiteral("dot.radiowaves.left.and.right"))
                                     .font(Font::system(9, Weight::Bold))
                                     .foreground(Fill(accentInk)),
                                 Text(item.source).lineLimit(1).id(QStringLiteral("source")),
                                 Text(ageOf(item)).lineLimit(1).fixedSize().foreground(Fill(TileTheme::quietInk(theme, secondary, 0.75, keepPicked))).id(QStringLiteral("age")),
                                 Spacer(0),
                                 Text(QStringLiteral("%1/%2").arg(index + 1).arg(n))
                                     .font(Font::system(10, Weight::Semibold).monospacedDigit())
                                     .fixedSize()
                                     .foreground(Fill(TileTheme::quietInk(theme, secondary, 0.6, keepPicked)))
                                     .id(QStringLiteral("position"))})
                             .spacing(5)
                             .font(Font::system(10, Weight::Semibold))
                             .foreground(Fill(secondary));
        // The next headline rises in from the bottom edge as the last one leaves at the top, fading, over 0.4 s.
        const View title = ViewTransition::view(&m_motion, QStringLiteral("title"), item.id(),
                                                Text(item.title)
                                                    .font(Font::system(banner ? 15 : 13.5, Weight::Semibold))
                                                    .foreground(Fill(primary))
                                                    .lineLimit(2)
                                                    .minimumScaleFactor(0.85)
                                                    .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}),
                                                {.duration = 0.4, .curve = QEasingCurve::InOutCubic, .enter = {0, 1},
                                                 .leave = {0, -1}, .relative = true});
        // The clip cuts off the moving titles outside this column while one replaces the other.
        row.push_back(VStack({top, title}).spacing(3).alignment(HAlign::Leading).clipped());
        // The id sits on the whole row, which fills the tile, so a click anywhere in it opens the
        // headline.
        body = HStack(row).spacing(9).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading}).id(kTicker);
    } else {
        const int start = wrap(qint64(seedOffset()) + m_offset, n);
        const bool tall = m_size == WidgetSize::tall;
        std::optional<FeedItem> lead;
        // The lead is the first headline with a picture, not necessarily the newest. Once
        // scrolled, the list starts elsewhere and goes without a lead, giving its space to rows.
        if (start == 0 && images && m_size != WidgetSize::tall && m_size != WidgetSize::large)
            for (const FeedItem& item : items)
                if (item.image) {
                    lead = item;
                    break;
                }
        const bool side = lead && (m_size == WidgetSize::wideTall || m_size == WidgetSize::panorama);
        // H - 22 is the height left under the header. A lead at the side takes all of it; one on
        // top has a fixed height, and 6 more are set aside for the gap.
        const double leadHeight = side ? H - 22 : m_size == WidgetSize::huge ? 118 : 74;
        const int leadLines = side ? 4 : 2;
        const double above = lead && !side ? leadHeight + 6 : 0;
        // Rows with room for a headline's second line get it, rather than a
        // headline cut after a few words: fewer rows, each one read whole.
        const bool twoLines = tall || (H - 22 - above) / 48 >= 2;
        // At least one row, however small the tile is; before the first real resize the height may
        // be next to nothing.
        const int count = std::max(1, int((H - 22 - above) / (tall ? 50 : twoLines ? 48 : 35)));
        QList<FeedItem> rows;
        // j stops at n, so no headline repeats even when there is room for more rows than
        // headlines.
        for (int j = 0; j < n && rows.size() < count; ++j) {
            const FeedItem& item = items.at((start + j) % n);
            // The lead is already on display. Skipping it does not use up a row, as the loop goes
            // by the number of rows gathered.
            if (lead && item.id() == lead->id())
                continue;
            rows.push_back(item);
        }
        // Header: one source's name when the first twelve share it.
        QString title = L(QStringLiteral("widget.news.name"), QStringLiteral("News"));
        {
            // Judged by the head of the whole list, not by the rows on display, so scrolling does
            // not change the title. An empty source name never becomes the title.
            const QString first = items.first().source;
            bool same = !first.isEmpty();
            for (int j = 1; j < std::min(n, 12) && same; ++j)
                same = items.at(j).source == first;
            if (same)
                title = first;
        }
        Views header{Symbol(QStringLiteral("newspaper.fill")).font(Font::system(10, Weight::Semibold)).foreground(Fill(accentInk))};
        // The tall tile leaves the title out, and m_headerTitle then stays empty.
        if (!tall) {
            m_headerTitle = title;
            header.push_back(Text(title).lineLimit(1).id(QStringLiteral("header")));
        }
        header.push_back(Spacer(0));
        // The age of the list's first headline, whichever rows are scrolled into view.
        if (items.first().date)
            header.push_back(Text(ageOf(items.first())).lineLimit(1).fixedSize().foreground(Fill(TileTheme::quietInk(theme, secondary, 0.75, keepPicked))));
        const View headerRow = HStack(header).spacing(5).font(Font::system(10.5, Weight::Semibold)).foreground(Fill(secondary));

        const double bodyHeight = std::max(0.0, H - 22);
        // The 10 is the gap between lead and rows. With W = 410, a panorama gives 0.42 * 400 = 168
        // to the lead and 232 to the rows.
        const double leadWidth = side ? (m_size == WidgetSize::panorama ? 0.42 : 0.44) * (W - 10) : W;
        const double rowsWidth = side ? W - 10 - leadWidth : W;
        const double rowsHeight = side ? leadHeight : std::max(0.0, bodyHeight - above);
        // Rows share the height evenly, so three rows in 148 pixels get about 49 each and no strip
        // stays empty below. A single headline used as the lead leaves no rows, and the check
        // avoids dividing by zero.
        const double rowHeight = rows.isEmpty() ? 0 : rowsHeight / rows.size();
        Views rowViews;
        const FilmState film = FilmState::of(m_env);
        for (int r = 0; r < rows.size(); ++r) {
            const FeedItem& item = rows.at(r);
            // Demo headlines are never read by themselves; for an interaction demo, any non-empty
            // "_read" draws the first row as read.
            const bool read = isRead(item) || (r == 0 && m_env.interactionDemo && NewsOptions::readSeed().stored(inst).value_or(QString()).size() > 0);
            View rowTitle = Text(item.title)
                                      .font(Font::system(12, read ? Weight::Regular : Weight::Semibold))
                                      .foreground(Fill(read ? secondary : primary))
                                      .lineLimit(twoLines ? 2 : 1)
                                      .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
                                      .id(kRow + QString::number(r) + QStringLiteral(".title"));
            if (r == 0)
                rowTitle = rowTitle.id(QStringLiteral("headline")); // where a film clicks

            // Takes the full line if it fits, else the shorter one. On the tall tile that is the
            // age alone, but an undated item keeps its cut source name, or the line would be
            // empty.
            const View metaLine = FirstThatFits({meta(item, 0), meta(item, tall && item.date ? 2 : 1)}, Axes::Horizontal)
                                      .font(Font::system(9.5, Weight::Medium))
                                      .foreground(Fill(TileTheme::quietInk(theme, secondary, 0.85, keepPicked)));
            // The row id is put on the text block, not on the separator above it. The block
            // stretches over the rest of the row, so the click area does too.
            Views cell;
            if (r > 0)
                cell.push_back(Rect().fill(Fill(TileTheme::withOpacity(separator, 0.6))).frame({.height = 0.5, .maxWidth = kInfinity}));
            // A film clicks the first row as "headline", the others as "row".
            cell.push_back(film.pressable(&m_motion, r == 0 ? QStringLiteral("headline") : QStringLiteral("row"),
                                          VStack({rowTitle, metaLine})
                                              .spacing(1.5)
                                              .alignment(HAlign::Leading)
                                              .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading})
                                              .id(kRow + QString::number(r))));
            rowViews.push_back(VStack(cell).spacing(0).frame({.width = rowsWidth, .height = rowHeight}));
        }
        const View rowsColumn = VStack(rowViews).spacing(0).alignment(HAlign::Leading);
        View leadView;
        if (lead) {
            m_hasLead = true;
            // The lead must come before the rows in m_shown: placeButtons() takes the first entry
            // for it when m_hasLead is set.
            m_shown.push_back(*lead);
            // Lies between picture and headline in the stack below, so the white text gets a
            // darker ground.
            const View shade = Color(Fill::linear({QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor::fromRgbF(0, 0, 0, 0.72f)}));
            const View leadTitle = Text(lead->title)
                                       .font(Font::system(leadHeight > 100 ? 14 : 12.5, Weight::Bold))
                                       .foreground(Fill(Qt::white))
                                       .lineLimit(leadLines)
                                       .shadow(QColor::fromRgbF(0, 0, 0, 0.4f), 2, 0, 1)
                                       .padding(8)
                                       .id(QStringLiteral("lead.title"));
            if (side) {
                // Beside the rows the lead is tall and narrow: its headline
                // would cover the picture's middle, so it stands under it.
                const double pictureHeight = std::round(leadHeight * 0.5);
                const View sideTitle = Text(lead->title)
                                           .font(Font::system(13, Weight::Bold))
                                           .foreground(Fill(primary))
                                           .lineLimit(leadLines)
                                           .padding(Edge::Horizontal, 2)
                                           .id(QStringLiteral("lead.title"));
                leadView = VStack({picture(m_images, *lead->image, placeholder, leadWidth, pictureHeight)
                                       .clipShape(Shape::roundedRect(10))
                                       .id(QStringLiteral("lead.picture")),
                                   sideTitle})
                               .spacing(6)
                               .alignment(HAlign::Leading)
                               .frame(leadWidth, leadHeight, Alignment::TopLeading)
                               .id(kLead);
            } else {
                leadView = ZStack({picture(m_images, *lead->image, placeholder, leadWidth, leadHeight), shade, leadTitle})
                               .alignment(Alignment::BottomLeading)
                               .frame(leadWidth, leadHeight)
                               .clipShape(Shape::roundedRect(10))
                               .id(kLead);
            }
        }
        m_shown += rows;
        View content;
        if (side)
            content = HStack({leadView, rowsColumn.frame(rowsWidth, leadHeight, Alignment::TopLeading)}).spacing(10).alignment(VAlign::Top);
        else
            content = VStack({leadView, rowsColumn, Spacer(0)}).spacing(4).alignment(HAlign::Leading);
        body = VStack({headerRow, content}).spacing(6).alignment(HAlign::Leading).frame(W, H, Alignment::TopLeading);
    }
    // Fills the frames that placeButtons() reads next; before this call they are those of the
    // former layout.
    m_layout.run(body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading})
                     .frame(W, H, Alignment::TopLeading),
                 size());
    placeButtons();
    updateIfChanged();
    // Layouts are frequent, so the line is written only if it differs from the last one. It gives
    // a count and a position, not the headline itself.
    if (lcNewsTile().isInfoEnabled() && isVisible()) {
        QString line = QStringLiteral("News tile shows %1 headlines").arg(n);
        const QString first = ticker() ? kTicker : kRow + QStringLiteral("0");
        if (const auto f = m_layout.frame(first)) {
            const QPoint at = mapTo(window(), f->center().toPoint());
            line += QStringLiteral(", its first headline at %1,%2 of its window").arg(at.x()).arg(at.y());
        }
        if (line != m_logged) {
            m_logged = line;
            qCInfo(lcNewsTile, "%s", qPrintable(line));
        }
    }
}

// Lays one click area over each headline on display, taking the frames from the layout just run.
// Ids must be formed exactly as in relayout().
void NewsView::placeButtons()
{
    using namespace newsview;
    QList<QPair<QString, FeedItem>> parts;
    if (ticker()) {
        if (!m_shown.isEmpty())
            parts.push_back({kTicker, m_shown.first()});
    } else {
        // Rows are numbered apart from their place in m_shown: with a lead, entry 1 is "row.0".
        int r = 0;
        for (int j = 0; j < m_shown.size(); ++j) {
            if (j == 0 && m_hasLead)
                parts.push_back({kLead, m_shown.first()});
            else
                parts.push_back({kRow + QString::number(r++), m_shown.at(j)});
        }
    }
    QSet<QString> placed;
    for (const auto& [id, item] : parts) {
        const auto frame = m_layout.frame(id);
        // A part without a frame gets no area; as it is missing from "placed", an area left from
        // an earlier layout is dropped below.
        if (!frame)
            continue;
        // The action holds its own copy of the item, since m_shown is cleared and refilled by each
        // layout.
        DrawnButtonArea* a = m_areas.area(id, item.id(), [this, item] { open(item); });
        a->setAccessibleName(item.title);
        a->setAccessibleDescription(L(QStringLiteral("news.openHint"), QStringLiteral("Opens the article in your browser")));
        // Titles come from the feeds, and tooltips may take text for markup, so it is escaped
        // here; the accessible name is used as plain text.
        a->setToolTip(item.title.toHtmlEscaped());
        a->place(*frame);
        a->show();
        placed.insert(id);
    }
    // Must follow the loop: it removes the areas of headlines that are gone, such as the lead's
    // after scrolling.
    m_areas.dropOthers(placed);
}

void NewsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Width and height decide the number of rows, their lines and the lead's size, so a new size
    // needs new views, not just a new arrangement.
    relayout();
}

void NewsView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    if (!m_env.pinnedTime)
        m_now = SnapshotClock::systemNow();
    // Makes the tile's first request and asks again at each showing, without waiting for the next
    // 30-second boundary.
    refresh(SnapshotClock::systemNow());
    relayout();
}

} // namespace qv
