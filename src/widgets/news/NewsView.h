#pragma once

#include "kit/Motion.h"
#include "services/news/FeedParser.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

class FeedStore;
class NewsReadStore;
class RemoteImageCache;

// The News tile: the merged, filtered headlines of the instance's feeds as a
// ticker (wide, banner) or a header, a lead story with its picture and rows
// (the other sizes). A click opens the article in the browser and marks it
// read; scrolling moves through the headlines. Previews and pictures show the
// six sample headlines and never load, open or mark anything.
class NewsView : public LaidOutTileView {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl&)>;

    NewsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    // The ticker's headline change.
    kit::Motion& motion() { return m_motion; }

    void setEnvironment(const ViewEnvironment& environment) override;

    bool demo() const;
    bool ticker() const;
    // The headlines after merging, filtering and hiding read ones.
    QList<FeedItem> visible() const;
    // What the empty state says, when it shows (else empty).
    QString emptyText() const { return m_emptyText; }
    // The ticker's headline, or the list's lead story and rows, as drawn.
    QList<FeedItem> shown() const { return m_shown; }
    bool hasLead() const { return m_hasLead; }
    QString headerTitle() const { return m_headerTitle; }
    int offset() const { return m_offset; }
    QDateTime drawnFor() const { return m_now; }
    // How many times the tile was laid out (tests).
    int layouts() const { return m_layouts; }
    // How many times it asked the store for its feeds (tests).
    int refreshes() const { return m_refreshes; }

    // What a click on a headline does: nothing in demo mode or for a link
    // that is not a web link; else mark it read and, unless silenced, open it.
    void open(const FeedItem& item);
    void scrollBy(int steps);
    // A tick of the application clock (tests drive it).
    void tick(const QDateTime& time);

    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }

    // Links open through this from now on (tests); empty restores the desktop's opener.
    static void setOpenerForTesting(Opener opener);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void refresh(const QDateTime& now);
    void relayout();
    // Lays out again when the store changed what it holds for this tile's feeds.
    void feedsChanged();
    void placeButtons();
    QStringList feedList() const;
    int seedOffset() const;

    static Opener s_opener;
    QPointer<FeedStore> m_store;
    QPointer<NewsReadStore> m_read;
    RemoteImageCache* m_images = nullptr;
    QList<QMetaObject::Connection> m_follows;
    QDateTime m_now;
    int m_offset = 0;
    bool m_subscribed = false;
    QStringList m_feeds;
    bool m_feedsKnown = false;
    QList<FeedItem> m_shown;
    bool m_hasLead = false;
    QString m_headerTitle;
    QString m_emptyText;
    DrawnButtonAreas m_areas{this}; // by part, each standing for an item
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    QString m_logged;
    // What the store held for each feed when last laid out, as far as the tile shows it.
    struct FeedFace {
        std::optional<ParsedFeed> feed;
        std::optional<QString> error;
        bool known = false, loading = false;
        bool operator==(const FeedFace&) const = default;
    };
    QList<FeedFace> feedFaces() const;
    QList<FeedFace> m_laidFeeds;
    // The merged, filtered headlines and what they were made of.
    struct Merged {
        QStringList addresses;
        QList<std::optional<ParsedFeed>> sources;
        QStringList only, hide;
        QList<FeedItem> items;
        // The time it was sorted at, and its newest date: once the clock is
        // past that, a date after the clock (which sorts as the clock) is gone.
        QDateTime now;
        std::optional<QDateTime> newest;
        bool sortsAlikeAt(const QDateTime& t) const { return t == now || !newest || (*newest <= now && *newest <= t); }
    };
    QList<FeedItem> merge(const QList<std::optional<ParsedFeed>>& sources, const QStringList& only, const QStringList& hide) const;
    mutable std::optional<Merged> m_merged;
    int m_layouts = 0;
    int m_refreshes = 0;
    std::optional<qint64> m_tickedAt; // the last tick's second
};

} // namespace qv
