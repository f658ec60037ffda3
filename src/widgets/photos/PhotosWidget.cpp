/*
 * Turns a tile's stored options and its surroundings into the decisions the Photos tile acts on:
 * what to show, in which order, how fast to move and how to caption. The functions keep no state
 * between calls, apart from the definition built once, so the same options and environment give
 * the same answer, except for a shuffle seed asked for without an instance. Live tiles and
 * everything else part ways early: folderKey() and content() both test isLiveSurface and
 * snapshotMode before they look at the folder or its state.
 */
#include "widgets/photos/PhotosWidget.h"

#include "host/ViewEnvironment.h"
#include "settings/Formatters.h"
#include "widgets/photos/PhotosOptions.h"
#include "widgets/photos/PhotosSettingsView.h"
#include "widgets/photos/PhotosView.h"

#include <QUuid>
#include <algorithm>

namespace qv {

// The factories create their widgets without a parent, so whoever calls them has to take the
// result over.
const WidgetDefinition& PhotosWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new PhotosView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new PhotosSettingsView(instance, chrome); },
    };
    return definition;
}

// The seed follows from the id alone, so a placed tile gets the same seed on each read, while
// tiles with different ids usually get different ones.
std::optional<quint64> PhotosWidget::shuffleSeed(const WidgetInstance* instance)
{
    if (!PhotosOptions::shuffle().is(instance, QStringLiteral("on")))
        return std::nullopt;
    const QByteArray bytes = (instance ? instance->id : QUuid::createUuid()).toRfc4122();
    quint64 seed = 0;
    // An RFC 4122 id has 16 bytes, so eight reads stay in range. The uchar cast keeps bytes from
    // 0x80 up from being sign-extended over those already gathered; 01 02 at the start ends up as
    // 0x0102 in the top 16 bits.
    for (int i = 0; i < 8; ++i)
        seed = (seed << 8) | quint64(uchar(bytes.at(i)));
    return seed;
}

std::optional<int> PhotosWidget::autoAdvanceSeconds(const WidgetInstance* instance)
{
    const QString text = PhotosOptions::interval().text(instance);
    // Compares text, not numbers, so "030" or "30 " gives no advancing.
    for (const int seconds : {10, 30, 120})
        if (text == QString::number(seconds))
            return seconds;
    return std::nullopt;
}

bool PhotosWidget::fits(const WidgetInstance* instance) { return PhotosOptions::fit().is(instance, QStringLiteral("fit")); }

bool PhotosWidget::captionOn(const WidgetInstance* instance)
{
    return PhotosOptions::caption().is(instance, QStringLiteral("on"));
}

QString PhotosWidget::captionMode(const WidgetInstance* instance)
{
    return PhotosOptions::captionMode().stored(instance).value_or(QStringLiteral("none"));
}

QString PhotosWidget::folderKey(const ViewEnvironment& env)
{
    if (!env.isLiveSurface || env.snapshotMode)
        return QStringLiteral("preview");
    const WidgetInstance* instance = env.widgetInstance ? &*env.widgetInstance : nullptr;
    // The key holds the decode size rather than the scale, so two scales that need equal pixels
    // give equal keys.
    return PhotosOptions::folder().text(instance) + u'|'
        + (PhotosOptions::shuffle().is(instance, QStringLiteral("on")) ? u's' : u'o') + u'|'
        + QString::number(PhotoAlbum::decodePixels(instance ? instance->scale() : 1.0));
}

std::optional<PhotoFolderState> PhotosWidget::seededState(const ViewEnvironment& env)
{
    if (!env.snapshotMode || !env.widgetInstance)
        return std::nullopt;
    // An absent seed is an empty optional, which equals none of the strings and falls through to
    // nullopt.
    const auto seed = PhotosOptions::stateSeed().stored(&*env.widgetInstance);
    if (seed == QLatin1String("unset"))
        return PhotoFolderState::unset;
    if (seed == QLatin1String("loading"))
        return PhotoFolderState::loading;
    if (seed == QLatin1String("empty"))
        return PhotoFolderState::empty;
    return std::nullopt;
}

// A seed beats the real state: a snapshot seeded "empty" shows the empty tile even when state is
// ready. No seed yields ready, so photo is reached only on a live surface outside snapshots.
PhotosWidget::Content PhotosWidget::content(const ViewEnvironment& env, PhotoFolderState state)
{
    if (env.interactionDemo)
        return Content::film;
    const auto seeded = seededState(env);
    // Previews and pictures never show the user's folder.
    if ((!env.isLiveSurface || env.snapshotMode) && !seeded)
        return Content::demo;
    switch (seeded.value_or(state)) {
    case PhotoFolderState::ready:
        return Content::photo;
    case PhotoFolderState::empty:
        return Content::empty;
    case PhotoFolderState::loading:
        return Content::loading;
    case PhotoFolderState::unset:
        break;
    }
    // A seeded "unset" must still show the unset tile, so demo content replaces it only when
    // nothing was seeded.
    return env.showsDemoContent && !seeded ? Content::demo : Content::unset;
}

int PhotosWidget::filmPicture(const WidgetInstance* instance)
{
    const auto n = PhotosOptions::photoSeed().wholeNumber(instance);
    // Clamped while still 64 bits wide, so a huge number cannot wrap when narrowed to int: 7 gives
    // 3, -2 gives 0.
    return n ? int(std::clamp<qint64>(*n, 0, 3)) : 0;
}

bool PhotosWidget::filmChip(const WidgetInstance* instance) { return PhotosOptions::photoSeed().stored(instance).has_value(); }

PhotosWidget::CaptionStyle PhotosWidget::captionStyle(WidgetSize size)
{
    using S = WidgetSize;
    // Values follow the field order of CaptionStyle: shown, band, fontSize, lines, shade. Small
    // has no band but still sets a shade of 16.
    switch (size) {
    case S::small:
        return {false, 0, 0, 0, 16};
    case S::tall:
        return {true, 49, 11, 2, 24};
    case S::wide:
        return {true, 35, 11, 1, 24};
    case S::large:
        return {true, 49, 11, 1, 24};
    case S::banner:
        return {true, 35, 13, 1, 24};
    default:
        return {true, 49, 13, 1, 24};
    }
}

QString PhotosWidget::demoCaption(const QString& mode, const QDateTime& now)
{
    if (mode != QLatin1String("date"))
        return QStringLiteral("IMG_0428");
    return Formatters::date(Formatters::skeletonPattern(QStringLiteral("yMMMd")))->format(now);
}

QString PhotosWidget::chipText(int index, int count) { return QStringLiteral("%1 / %2").arg(index + 1).arg(count); }

PhotosWidget::Motion PhotosWidget::motion(const ViewEnvironment& env)
{
    Motion m;
    m.fps = std::clamp(env.animationPace.fps(10), 0.0, 10.0);
    // Zeroing fps whenever still is set makes all still motions compare equal, whatever the pace
    // was. A pace of 30 is held to 10; with reduceMotion it becomes 0.
    m.still = !(m.fps > 0) || env.reduceMotion || env.snapshotMode;
    if (m.still)
        m.fps = 0;
    return m;
}

double PhotosWidget::fadeRate(const ViewEnvironment& env)
{
    if (env.reduceMotion || env.snapshotMode)
        return 0;
    return std::clamp(env.animationPace.fps(30), 0.0, 30.0);
}

} // namespace qv
