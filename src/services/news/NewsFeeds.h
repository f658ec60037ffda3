#pragma once

#include "services/news/FeedParser.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace qv::NewsWidget {

struct Preset {
    QString name;
    QString url;
    QString language; // the one interface language it is a default candidate for
};

inline constexpr int maxFeeds = 8;
inline constexpr int itemsPerFeed = 30;
// A date at most this far ahead is a site's clock running fast: it reads
// "now". One further ahead shows its date.
inline constexpr int clockSlackSeconds = 300;

// The 23 feeds offered in the settings, in their fixed order.
const QList<Preset>& presets();

// The instance's addresses: "feeds" split at any line break (CRLF as one,
// U+2028/9, NEL, VT, FF), each trimmed, blanks and repeats dropped, at most
// eight; a present but empty "feeds" is no feeds. Without the key, the
// interface language's defaults.
QStringList feeds(const std::optional<QMap<QString, QString>>& settings);
QStringList defaultFeeds(const QString& language);
// A preset's name for its address; else the feed title cut at its first
// " - ", " – ", " — ", " | ", ": "; else the host without "www.".
// Over 26 characters: 25 and "…".
QString sourceName(const QString& url, const QString& title);
// The first 30 items of each feed, a title kept once (case-blind), dated
// first and newest first, undated by their place in their feed. A date
// after `now` sorts as `now`, so that a wrong date cannot hold the top.
QList<FeedItem> merged(const QList<ParsedFeed>& feeds, const QDateTime& now);
// Comma- or line-separated words, trimmed and lower-cased.
QStringList words(const std::optional<QString>& text);
QList<FeedItem> filtered(const QList<FeedItem>& items, const QStringList& only, const QStringList& hide);
// "now", "%d min", "%d h", or the weekday; empty without a date. A date
// ahead of `now` (beyond the clock slack) is its day and month (and year
// when another), never "now".
QString age(const std::optional<QDateTime>& date, const QDateTime& now);
// The six sample headlines of previews and pictures.
QList<FeedItem> demoItems(const QDateTime& now);
// A feed's picture is fetched only over https or from the feed's own host,
// so that a feed cannot make the desktop call other hosts of this network.
bool pictureAllowed(const QString& image, const QString& feedAddress);
// The address a click opens: http or https with a host; none for anything
// else (javascript:, file:, data:, ...), which is then neither opened nor marked.
std::optional<QUrl> openable(const std::optional<QString>& link);

// Whether a tick at `now` must redraw what was drawn at `shown`: a new
// ticker step, or a new minute (for the ages).
bool redraws(const QDateTime& now, const QDateTime& shown, std::optional<int> tickerStep);

} // namespace qv::NewsWidget
