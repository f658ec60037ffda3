/*
 * Draws the countdown tile and turns clicks on it into calls on the timer engine. For one moment
 * in time, body() builds a tree of views from the engine's live frame, and relayout() lays it out;
 * painting and the click areas both read that layout. A control's id ties together its drawn
 * place, its enabled state in controls(), its action in click() and its spoken name. Engine
 * changes arrive through stateChanged() and timed frames through the paced timeline, and both end
 * in showFrame(), which draws into a kept picture that paintEvent() reuses. The engine must have
 * the environment before it restores, which configure() sees to.
 */
#include "widgets/timer/TimerWidgetView.h"
#include "widgets/timer/TimerWidget.h"
#include "widgets/common/DrawnButton.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/DialRing.h"
#include "parts/PlateMaterial.h"
#include "parts/RollingNumber.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Rounds to whole pixels, halves upwards: 10.5 becomes 11. At least 1, since QFont refuses a pixel
// size of zero or less.
QFont timerFont(double pixels, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setWeight(weight);
    return f;
}

// Draws one line centred in `box`, shrunk to at most `minScale` and then elided
// so it never wraps; the text is literal.
void drawLine(QPainter& p, const QRectF& box, const QString& text, QFont font, double minScale, const QColor& color,
              Qt::Alignment align = Qt::AlignCenter)
{
    // The font must be set in pixels; for one set in points pixelSize() gives -1.
    const double px = font.pixelSize();
    QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    // With `minScale` 0.7, a 12-pixel text 100 wide in a box of 80 scales by 0.8 to 9.6, floored
    // to 9. In a box of 60 it stops at 0.7, so 8 pixels, and the elision below cuts what still
    // sticks out. The test for `w` keeps the division from zero.
    if (w > box.width() && w > 0) {
        const double scale = std::max(minScale, box.width() / w);
        font.setPixelSize(std::max(1, int(std::floor(px * scale))));
    }
    // Measured anew, because flooring the size makes the real width differ from the scaled one.
    QFontMetricsF shrunk(font);
    const QString shown = shrunk.elidedText(text, Qt::ElideRight, box.width());
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, int(align) | Qt::TextSingleLine, shown);
}

// A raised plate of `shape` filling `r` (depth 1), ringed inside by a 1-point `edge`.
void raisedPlate(QPainter& p, const QRectF& r, const InsettableShape& shape, const QBrush& fill, const QColor& edge)
{
    PlateMaterial{shape, fill, true, 1, 1, kit::pictureScale(p)}.paintIn(p, r);
    // Saved and restored so the pen, brush and render hint do not leak into what is drawn next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the edge stays within `r`.
    p.drawPath(shape.path(r.adjusted(0.5, 0.5, -0.5, -0.5)));
    p.restore();
}

// `relief`: the lit 3D glyph where it applies (12 points and up), else flat.
void drawSymbol(QPainter& p, const QString& name, const QPointF& centre, double points, const QColor& color,
                bool relief = false)
{
    // The glyph's box is larger or smaller than its point size by the library's factor, and is
    // centred on `centre`.
    const double box = points * SymbolLibrary::kBoxPerPoint;
    const QRectF square(centre.x() - box / 2, centre.y() - box / 2, box, box);
    if (relief)
        kit::Symbol3DPictures::paint(p, name, points, square, color);
    else
        SymbolLibrary::instance().draw(p, name, square, color);
}

} // namespace

TimerWidgetView::TimerWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // A capture's fixed time stands for now, so a stored end reads as it would then.
    m_engine = std::make_unique<TimerEngine>(
        [this] { return m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::now(); });
    connect(m_engine.get(), &TimerEngine::changed, this, &TimerWidgetView::stateChanged);
    configure();
}

TimerWidgetView::~TimerWidgetView() = default;

void TimerWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    // Compared before m_env is overwritten. Two environments without an instance do not count as
    // the same, so the engine restores again then.
    const bool sameInstance = m_env.widgetInstance && environment.widgetInstance
        && m_env.widgetInstance->id == environment.widgetInstance->id;
    m_env = environment;
    if (!sameInstance)
        m_restored = false;
    configure();
}

// What the height leaves after the 24-point chip row and the 5-point gap of the wide layout, kept
// within 1 to 48: a height of 70 gives 41, 100 gives 48. The numbers must follow those in body().
double TimerWidgetView::wideRingSide(double height) { return std::max(std::min(height - 24 - 5, 48.0), 1.0); }

// A ring of 40 gets a button of 25.6; one of 48 would get 30.72 and is held at 28.
double TimerWidgetView::widePlayDiameter(double ringSide) { return std::min(ringSide * 0.64, 28.0); }

// The digits' pixel size as a share of the ring's side, smaller for longer times so they stay
// within the ring: five characters on a side of 100 give 18 pixels, seven give 13.
double TimerWidgetView::dialDigitShare(int characters)
{
    if (characters < 5)
        return 0.225;
    if (characters == 5)
        return 0.18;
    if (characters == 6)
        return 0.15;
    return 0.13;
}

// Seconds between frames: a rate of 20 gives 0.05. A rate of zero or less, or reduced motion,
// gives one second, which also avoids dividing by zero.
double TimerWidgetView::frameInterval(const AnimationPace& pace, bool reduceMotion)
{
    const double rate = pace.fps(20);
    if (rate <= 0 || reduceMotion)
        return 1;
    return 1 / rate;
}

// Runs at construction and after each new environment, so it has to be repeatable: restoring is
// guarded by m_restored, the tick subscription is replaced, and the timeline is made once and then
// adjusted.
void TimerWidgetView::configure()
{
    m_engine->setEnvironment(m_env);
    m_motion.setHeld(!m_env.allowsMotion());
    // Restoring once per instance keeps a mere change of theme or pace from resetting the engine.
    // The flag is set first, so a nested call during restore() does not restore twice.
    if (!m_restored) {
        m_restored = true;
        m_engine->restore();
    }
    // Without this, each new environment would add another subscription and the engine would be
    // ticked several times over.
    disconnect(m_tickConnection);
    if (m_env.tickerReference)
        m_tickConnection = m_env.tickerReference->subscribe(this, [this](const QDateTime& t) { m_engine->tick(t); });
    const double interval = frameInterval(m_env.animationPace, m_env.reduceMotion);
    // A held pace still draws once a second: a running countdown must move.
    const bool paused = !m_engine->running() && !m_engine->doneFlashing();
    if (!m_paced) {
        m_paced = new PacedTimelineView(interval, paused, {}, this, [this](const PacedContext& c) {
            m_frameDate = c.date;
            showFrame();
        });
    } else {
        m_paced->setInterval(interval);
        m_paced->setPaused(paused);
    }
    syncClickAreas();
    redraw();
}

void TimerWidgetView::stateChanged()
{
    // A frame date from before a pause or a restart would show a wrong time
    // (and roll the digits to it) until the next frame comes.
    m_frameDate = QDateTime();
    // The timeline does not exist until configure() has made it, so a change reported before that
    // skips this step.
    if (m_paced)
        m_paced->setPaused(!m_engine->running() && !m_engine->doneFlashing());
    syncClickAreas();
    redraw();
}

void TimerWidgetView::showFrame()
{
    // A part that starts to move as the frame is laid out asks for the frame
    // being drawn.
    if (m_inFrame)
        return;
    // Set while laying out and painting, so that a request for a frame from inside does not start
    // a second one.
    m_inFrame = true;
    // Layout and painting happen in one callback, for one moment, with the digits' motion passed
    // on.
    const bool kept = m_kept.show(*this, [this](QPainter& p) {
        ++m_frames;
        relayout(frameTime(), true);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    });
    m_inFrame = false;
    // With no picture kept, the ordinary paint event has to draw the tile.
    if (!kept)
        update();
    // Stopped, no frame follows to be told from this one: its paint draws it.
    else if (m_paced && m_paced->paused())
        m_kept.drop();
}

void TimerWidgetView::redraw()
{
    // Drawn at once like a frame: the change repaints only what it changes.
    if (m_inFrame) {
        // showFrame() would return at once here and the change would not show; dropping the kept
        // picture makes the requested paint draw afresh.
        m_kept.drop();
        update();
        return;
    }
    showFrame();
}

// The second line of the wide tile. A finished timer that was started again shows its minutes, not
// the done text.
QString TimerWidgetView::subtitle() const
{
    if (m_engine->finished() && !m_engine->running())
        return m_engine->alarmRinging() ? L(QStringLiteral("timer.tapToStop"), QStringLiteral("Tap to stop"))
                                        : L(QStringLiteral("timer.done"), QStringLiteral("Done"));
    return L(QStringLiteral("timer.ofMinutes"), QStringLiteral("of %1 min"), m_engine->selectedMinutes());
}

// Describes the tile for one live frame; a null `motion` means a layout for click areas only. The
// builder lambdas capture by reference because they are used up in here. The Canvas ones capture
// by value because they run when the layout is painted, after this method has returned.
kit::View TimerWidgetView::body(const TimerEngine::LiveFrame& f, kit::Motion* motion)
{
    using namespace kit;
    const Theme theme = TileTheme::resolve(m_env);
    const QColor accent = theme.accent.toQColor();
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor accentInk = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    // The flash swings the glow upwards from 0.3: flashOsc at 0.5 gives 0.55, at 1 gives 0.8.
    const double glow = f.flashing ? 0.3 + 0.5 * f.flashOsc : 0.35;
    const bool ringing = m_engine->alarmRinging();
    const qint64 selected = m_engine->selectedMinutes();

    // The digits roll through the shared rolling number, beat in the last ten
    // seconds and glow while the done flash is on.
    auto digits = [&](const FrameSpec& frame, double px, double minimumScale) {
        View v = RollingNumber::view(motion, QStringLiteral("digits"), f.timeText,
                                     Font::system(px, Weight::Semibold, Design::Rounded), {0.28, QEasingCurve::OutCubic},
                                     minimumScale)
                     .foreground(f.flashing ? accentInk : primary);
        if (f.flashing)
            v = v.shadow(TileTheme::withOpacity(accent, 0.3 + 0.5 * f.flashOsc), 2 + 4 * f.flashOsc);
        // A pulse of 1 enlarges the digits by 3 percent; 0 leaves them as they are.
        return v.scale(1 + 0.03 * f.pulse).frame(frame);
    };
    auto ring = [&](double side) {
        return Canvas([=](QPainter& p, const QRectF& r) { DialRing::paint(p, r, f.fraction, accent, std::nullopt, false, glow); })
            .frame(side, side);
    };
    auto play = [&](double d) {
        // The alarm is asked first, then running. click() and controlLabel() choose in the same
        // order, so the glyph, the action and the spoken name agree.
        const QString symbol = ringing ? QStringLiteral("bell.slash.fill")
            : m_engine->running()      ? QStringLiteral("pause.fill")
                                       : QStringLiteral("play.fill");
        return Canvas([=](QPainter& p, const QRectF& r) {
                   // The plate casts the accent's soft shadow a point down.
                   QPainterPath round;
                   round.addEllipse(r);
                   kit::drawShapeShadow(p, round, TileTheme::withOpacity(accent, 0.4), 4, QPointF(0, 1), 0x706c6179);
                   QLinearGradient g(QPointF(0, 0), QPointF(0, r.height()));
                   g.setColorAt(0, accent);
                   g.setColorAt(1, TileTheme::withOpacity(accent, 0.82));
                   raisedPlate(p, r, InsettableShape::circle(), QBrush(g), TileTheme::withOpacity(Qt::white, 0.18));
                   drawSymbol(p, symbol, r.center(), 0.4 * r.width(), Qt::white, true);
               })
            .frame(d, d)
            .id(QStringLiteral("play"));
    };
    // Reset shows the flat system glyph; the step buttons the 3D one.
    auto roundButton = [&](const QString& id, const QString& symbol, double d, double ring, double plate, double share,
                           bool on) {
        const bool relief = id != QLatin1String("reset");
        // `ring` and `plate` are opacities of white, `share` the glyph's part of the diameter:
        // reset at 26 with 0.42 draws a glyph of 10.92 points. `on` merely dims the button; the
        // refusal of clicks is decided in controls() by the same conditions.
        return Canvas([=](QPainter& p, const QRectF& r) {
                   raisedPlate(p, r, InsettableShape::circle(), QBrush(TileTheme::withOpacity(Qt::white, plate)),
                               TileTheme::withOpacity(Qt::white, ring));
                   drawSymbol(p, symbol, r.center(), share * r.width(), secondary, relief);
               })
            .frame(d, d)
            .opacity(on ? 1 : 0.3)
            .id(id);
    };
    auto reset = [&](double d) {
        return roundButton(QStringLiteral("reset"), QStringLiteral("arrow.counterclockwise"), d, 0.14, 0.04, 0.42,
                     m_engine->canReset());
    };
    auto chip = [&](qint64 minutes, const FrameSpec& frame, double font) {
        // A duration that is no preset lights none of the chips.
        const bool on = minutes == selected;
        const QString text = QString::number(minutes);
        return Canvas([=](QPainter& p, const QRectF& r) {
                   const QColor tone = on ? accent : QColor(Qt::white);
                   raisedPlate(p, r, InsettableShape::capsule(), QBrush(TileTheme::withOpacity(tone, on ? 0.2 : 0.06)),
                               TileTheme::withOpacity(tone, on ? 0.55 : 0.06));
                   drawLine(p, r, text, timerFont(font, on ? QFont::Bold : QFont::Medium), 0.7, on ? accentInk : secondary);
               })
            .frame(frame)
            .id(QStringLiteral("preset.%1").arg(minutes));
    };
    auto line = [](const QString& text, double px, QFont::Weight weight, double minimumScale, const QColor& color,
                   double height, Qt::Alignment align = Qt::AlignCenter) {
        return Canvas([=](QPainter& p, const QRectF& r) {
                   drawLine(p, r, text, timerFont(px, weight), minimumScale, color, align);
               })
            .frame({.height = height, .maxWidth = kInfinity});
    };
    const auto& presets = TimerEngine::presets();

    if (m_size == WidgetSize::wide) {
        // Ring with the play button on it, the digits over the minutes, reset;
        // the presets in a row of equal chips below.
        const double s = wideRingSide(height());
        // An unbounded width with a fixed height lets the chips share the row.
        Views chips;
        for (qint64 m : presets)
            chips.push_back(chip(m, {.height = 24, .maxWidth = kInfinity}, 11.5));
        return VStack({HStack({ZStack({play(widePlayDiameter(s)), ring(s)}),
                               VStack({digits({.height = 26, .maxWidth = kInfinity, .alignment = Alignment::Leading}, 20,
                                              wideDigitsMinimumScale),
                                       line(subtitle(), 10, QFont::Medium, 0.75, secondary, 13,
                                            Qt::AlignLeft | Qt::AlignVCenter)})
                                   .spacing(1),
                               reset(28)})
                           .spacing(9)
                           .frame({.maxHeight = kInfinity}),
                       HStack(std::move(chips)).spacing(5)})
            .spacing(5);
    }

    // Dial tiles: on large ones, the label and minutes lines and the preset row
    // (with steppers where they fit), then reset and play; the ring takes the rest.
    View column;
    // A small tile leaves the column empty.
    if (m_size != WidgetSize::small) {
        struct Row {
            double step, chipWidth, chipHeight, font;
        };
        // Candidates from widest to narrowest, from which FirstThatFits takes one. Five presets,
        // for example, would need 2 * 19 + 5 * 24 + 6 * 4 = 182 points in the first row, 158 in
        // the second and 96 in the third, which has a step of 0 and so no steppers.
        static constexpr Row rows[] = {{19, 24, 19, 10.5}, {17, 20, 17, 9.5}, {0, 16, 15, 8.5}};
        // The limits below, 2 for minus and 119 for plus, keep the duration within 1 to 120 and
        // are repeated in controls(); change both together.
        const bool steppers = !m_engine->stepperDisabled();
        Views choices;
        for (const Row& row : rows) {
            Views views;
            if (row.step > 0)
                views.push_back(roundButton(QStringLiteral("minus"), QStringLiteral("minus"), row.step, 0.1, 0.07, 0.5,
                                      steppers && selected >= 2));
            for (qint64 m : presets)
                views.push_back(chip(m, {.width = row.chipWidth, .height = row.chipHeight}, row.font));
            if (row.step > 0)
                views.push_back(roundButton(QStringLiteral("plus"), QStringLiteral("plus"), row.step, 0.1, 0.07, 0.5,
                                      steppers && selected <= 119));
            choices.push_back(HStack(std::move(views)).spacing(4));
        }
        View label;
        if (const QString text = m_engine->label(); !text.isEmpty())
            label = line(text, 12, QFont::DemiBold, 0.7, primary, 16);
        const View info = VStack({label,
                                  line(L(QStringLiteral("timer.ofMinutes"), QStringLiteral("of %1 min"), selected),
                                       10.5, QFont::DemiBold, 0.7, secondary, 14),
                                  FirstThatFits(std::move(choices), Axes::Horizontal)})
                              .spacing(7)
                              .padding(Edge::Horizontal, 12);
        column = VStack({info, HStack({reset(26), play(38)}).spacing(16)}).spacing(8);
    }

    // The digits sit a little above the ring's centre; under them the play
    // button (small) or the done line (large).
    const double s = dialSide(column);
    // For a side of 100 and five characters: 18-pixel digits in a box 62 wide and 23.4 high,
    // starting at 50 - 13.5 = 36.5. The box's centre is then at 48.2, just above the ring's at 50.
    const double px = s * dialDigitShare(int(f.timeText.size()));
    const double inner = s * 0.62;
    const View dialDigits = digits({.width = inner, .height = px * 1.3}, px, dialDigitsMinimumScale);
    const double digitsTop = s / 2 - px * 0.75;
    if (m_size == WidgetSize::small) {
        // On a side of 100 the button is 28 across and starts at 60, so it ends at 88, within the
        // ring. Below a side of about 71 it stays at 20 to remain easy to hit.
        const double d = std::max(s * 0.28, 20.0);
        return ZStack({play(d).padding(Edge::Top, s / 2 + s * 0.1), ring(s), dialDigits.padding(Edge::Top, digitsTop)})
            .alignment(Alignment::Top);
    }
    View done;
    // The line is there during the flash and after it, until the timer runs again. Its text is at
    // least 8 pixels high, however small the ring.
    if (f.flashing || (m_engine->finished() && !m_engine->running())) {
        const double tp = std::max(s * 0.08, 8.0);
        done = line(ringing ? L(QStringLiteral("timer.tapToStop"), QStringLiteral("Tap to stop"))
                            : L(QStringLiteral("timer.done"), QStringLiteral("Done")),
                    tp, QFont::Bold, 0.6, accent, tp * 1.4)
                   .frame(inner, tp * 1.4);
    }
    const View dial = ring(s).overlay(VStack({dialDigits, done}).spacing(s * 0.04).padding(Edge::Top, digitsTop),
                                      Alignment::Top);
    return VStack({dial, column}).spacing(10);
}

// A pinned time wins over all else. The timeline's date counts only while the timer runs; when it
// stands still that date may be long past, so the clock is asked.
QDateTime TimerWidgetView::frameTime() const
{
    return m_env.pinnedTime                                ? *m_env.pinnedTime
        : m_frameDate.isValid() && m_engine->running() ? m_frameDate
                                                        : SnapshotClock::now();
}

// Replaces the layout that painting and controls() read, so it has to run before either.
void TimerWidgetView::relayout(const QDateTime& at, bool painting)
{
    // Only a drawn frame moves the digits: a layout for the click areas leaves them be.
    m_layout.run(body(m_engine->liveFrame(at), painting ? &m_motion : nullptr), size());
}

// Reads the controls off the last layout, so what is not laid out cannot be clicked. The rolling
// digits have an id too but are no control. Play and the presets are enabled throughout.
QList<TimerWidgetView::Control> TimerWidgetView::controls() const
{
    const qint64 selected = m_engine->selectedMinutes();
    const bool steppers = !m_engine->stepperDisabled();
    QList<Control> out;
    for (const kit::Layout::Frame& f : m_layout.frames()) {
        if (f.id == QLatin1String("digits"))
            continue;
        const bool enabled = f.id == QLatin1String("reset") ? m_engine->canReset()
            : f.id == QLatin1String("minus")                 ? steppers && selected >= 2
            : f.id == QLatin1String("plus")                  ? steppers && selected <= 119
                                                             : true;
        out << Control{f.id, f.rect, enabled};
    }
    return out;
}

// A name that is not laid out, or is disabled, does nothing. Play silences a ringing alarm instead
// of starting the timer.
void TimerWidgetView::click(const QString& name)
{
    for (const Control& c : controls()) {
        if (c.name != name || !c.enabled)
            continue;
        if (name == QLatin1String("play")) {
            if (m_engine->alarmRinging())
                m_engine->stopAlarm();
            else
                m_engine->toggle();
        } else if (name == QLatin1String("reset")) {
            m_engine->reset();
        } else if (name == QLatin1String("minus")) {
            m_engine->adjustMinutes(-1);
        } else if (name == QLatin1String("plus")) {
            m_engine->adjustMinutes(1);
        } else if (name.startsWith(QLatin1String("preset."))) {
            // Drops the seven characters of the prefix: "preset.25" gives 25.
            m_engine->setPreset(name.mid(7).toLongLong());
        }
        return;
    }
}

// The name a screen reader speaks; play's changes with the state, so the areas must be synced
// after a change. An unknown name gives an empty text.
QString TimerWidgetView::controlLabel(const QString& name) const
{
    if (name == QLatin1String("play"))
        return m_engine->alarmRinging() ? L(QStringLiteral("timer.stopAlarm"), QStringLiteral("Stop the alarm"))
            : m_engine->running()       ? L(QStringLiteral("ambient.pause"), QStringLiteral("Pause"))
                                        : L(QStringLiteral("speedtest.go"), QStringLiteral("Start"));
    if (name == QLatin1String("reset"))
        return L(QStringLiteral("common.reset"), QStringLiteral("Reset"));
    if (name == QLatin1String("minus"))
        return L(QStringLiteral("controls.decrease"), QStringLiteral("Decrease"));
    if (name == QLatin1String("plus"))
        return L(QStringLiteral("controls.increase"), QStringLiteral("Increase"));
    if (name.startsWith(QLatin1String("preset.")))
        return L(QStringLiteral("timer.minutesValue"), QStringLiteral("%1 min"), name.mid(7).toLongLong());
    return {};
}

// Lays the tile out without moving the digits, then puts one invisible button over each control.
// Has to run whenever the layout, the enabled states or the labels may have changed.
void TimerWidgetView::syncClickAreas()
{
    relayout(frameTime(), false);
    QSet<QString> placed;
    // A disabled control keeps its square: a click on it does nothing and
    // moves no tile, and a screen reader meets it dimmed.
    auto put = [&](const QString& id, const QRectF& rect, bool enabled, const QString& label,
                   std::optional<bool> chosen) {
        // The area keeps this callback, so the id is captured by copy. It goes through click(),
        // which checks the control's state again at that moment.
        DrawnButtonArea* a = m_areas.area(id, [this, id] {
            if (id == QLatin1String("alarm"))
                m_engine->stopAlarm();
            else
                click(id);
        });
        // Without this Qt would pass a press on a disabled area up to the tile.
        a->setAttribute(Qt::WA_NoMousePropagation);
        // Set only when it differs, so that frequent syncs do not announce an unchanged name.
        if (a->accessibleName() != label)
            a->setAccessibleName(label);
        a->setChosen(chosen);
        a->setEnabled(enabled);
        a->place(rect);
        a->raise();
        placed.insert(id);
    };
    if (m_engine->alarmRinging()) {
        // While the alarm rings, one area over the whole tile stops it.
        put(QStringLiteral("alarm"), rect(), true, controlLabel(QStringLiteral("play")), std::nullopt);
    } else {
        const qint64 selected = m_engine->selectedMinutes();
        for (const Control& c : controls()) {
            const bool preset = c.name.startsWith(QLatin1String("preset."));
            // Presets report whether they are the chosen one; the other controls are no choice and
            // report nothing.
            put(c.name, c.rect, c.enabled, controlLabel(c.name),
                preset ? std::optional<bool>(c.name.mid(7).toLongLong() == selected) : std::nullopt);
        }
    }
    // Hides the areas left over from an earlier state, such as the single controls while the alarm
    // rings, or the alarm's own area afterwards.
    m_areas.hideOthers(placed);
}

// Covers presses that reach the tile itself, with any mouse button. The press ends here while the
// alarm rings, so the base class does not act on it as well.
void TimerWidgetView::mousePressEvent(QMouseEvent* event)
{
    if (m_engine->alarmRinging()) {
        m_engine->stopAlarm();
        event->accept();
        return;
    }
    TileView::mousePressEvent(event);
}

// The controls' places depend on the size, so the areas follow it.
void TimerWidgetView::resizeEvent(QResizeEvent* event)
{
    TileView::resizeEvent(event);
    syncClickAreas();
}

// Drops the frame date from before the tile was hidden and draws the present state at once.
void TimerWidgetView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    stateChanged();
}

// The alarm is stopped by clicking the tile, so it does not ring on once the tile is hidden.
void TimerWidgetView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    m_engine->stopAlarm();
}

// Shows the kept picture if there is one, else lays out for the present moment and lets the base
// class paint. The inner block ends the painter first, because Qt allows one active painter on a
// widget at a time.
void TimerWidgetView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        if (m_kept.paint(p, *this))
            return;
    }
    ++m_frames;
    // A part that starts to move during this layout then reaches the branch of redraw() that asks
    // for another paint, instead of drawing a frame within this one.
    m_inFrame = true;
    relayout(frameTime(), true);
    m_inFrame = false;
    LaidOutTileView::paintEvent(event);
}

} // namespace qv
