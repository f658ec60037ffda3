#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/disks/DiskService.h"

#include <QColor>
#include <QLocale>

namespace qv {

class AnimationPace;

// The "disk" kind: its catalogue metadata, traits and views, and the rules
// every part of its tile shares: used share, critical state, colour, which
// volumes show and when a gauge pulses.
struct DiskWidget {
    DiskWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // total − free, never below 0.
    static qint64 used(const DiskVolume& volume);
    // used ÷ total, 0 without a total; drawing clamps it to 0…1.
    static double usedShare(const DiskVolume& volume);
    // Less than a tenth free of a real total.
    static bool isCritical(const DiskVolume& volume);
    // Red when critical, orange below a quarter free, else green.
    static QColor color(const DiskVolume& volume);
    // Eject is offered for volumes the service marks ejectable, never for "/".
    static bool offersEject(const DiskVolume& volume);
    // The volumes shown for the "show" setting: "startup" with two or more
    // leaves the first; anything else, and fewer volumes, all in order.
    static QList<DiskVolume> visible(const QList<DiskVolume>& volumes, const QString& mode);
    // A played demo's "_ejected" seed drops the volume at that path; an empty
    // seed or an unknown path drops nothing.
    static QList<DiskVolume> withoutEjected(const QList<DiskVolume>& volumes, const QString& ejected);
    // A gauge pulses when its volume is critical, the pace grants frames, motion
    // is not reduced and the tile is not a sample.
    static bool pulses(bool critical, double fps, bool reduceMotion, bool sample);
    // A byte count in decimal units as a file size is written: "412 GB",
    // "1.34 TB"; "—" for a negative count.
    static QString bytes(qint64 count, const QLocale& locale);
    static QString bytes(qint64 count);
    // A name from the system as one plain line: control characters dropped,
    // a long one shortened in the middle.
    static QString plainName(const QString& name, int longest = 40);
    // The volume symbol: ejectable, internal, or another attached one.
    static QString symbol(const DiskVolume& volume);
    // The volumes of pictures and demos.
    static const QList<DiskVolume>& demoVolumes();
};

} // namespace qv
