/*
 * Draws the toolbox tile and runs its tools on click. relayout() gathers service, settings and
 * film state into a ToolboxLayout, whose body() becomes a tree of kit views; m_layout places that
 * tree, and placeAreas() then lays click areas over the resulting frames by id. Showing, resizing,
 * a new environment and the callback given to follow() lead back to relayout(). The paced timeline
 * takes a shorter path: it advances the shared scene time and repaints just the cup. In demo mode
 * the service is a preview and clicks do nothing.
 */
#include "widgets/toolbox/ToolboxView.h"
#include "kit/Symbol3D.h"

#include "kit/Font.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "parts/ViewTransition.h"
#include "settings/Localization.h"
#include "time/TimeSource.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "host/FilmState.h"
#include "kit/AnimatedValue.h"
#include "parts/GradientRamp.h"
#include "widgets/toolbox/ToolboxOptions.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// Ids shared by the drawing and the code that looks frames up again: kAwake places the keep-awake
// click area and kCup bounds the animated repaint. Changing one at a single place would make that
// lookup find nothing.
const QString kAwake = QStringLiteral("awake");
const QString kCup = QStringLiteral("cup");
const QString kNotice = QStringLiteral("notice");
const QString kCupSymbol = QStringLiteral("cup.and.saucer.fill");

// Numbered by place in the shown list, so the third tool is "tool-2". Films use another name for
// the same button, built from the tool's id.
QString toolPart(int index) { return QStringLiteral("tool-%1").arg(index); }
QString chipPart(const QString& key) { return QStringLiteral("chip-") + key; }

// The material is given a size and no position, so the painter is moved to the rectangle's corner
// first. An empty rectangle draws nothing.
void plate(QPainter& p, const QRectF& r, const InsettableShape& shape, const QColor& fill, double depth)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    PlateMaterial{shape, QBrush(fill), true, depth, 1, p.device()->devicePixelRatioF(), true}.paint(p, r.size());
    p.restore();
}

// The track and, while awake, the arc of the time left from 12 o'clock clockwise.
void paintRing(QPainter& p, const QRectF& bounds, double fraction, bool lit, double width, const QColor& track,
               const QColor& arc)
{
    const double side = std::min(bounds.width(), bounds.height());
    // With no more room than the stroke's own width, the rectangle below would have a zero or
    // negative side.
    if (side <= width)
        return;
    // A pen is centred on its path, so the path is pulled in by half the stroke to keep the ring
    // inside its bounds. For a side of 62 and a width of 4, the circle is 58 across and starts 2
    // in from the edge.
    const QRectF r(bounds.center().x() - side / 2 + width / 2, bounds.center().y() - side / 2 + width / 2, side - width,
                   side - width);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    if (track.alpha() > 0) {
        p.setPen(QPen(track, width, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(r);
    }
    if (lit) {
        // A fraction that is not finite counts as 0, and the floor of 0.001 leaves a round-capped
        // dot visible when almost no time remains. The ceiling of 1 stops the arc from overlapping
        // itself.
        const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.001, 1.0);
        // A tube: the arc's colour, lighter along its middle.
        p.setPen(QPen(arc, width, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree from 3 o'clock, with positive values running
        // anticlockwise. So 90 * 16 starts at the top and the minus sign turns clockwise: a
        // fraction of 0.25 gives -1440, ending at 3 o'clock.
        p.drawArc(r, 90 * 16, -int(std::lround(f * 360 * 16)));
        QColor shine = TileTheme::mix(arc, Qt::white, 0.45);
        shine.setAlphaF(0.55f);
        // The highlight follows the same arc at 35% of the width, 1.4 for a stroke of 4, so the
        // arc's own colour remains visible on both sides.
        p.setPen(QPen(shine, width * 0.35, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(r, 90 * 16, -int(std::lround(f * 360 * 16)));
    }
    p.restore();
}

// Three wisps of steam that fade in and out a third of a cycle apart.
void paintSteam(QPainter& p, const QRectF& canvas, double t, const QColor& accent)
{
    const double w = canvas.width(), h = canvas.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(canvas.topLeft());
    for (int i = 0; i < 3; ++i) {
        // The fractional part is the wisp's place in its cycle, which repeats whenever t grows by
        // 1 / 0.45, about 2.2. At t = 0 the wisps stand at 0, 1/3 and 2/3.
        const double phase = 0.45 * t + i / 3.0;
        const double frac = phase - std::floor(phase);
        // The wisps rise at 0.36, 0.50 and 0.64 of the width, evenly about the middle.
        const double x0 = w * (0.36 + 0.14 * i);
        QPainterPath path(QPointF(x0 + 0.05 * w * std::sin(2.2 * t + i), 0.42 * h));
        // Twelve short segments approximate a sine that climbs from 0.42 to 0.02 of the height.
        // The starting point above is the same formula at j = 0, so the line has no kink there.
        for (int j = 1; j <= 12; ++j)
            path.lineTo(x0 + 0.05 * w * std::sin(2.2 * t + 5.0 * j / 12 + i), h * (0.42 - 0.4 * j / 12));
        QColor c = accent;
        // Half a sine over the cycle makes opacity 0 at both ends and 0.7 in the middle, so the
        // jump from the end of a cycle to its start is not seen. At t = 0 the three opacities are
        // 0, about 0.61 and about 0.61.
        c.setAlphaF(float(std::clamp(0.7 * std::sin(M_PI * frac), 0.0, 1.0)));
        p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.restore();
}

// One frame's worth of state, filled by relayout() and turned into views by body(). The canvas
// closures capture values or shared pointers and not `this`, because the struct is a local of
// relayout() while the tree's canvases may paint after it has returned. New closures have to keep
// to that.
struct ToolboxLayout {
    WidgetSize size = WidgetSize::wide;
    kit::Motion* motion = nullptr;
    // While a film plays its clicks press the controls, and the awake
    // button (0.25 s) and the tools (0.2 s) ease to their new state.
    FilmState film;
    Theme theme;
    bool demo = true;
    bool hasAwake = false;
    bool awake = false;
    ToolboxWidget::Remaining left;
    QString durationKey;
    QList<ToolboxTool> tools;
    // Runs parallel to `tools`: on[i] is the state of tools[i].
    QList<bool> on;
    int ejectable = 0;
    // Shared with the view and read when the cup is painted, so the steam moves on without a new
    // layout.
    std::shared_ptr<double> time;
    bool steams = false;

    QColor primary(double a = 1) const { return TileTheme::withOpacity(theme.textPrimary.toQColor(), a); }
    QColor secondary(double a = 1) const { return TileTheme::withOpacity(theme.textSecondary.toQColor(), a); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, false).toQColor(); }
    QColor onLabel() const { return theme.prominentLabel().toQColor(); }
    QColor onFill() const { return theme.prominentFill(false, false).toQColor(); }

    View cup(double s) const
    {
        const QColor colour = awake ? ink() : secondary();
        const QColor steam = accent();
        const bool steaming = awake;
        const std::shared_ptr<double> t = time;
        return Canvas([s, colour, steam, steaming, t](QPainter& p, const QRectF& r) {
                   // The cup sits 0.12 of s below the centre to leave room for its steam. With s =
                   // 30 the symbol is 21.6 points in size and 3.6 lower.
                   const double points = 0.72 * s, side = points * SymbolLibrary::kBoxPerPoint;
                   const QRectF cupRect(r.center().x() - side / 2, r.center().y() - side / 2 + 0.12 * s, side, side);
                   Symbol3DPictures::paint(p, kCupSymbol, points, cupRect, QBrush(colour));
                   // The steam's box is as large as the cup's frame but raised by 0.35 of it, so
                   // it paints outside that frame. The repaint area in ToolboxView's constructor
                   // allows for this and has to grow if the offset does.
                   if (steaming)
                       paintSteam(p, QRectF(r.center().x() - s / 2, r.center().y() - s / 2 - 0.35 * s, s, s), *t, steam);
               })
            .frame(s, s)
            .id(kCup);
    }

    // The inset shrinks the drawn ring and leaves the frame at `side`: 48 with an inset of 1.5
    // gives a ring 45 across. Without a track the colour is fully transparent, which paintRing()
    // skips.
    View ring(double side, double width, double inset, bool track) const
    {
        const double f = left.fraction;
        const bool lit = awake;
        const QColor trackColour = track ? secondary(0.16) : QColor(Qt::transparent), arc = accent();
        return Canvas([f, lit, width, inset, trackColour, arc](QPainter& p, const QRectF& r) {
                   paintRing(p, r.adjusted(inset, inset, -inset, -inset), f, lit, width, trackColour, arc);
               })
            .frame(side, side);
    }

    // The keep-awake control as a column: ring and cup above its text. The id goes on after the
    // expanding frame, so the click area covers all the room the column is given and not just the
    // ring.
    View hero() const
    {
        const bool small = size == WidgetSize::small;
        const double side = small ? 46 : 62;
        Views parts{ZStack({ring(side, 4, 0, true), cup(small ? 23 : 30)}).frame(side, side),
                    Text(awake ? left.text : L(QStringLiteral("toolbox.keepAwake"), QStringLiteral("Stay awake")))
                        .font(Font::system(11, Weight::Semibold).monospacedDigit())
                        .foreground(awake ? primary() : secondary())
                        .lineLimit(1)
                        .minimumScaleFactor(0.7)
                        .id(QStringLiteral("awakeTitle"))};
        // The small tile has a second line; while off, it tells which length a click would start.
        if (small)
            parts.push_back(Text(awake ? L(QStringLiteral("toolbox.keepAwake.on"), QStringLiteral("Awake"))
                                       : ToolboxWidget::durationLabel(durationKey))
                                .font(Font::system(9.5, Weight::Medium))
                                .foreground(awake ? ink() : secondary())
                                .lineLimit(1)
                                .id(QStringLiteral("awakeSubtitle")));
        return VStack(parts).spacing(small ? 3 : 5).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).id(kAwake);
    }

    View chips() const
    {
        Views list;
        // placeAreas() walks the same four keys. A key added only here would be drawn but get no
        // click area.
        for (const char* key : {"30", "60", "120", "inf"}) {
            const QString k = QString::fromLatin1(key);
            // Lights a chip only while awake. A length that has no chip, such as "15", leaves them
            // all unlit.
            const bool lit = awake && k == durationKey;
            const QColor fill = lit ? onFill() : primary(0.07);
            // On its plate, over the glass's sheen, the chip's writing takes the plate's ink.
            const QColor text = lit ? onLabel() : TileTheme::inkOn(theme, secondary(), fill, false);
            list.push_back(Text(ToolboxWidget::durationLabel(k))
                               .font(Font::system(9.5, Weight::Semibold))
                               .foreground(text)
                               .lineLimit(1)
                               .fixedSize()
                               .padding(EdgeInsets{4, 7, 4, 7})
                               .background(Canvas([fill](QPainter& p, const QRectF& r) {
                                   plate(p, r, InsettableShape::capsule(), fill, 1);
                               }))
                               .id(chipPart(k)));
        }
        return HStack(list).spacing(4);
    }

    View row() const
    {
        const QColor onPlate = TileTheme::withOpacity(accent(), 0.22), offPlate = primary(0.07);
        // The closure below reads this value at each paint, so the plate can blend from its off
        // colour to its on colour without rebuilding the tree.
        const auto lit = eased(QStringLiteral("awake.lit"), awake, 0.25);
        View button = ZStack({Canvas([onPlate, offPlate, lit](QPainter& p, const QRectF& r) {
                                  plate(p, r, InsettableShape::circle(), GradientRamp::mix(offPlate, onPlate, lit->value()), 1);
                              }).id(QStringLiteral("awake.lit")),
                              ring(48, 3, 1.5, false), cup(22)})
                          .frame(48, 48)
                          .id(kAwake);
        button = film.pressable(motion, kAwake, button);
        Views parts{button,
                    VStack({Text(L(QStringLiteral("toolbox.keepAwake"), QStringLiteral("Stay awake")))
                                .font(Font::system(12.5, Weight::Bold))
                                .foreground(primary())
                                .lineLimit(1)
                                .minimumScaleFactor(0.6),
                            Text(awake ? left.text : L(QStringLiteral("toolbox.keepAwake.off"), QStringLiteral("Sleeps normally")))
                                .font(Font::system(10.5, Weight::Medium).monospacedDigit())
                                .foreground(awake ? TileTheme::textInk(theme, ink(), false) : secondary())
                                .lineLimit(1)
                                .id(QStringLiteral("awakeTitle"))})
                        .alignment(HAlign::Leading)
                        .spacing(2),
                    Spacer(4)};
        // Other sizes have no chips, so placeAreas() finds no frames for them and places no areas.
        if (size == WidgetSize::wideTall)
            parts.push_back(chips());
        return HStack(parts).spacing(10);
    }

    // A state's share, eased only while a film plays.
    std::shared_ptr<AnimatedValue> eased(const QString& id, bool state, double seconds) const
    {
        // Outside a film the duration is 0, which leaves no easing between the two states. The id
        // ties the value to its earlier one in `motion`, so each eased state needs an id of its
        // own.
        return AnimatedValue::to(motion, id, state ? 1 : 0, ValueMotion::ease(film.active ? seconds : 0, QEasingCurve::OutCubic));
    }

    // Builds one of three forms: an icon on a plate without a title, the same with the title
    // below, or, on large tiles with titles, icon and title side by side on one shared plate.
    // `index` has to be within `tools`.
    View toolButton(int index, bool titles) const
    {
        const ToolboxTool tool = tools.at(index);
        const bool lit = on.value(index);
        const bool horizontal = titles && size == WidgetSize::large;
        // Uses the tool's id and not its index, so that a tool which moves in the list keeps its
        // own blend and does not take over its neighbour's.
        const QString litId = QStringLiteral("tool.lit.") + ToolboxTools::id(tool);
        const auto share = eased(litId, lit, 0.2);
        const QColor onColour = onFill(), offColour = primary(0.08);
        const auto fillNow = [share, onColour, offColour] { return GradientRamp::mix(offColour, onColour, share->value()); };
        const QColor iconColour = lit ? onLabel() : primary(0.9);
        View icon = Symbol3D(ToolboxWidget::symbol(tool), horizontal ? 12 : 14).foreground(iconColour);
        // The plate is the flexible part: it makes the box fill its column.
        View box = horizontal ? icon.frame(13, 16)
                              : ZStack({Canvas([fillNow](QPainter& p, const QRectF& r) { plate(p, r, InsettableShape::rounded(11), fillNow(), 2); })
                                            .id(litId),
                                        icon})
                                    .frame({.height = titles ? 34.0 : 30.0, .maxWidth = kInfinity});
        // The count appears only on the eject button, for a live tile, and only when there is
        // something to eject.
        if (tool == ToolboxTool::eject && !demo && ejectable > 0) {
            const QColor badge = onFill();
            box = box.overlay(Text(QString::number(ejectable))
                                  .font(Font::system(8, Weight::Bold))
                                  .foreground(onLabel())
                                  .lineLimit(1)
                                  .fixedSize()
                                  .padding(3)
                                  .background(Canvas([badge](QPainter& p, const QRectF& r) {
                                      // The larger side becomes the diameter, so one digit still
                                      // sits on a circle: text measuring 10 by 14 with its padding
                                      // gets a disc of 14.
                                      const double d = std::max(r.width(), r.height());
                                      plate(p, QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d), InsettableShape::circle(), badge, 1);
                                  }))
                                  .offset(3, -3)
                                  .id(QStringLiteral("ejectCount")),
                              Alignment::TopTrailing);
        }
        // A film clicks a tool by its id.
        const QString filmName = QStringLiteral("tool-") + ToolboxTools::id(tool);
        if (!titles)
            return film.pressable(motion, filmName, box.id(toolPart(index)));
        View title = Text(ToolboxTools::title(tool))
                         .font(Font::system(horizontal ? 9 : 9.5, Weight::Medium))
                         .foreground(lit && horizontal ? onLabel() : primary(0.9))
                         .lineLimit(1)
                         .minimumScaleFactor(0.72);
        if (!horizontal)
            return film.pressable(motion, filmName, VStack({box, title}).spacing(4).frame({.maxWidth = kInfinity}).id(toolPart(index)));
        return film.pressable(motion, filmName,
                              HStack({box, title.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})})
                                  .spacing(4)
                                  .padding(EdgeInsets{0, 4, 0, 4})
                                  .frame({.maxWidth = kInfinity, .minHeight = 26})
                                  .background(Canvas([fillNow](QPainter& p, const QRectF& r) {
                                                  plate(p, r, InsettableShape::rounded(8), fillNow(), 2);
                                              }).id(litId))
                                  .id(toolPart(index)));
    }

    // Lays the first `count` tools out row by row. The caller keeps `count` within tools.size(),
    // and `columns` has to be positive or the loop would not advance.
    View grid(int count, int columns, double rowSpacing, bool titles) const
    {
        Views rows;
        for (int start = 0; start < count; start += columns) {
            Views cells;
            for (int c = 0; c < columns; ++c) {
                const int i = start + c;
                // A short last row is filled up with clear cells so that its buttons keep the
                // width of those above. Five tools in three columns make rows starting at 0 and 3,
                // and the place for index 5 gets a filler.
                cells.push_back(i < count ? toolButton(i, titles) : Color(QColor(Qt::transparent)).frame({.height = 1, .maxWidth = kInfinity}));
            }
            rows.push_back(HStack(cells).spacing(6));
        }
        return VStack(rows).spacing(rowSpacing).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View notice() const
    {
        // An empty view stands for no notice; body() still wraps it in the transition, so an
        // earlier notice can fade out.
        if (demo || !noticeText())
            return View();
        return Text(*noticeText())
            .font(Font::system(10, Weight::Semibold))
            .foreground(primary())
            .lineLimit(2)
            .multilineTextAlignment(TextAlign::Center)
            .minimumScaleFactor(0.7)
            .padding(EdgeInsets{5, 10, 5, 10})
            .background(Canvas([c = TileTheme::withOpacity(theme.surfaceElevated.toQColor(), 0.92)](
                QPainter& p, const QRectF& r) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                // A corner radius of half the height turns the rectangle into a capsule.
                p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
                p.restore();
            }))
            .padding(EdgeInsets{0, 0, 2, 0})
            .id(kNotice);
    }
    const std::optional<QString>& noticeText() const { return notice_; }
    std::optional<QString> notice_;

    View body() const
    {
        const ToolboxWidget::Layout plan = ToolboxWidget::layout(size);
        // The plan's limit caps the grid: with a limit of 6 and 9 tools, the first 6 in the stored
        // order are shown. Without a limit they all are.
        const int shown = plan.limit ? std::min<int>(*plan.limit, int(tools.size())) : int(tools.size());
        View content;
        // A small tile with keep-awake has room for that control alone, so its other tools are
        // left out; without keep-awake it shows the grid instead.
        if (size == WidgetSize::small && hasAwake)
            content = hero();
        else if (!hasAwake)
            content = grid(shown, plan.columns, plan.rowSpacing, plan.titles);
        else if (plan.awake == ToolboxWidget::Layout::Awake::hero)
            content = HStack({hero().frame({.width = plan.heroWidth, .maxHeight = kInfinity}),
                              grid(shown, plan.columns, plan.rowSpacing, plan.titles)})
                          .spacing(10);
        else
            content = VStack({row(), grid(shown, plan.columns, plan.rowSpacing, plan.titles)}).spacing(plan.awakeGap);
        // The notice fades in and out over the whole tile's place, so the leaving one is drawn as it goes.
        const QString shownNotice = demo ? QString() : noticeText().value_or(QString());
        return content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .overlay(ViewTransition::view(motion, QStringLiteral("noticeFade"), shownNotice,
                                          notice().frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Bottom}),
                                          {.duration = 0.25, .curve = QEasingCurve::OutCubic}),
                     Alignment::Bottom);
    }
};

} // namespace

ToolboxView::ToolboxView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    followEnvironment(m_motion, m_env);
    // Each tick moves the shared scene time on and repaints the cup without a new layout. m_paced
    // is tested because a tick could arrive before the assignment has finished. The repaint
    // reaches 0.4 of the cup's height above it, since the steam rises 0.35 above the frame.
    m_paced = new PacedTimelineView(1.0 / 20, true, {}, this, [this](const PacedContext& c) {
        if (!c.date.isValid())
            return;
        *m_sceneTime = m_clock.time(double(c.date.toMSecsSinceEpoch()) / 1000.0, m_paced && m_paced->paused());
        // Only the cup and its steam above it.
        if (const auto r = m_layout.frame(kCup))
            update(r->adjusted(-2, -r->height() * 0.4, 2, 2).toAlignedRect());
    });
    m_minutes = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime&) {
        // Only the time left changes with the minute.
        if (m_layout.frame(kAwake) && !demo() && service().isAwake())
            relayout();
    });
    // Comes after both timelines are made: relayout() ends in updatePacing(), which uses m_paced
    // without a null check.
    follow();
    relayout();
}

ToolboxView::~ToolboxView() = default;

// A missing service also counts as demo, and service() relies on this: it dereferences the pointer
// only when demo() is false.
bool ToolboxView::demo() const { return m_env.showsDemoContent || m_env.snapshotMode || !m_env.services.toolbox; }

ToolboxService& ToolboxView::service() const { return demo() ? ToolboxService::preview() : *m_env.services.toolbox; }

// The tools for the grid, in the order of the stored list. Keep-awake is left out because
// hasAwake() decides on its own larger control.
QList<ToolboxTool> ToolboxView::others() const
{
    QList<ToolboxTool> list;
    const ToolboxService& s = service();
    for (ToolboxTool t : ToolboxWidget::tools(instance() && instance()->settings ? &*instance()->settings : nullptr))
        if (t != ToolboxTool::keepAwake && s.isAvailable(t))
            list.append(t);
    return list;
}

bool ToolboxView::hasAwake() const
{
    return ToolboxWidget::tools(instance() && instance()->settings ? &*instance()->settings : nullptr).contains(ToolboxTool::keepAwake)
        && service().isAvailable(ToolboxTool::keepAwake);
}

// A length picked on a chip is held in this view and wins over the stored option, also after
// setEnvironment(). Nothing is written to the settings here.
QString ToolboxView::durationKey() const
{
    if (m_chosenDuration)
        return *m_chosenDuration;
    return ToolboxOptions::awake().text(instance());
}

bool ToolboxView::keepDisplay() const { return ToolboxOptions::display().is(instance(), QStringLiteral("on")); }

bool ToolboxView::showsAwake() const
{
    // A film is asked before demo mode, because otherwise demo would show keep-awake as on from
    // the first beat. In a film, a missing or empty seed means off.
    if (filmActive()) {
        const auto seed = ToolboxOptions::awakeSeed().stored(instance());
        return seed && !seed->isEmpty();
    }
    return demo() || service().isAwake();
}

bool ToolboxView::toolOn(ToolboxTool tool) const
{
    // Tools that merely do something when pressed have no state to light.
    if (!ToolboxTools::isSwitch(tool))
        return false;
    if (filmActive()) {
        // The seed is a comma-separated list of tool ids: "darkMode,desktopIcons" lights those two
        // and nothing else.
        const QStringList seeded = ToolboxOptions::onSeed().text(instance()).split(QLatin1Char(','), Qt::SkipEmptyParts);
        return seeded.contains(ToolboxTools::id(tool));
    }
    // A tool this desktop cannot do is never lit, whatever a left-over setting reads.
    return !demo() && service().isAvailable(tool) && service().isOn(tool);
}

ToolboxWidget::Remaining ToolboxView::remaining() const
{
    // Demo tiles and films show a prepared remaining time, so their picture does not depend on the
    // clock.
    if (demo() || filmActive())
        return ToolboxWidget::demoRemaining();
    const ToolboxService& s = service();
    // The minute clock only says when to redraw: its time is the minute's start.
    const QDateTime now = m_env.pinnedTime ? *m_env.pinnedTime : QDateTime::currentDateTimeUtc();
    return ToolboxWidget::remaining(now, s.awakeUntil(), s.awakeIndefinitely(), durationKey());
}

void ToolboxView::toggleAwake()
{
    if (demo())
        return;
    // The length is read at the moment of the click, so a chip chosen earlier applies. No relayout
    // here: the new state is drawn through the callback given to follow().
    service().perform(ToolboxTool::keepAwake, ToolboxWidget::minutes(durationKey()), keepDisplay());
}

void ToolboxView::chooseDuration(const QString& key)
{
    if (demo())
        return;
    // Has to be set before toggleAwake(), which takes its minutes from durationKey(); set later,
    // the old length would run once more.
    m_chosenDuration = key;
    // A running keep-awake starts again with the chosen length.
    if (service().isAwake())
        service().stopAwake();
    toggleAwake();
    relayout();
}

void ToolboxView::pressTool(ToolboxTool tool)
{
    if (demo())
        return;
    // No minutes are passed, since the length belongs to keep-awake, which goes through
    // toggleAwake().
    service().perform(tool, std::nullopt, keepDisplay());
}

void ToolboxView::setEnvironment(const ViewEnvironment& environment)
{
    // Stored first because demo(), service() and the settings are all read from it in the calls
    // below.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

// Called again on showing, hiding and a new environment, since the service, demo mode and
// visibility passed here may each have changed.
void ToolboxView::follow()
{
    // A shown live tile keeps the service following mute and the volumes.
    m_live.follow(this, &service(), !demo() && isVisible(), [this] { relayout(); });
}

void ToolboxView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ToolboxView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    follow();
    // A hidden tile was not followed, so the service is asked to refresh before the tile is laid
    // out again.
    if (!demo())
        service().refresh();
    relayout();
}

void ToolboxView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    // When the tile itself is hidden, Qt has already cleared isVisible(), so this call passes
    // false.
    follow();
}

// Frames are needed only for the steam, so the timeline is paused when nothing steams, with
// reduced motion and in snapshots. relayout() calls this each time, which stops the frames once
// keep-awake ends.
void ToolboxView::updatePacing()
{
    const bool steams = showsAwake() && !m_env.reduceMotion && !m_env.snapshotMode;
    const double fps = steams ? std::clamp(m_env.animationPace.fps(20), 0.0, 20.0) : 0.0;
    // The interval is set only for a positive rate, avoiding a division by zero: a pace of 10
    // frames gives 0.1, and a pace of 0 just pauses.
    if (fps > 0)
        m_paced->setInterval(1.0 / fps);
    m_paced->setPaused(fps <= 0);
}

// Rebuilds the whole tile from current state. The order matters: the layout has to run before
// placeAreas(), which looks its frames up, and m_shownTools has to be set by then.
void ToolboxView::relayout()
{
    ToolboxLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.demo = demo();
    l.hasAwake = hasAwake();
    l.awake = showsAwake();
    l.left = remaining();
    l.durationKey = durationKey();
    l.tools = others();
    // Filled in the order of l.tools, as toolButton() looks both lists up with the same index.
    for (ToolboxTool t : std::as_const(l.tools))
        l.on.append(toolOn(t));
    l.ejectable = l.demo ? 0 : service().ejectableCount();
    if (!l.demo)
        l.notice_ = service().notice();
    l.time = m_sceneTime;
    l.motion = &m_motion;
    l.film = FilmState::of(m_env);
    m_layout.run(l.body().padding(2).frame(std::max(0, width()), std::max(0, height())), size());
    // Keeps the very list that was laid out, so that index i in placeAreas() means the tool drawn
    // as part i even if the service has changed its answer since.
    m_shownTools = l.tools;
    placeAreas();
    updatePacing();
    update();
}

void ToolboxView::placeAreas()
{
    QSet<QString> placed;
    // Places one click area over a laid-out part. A part without a frame is passed over, so the
    // calls below can name each possible control whatever the size shows: with a limit of 6,
    // "tool-6" simply gets no area.
    const auto put = [&](const QString& id, std::function<void()> action, const QString& name, const QString& help) {
        const auto frame = m_layout.frame(id);
        if (!frame)
            return;
        DrawnButtonArea* a = m_areas.area(id, std::move(action));
        a->setAccessibleName(name);
        a->setToolTip(help);
        a->place(*frame);
        placed.insert(id);
    };
    put(kAwake, [this] { toggleAwake(); }, ToolboxTools::title(ToolboxTool::keepAwake), ToolboxTools::detail(ToolboxTool::keepAwake));
    for (const char* key : {"30", "60", "120", "inf"}) {
        const QString k = QString::fromLatin1(key);
        put(chipPart(k), [this, k] { chooseDuration(k); }, ToolboxWidget::durationLabel(k), QString());
    }
    for (int i = 0; i < m_shownTools.size(); ++i) {
        const ToolboxTool t = m_shownTools.at(i);
        // The action captures the tool and not its index, so a click runs the tool this area was
        // placed for.
        put(toolPart(i), [this, t] { pressTool(t); }, ToolboxTools::title(t), ToolboxTools::detail(t));
    }
    // Areas from an earlier layout whose part is gone, such as a tool switched off in the
    // settings, would otherwise still take clicks at their old place.
    m_areas.hideOthers(placed);
}

} // namespace qv
