#pragma once

#include "kit/Motion.h"

#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"
#include "widgets/nowplaying/NowPlayingModel.h"

#include <QHash>
#include <QImage>

namespace qv {

class NowPlayingView;

// The Now Playing tile's body for one drawing: the size dispatch, the six
// layouts, the empty state and their pieces, as kit views. Animated pieces
// (the cover's glow, the equalizer, scrolling lines, the play button) read
// their moment from the view when painted, so a frame repaints them alone.
struct NPLayout {
    const NowPlayingView* view = nullptr;
    kit::Motion* motion = nullptr; // the progress fill's glide
    NowPlayingModel model;
    WidgetSize size = WidgetSize::wide;
    QSizeF area;
    Theme theme;
    QColor primary, secondary, brand;
    QString playerName;
    bool exampleShown = false;
    QImage exampleIcon;
    QImage picture;        // the cover shown, null for none
    bool demoPicture = false; // the demo cover shown instead, read when it is fitted
    double tileCorner = 18;

    NPLayout(const NowPlayingView* view, NowPlayingModel model);

    kit::View body() const;
    kit::View small() const;
    kit::View wide() const;
    kit::View large() const;
    kit::View wideTall() const;
    kit::View huge() const;
    kit::View panorama(QSizeF offered) const;
    kit::View emptyState() const;

    kit::View art(double corner, double iconSize) const;
    kit::View playerIcon(double size, const QColor& color) const;
    kit::View sourceRow(double eqHeight, double fontSize) const;
    kit::View equalizer(double h, const QColor& color) const;
    kit::View marquee(const QString& id, const QString& text, double size, kit::Weight weight, const QColor& color) const;
    kit::View progressBar(double height) const;
    kit::View progressBlock() const;
    kit::View upNextRow() const;
    kit::View volumeControl() const;
    kit::View transport(double play, double skip, double spacing, bool showsBack) const;
    kit::View transportRow(double play, double skip, double spacing) const;
    // The source row, title and artist of wideTall and huge.
    kit::View headerColumn(double titleSize, double artistSize) const;
    kit::View demoChip() const;
    kit::View demoBadge() const;
    kit::View emptyWell(double side, double corner, double icon) const;

    // The lines that may scroll, by id, as this drawing made them.
    struct Line {
        QString text;
        double size = 12;
        kit::Weight weight = kit::Weight::Regular;
        QColor color;
        double width = 0; // measured
    };
    mutable QHash<QString, Line> lines;
    // How the moving pieces ("art" with its glow, "eq", scrolling lines) draw
    // themselves, for the layer above the content that draws them while they move.
    mutable QHash<QString, kit::CanvasPaint> moving;
    // A canvas of a moving piece: drawn by the content unless the layer above has it.
    kit::View movingCanvas(const QString& id, kit::CanvasPaint paint) const;
};

} // namespace qv
