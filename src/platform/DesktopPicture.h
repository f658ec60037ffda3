#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qv {

// How the desktop lays its picture over a screen.
enum class PicturePlacement { fill, fit, stretch, centre, tile, span };

QString placementName(PicturePlacement placement);
// "fill", "fit", … and the common synonyms; fill when unknown.
PicturePlacement placementFromName(const QString& name);

// What a desktop says one screen shows.
struct DesktopPicture {
    QString source;   // who said so: "GNOME settings", "chosen in the application", …
    QString raw;      // the raw value the desktop holds (a URI, a path, a package)
    QString file;     // the image to read; empty: none (the glass is drawn on its own)
    PicturePlacement placement = PicturePlacement::fill;
    QColor color;     // the fill colour; invalid: black
    QString style;    // "light", "dark", "dynamic" or empty (follows the system)
    QString stamp;    // changes whenever the desktop's settings change
    QString entry;    // the raw settings entry, for people
    // A slideshow: its images, the one shown now, and for a day-long one the
    // fraction of the day each image starts at.
    QStringList frames;
    int frame = 0;
    QList<QPair<double, int>> byTime;
};

} // namespace qv
