#pragma once

#include "services/personal/FocusCompanionProgress.h"
#include "widgets/companion/CompanionRenderer.h"
#include "widgets/companion/CompanionWidget.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace qv {

// One frame of the companion tile, a function of its inputs except the walk
// state, which advances from frame to frame.
namespace CompanionScene {

// Where the animal stands and how big it is.
struct Placement {
    double groundY = 0;
    double unit = 0;      // 0: nothing is drawn
    double halfRange = 0; // how far it roams either side of the middle
};
// `caption`: a name, a pet count or growth is shown under the animal.
Placement place(QSizeF canvas, bool small, bool hovering, bool caption, CompanionWidget::Species species,
                bool evolves, qint64 sessions);
// The growth factor the unit is multiplied by (1 without growth).
double growthFactor(bool evolves, qint64 sessions);

// The walk, kept by the view for the life of the view.
struct Sim {
    double lastT = 0;
    double walkT = 0;
    double facing = 1;
};
// Advances the walk to scene time `t`: while walking the time walked grows
// by the step, clamped to 0…0.5 s. Returns the animal's x.
struct Walk {
    double x = 0;
    bool stepping = false;
};
Walk advance(Sim& sim, double t, bool walking, double width, double halfRange);

struct Frame {
    double wall = 0; // seconds since 2001-01-01 UTC
    double now = 0;  // the same for the current date (fed age)
    bool animate = false;
    bool still = false; // a picture, a preview or demo content: a fixed happy still
    WidgetSize size = WidgetSize::small;
    std::optional<QPointF> hover;
    std::optional<CompanionMoment> moment;
    double petAt = -1000, feedAt = -1000, playAt = -1000, glowAt = -1000;
    double fedAt = 0; // seconds since 2001
    qint64 pets = 0;
    bool asleep = false;
    CompanionWidget::Settings settings;
    qint64 sessions = 0;
    bool egg = false; // growth on and no session yet
    QColor accent;
    QColor eggLight, eggDark; // the progress ramp's ends
    bool caption = false;
};

// Draws the frame; the scene time comes from the caller (4.2 for stills).
void render(QPainter& p, QSizeF canvas, double t, const Frame& frame, Sim& sim);

} // namespace CompanionScene
} // namespace qv
