#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "widgets/photos/PhotoSlideshow.h"

#include <QDateTime>
#include <optional>

namespace qv {

class ViewEnvironment;

// The "photos" kind: a slideshow of the pictures of one folder the user
// chooses, in name order or a shuffle of its own, drifting slowly, with a
// caption and scroll browsing. Pictures, previews and films show drawn
// sample pictures, never the user's folder. The rules its tile decides by.
struct PhotosWidget {
    PhotosWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The first eight bytes of the instance's id, big-endian, while "shuffle"
    // is exactly "on"; without an instance a new random one on every read.
    static std::optional<quint64> shuffleSeed(const WidgetInstance* instance);
    // "10", "30" or "120" exactly; anything else: no advancing.
    static std::optional<int> autoAdvanceSeconds(const WidgetInstance* instance);
    static bool fits(const WidgetInstance* instance);
    static bool captionOn(const WidgetInstance* instance);
    // "date" exactly shows dates; the stored text (the default "none" when absent).
    static QString captionMode(const WidgetInstance* instance);
    // What the folder reading depends on: "preview" where folders are never
    // read, else folder | s or o | decode pixels for the tile's scale.
    static QString folderKey(const ViewEnvironment& environment);
    // The "_state" seed of pictures: "unset", "loading" or "empty".
    static std::optional<PhotoFolderState> seededState(const ViewEnvironment& environment);

    // What the tile shows, first match wins.
    enum class Content { film, demo, photo, empty, loading, unset };
    static Content content(const ViewEnvironment& environment, PhotoFolderState state);

    // The film's picture: "_photo" held within 0...3, 0 when it is not a whole number.
    static int filmPicture(const WidgetInstance* instance);
    // The film shows its chip while the seed is there at all.
    static bool filmChip(const WidgetInstance* instance);

    // The caption band of a size; small has none.
    struct CaptionStyle {
        bool shown = true;
        double band = 49;
        double fontSize = 13;
        int lines = 1;
        double shade = 24; // the plain shade's height
    };
    static CaptionStyle captionStyle(WidgetSize size);
    // The sample's caption: the date (pinned in pictures) in mode "date", else "IMG_0428".
    static QString demoCaption(const QString& mode, const QDateTime& now);
    // "3 / 12".
    static QString chipText(int index, int count);

    // How the drift moves at this pace: frames a second, none while still.
    struct Motion {
        double fps = 0;
        bool still = true;
        friend bool operator==(const Motion&, const Motion&) = default;
    };
    static Motion motion(const ViewEnvironment& environment);
    // Cross-fades play at this rate; none: photos cut.
    static double fadeRate(const ViewEnvironment& environment);
    static constexpr double fadeSeconds = 0.65;
    static constexpr double filmFadeSeconds = 0.3;
};

} // namespace qv
