#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qv {

// The costly parts of a view tree that the performance harness counts, the
// widget form of a layer census: every widget of the tree (root included);
// shadows drawn anew on each paint (a QGraphicsDropShadowEffect); masks;
// other graphics effects; tile hosts drawing frosted or liquid glass; video
// stages (TileView::videoStageMark); OpenGL widgets; running animations and driving layer scenes. Reads
// only; changes nothing.
struct PerfCensus {
    int layers = 0;
    int shadowNoPath = 0;
    int masks = 0;
    int filters = 0;
    int blurViews = 0;
    int video = 0;
    int metal = 0;
    int caAnimating = 0;

    static PerfCensus of(const QWidget* root);
    // "shadow_no_path=N masks=N filters=N blur_views=N video=N metal=N ca_animating=N"
    QString detail() const;
    // One line per widget with an effect other than a shadow or a mask, and one
    // per widget with a shadow, in tree order, geometry in `root`'s coordinates.
    static QStringList listing(const QString& section, const QWidget* root);

    friend bool operator==(const PerfCensus&, const PerfCensus&) = default;
};

} // namespace qv
