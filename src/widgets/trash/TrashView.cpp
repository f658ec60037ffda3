/*
 * Draws the Trash tile from a TrashState and runs its two-click emptying. relayout() is the
 * centre: it gathers theme, arming and emptying into a Looks, builds the view for shownState(),
 * lays it out and then puts the click area over the drawn button. Service signals, resizes, new
 * environments and clicks all end there. follow() picks the service and runs the refresh timer,
 * and comes before relayout() because the shown state is read from that service. The service is
 * told to empty only in tapEmpty(), on the confirming click.
 */
#include "widgets/trash/TrashView.h"

#include "host/FilmState.h"
#include "kit/AnimatedValue.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/GradientRamp.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/trash/TrashOptions.h"
#include "widgets/trash/TrashWidget.h"

#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>

// What the tile shows, once per change, for the live check; off unless asked.
Q_LOGGING_CATEGORY(lcTrashTile, "quorvane.widgets.trash", QtWarningMsg)

namespace qv {

using namespace kit;

namespace trashview {

const QColor kRed = QColor::fromRgbF(1.0f, 0.23f, 0.19f);

// What one relayout() draws with, filled there as a local and gone when it returns. Painters
// handed to a Canvas therefore have to capture copied values and never this.
struct Looks {
    Theme theme;
    ThemeStore* store = nullptr;
    WidgetSize size = WidgetSize::small;
    bool armed = false;
    bool emptying = false;
    FilmState film; // a film's seeds, for the pressed button
    kit::Motion* motion = nullptr;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    // Without a theme store the colour passes through unchanged.
    QColor tint(const QColor& c) const { return store ? store->tint(c, 0, &theme) : c; }

    // An open ring of 270 degrees filled by the gauge fraction, with the bin in its middle. With
    // no items only the groove is drawn, and the band falls back to green whatever the bytes say.
    View gauge(double side, qint64 items, std::optional<qint64> bytes) const
    {
        const double f = TrashWidget::gaugeFraction(items, bytes);
        const QColor band = tint(TrashWidget::bandColor(items > 0 ? TrashWidget::band(f) : TrashWidget::Band::green));
        // The stroke grows with the ring but stays at least 4 wide: side 46 would give 3.91 and
        // gets 4, side 104 gives 8.84.
        const double w = std::max(0.085 * side, 4.0);
        const QColor track = TileTheme::withOpacity(primary(), 0.19);
        const View ring = Canvas([=](QPainter& p, const QRectF& r) {
            // A stroke is centred on its path, so half its width is taken off each side to keep it
            // inside the rectangle.
            const QRectF inner = r.adjusted(w / 2, w / 2, -w / 2, -w / 2);
            RingGroove{w, track, 0.75, 135}.paint(p, inner);
            if (items < 1 || f <= 0)
                return;
            const double d = std::min(inner.width(), inner.height());
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(inner.center());
            // Turns the start from three o'clock to the lower left, to match the groove's 135
            // degrees and its 0.75 of a circle.
            p.rotate(135);
            const QRectF circle(-d / 2, -d / 2, d, d);
            QPainterPath arc;
            arc.arcMoveTo(circle, 0);
            // A negative sweep runs clockwise in Qt. A fraction of 0.5 sweeps 135 degrees from the
            // lower left and ends at the top; 1 fills the 270 degrees of the groove.
            arc.arcTo(circle, 0, -270 * f);
            // Lies in the turned coordinates, so the full colour sits where the arc starts and the
            // weaker one at the point opposite.
            QLinearGradient g(QPointF(-d / 2, 0), QPointF(d / 2, 0));
            g.setColorAt(0, TileTheme::withOpacity(band, 0.7));
            g.setColorAt(1, band);
            QPen pen(QBrush(g), w, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            p.restore();
        });
        const View symbol = Symbol3D(items >= 1 ? QStringLiteral("trash.fill") : QStringLiteral("trash"), 0.34 * side)
                                .foreground(items >= 1 ? primary() : TileTheme::withOpacity(secondary(), 0.8))
                                .offset(0, -0.02 * side);
        return ZStack({ring, symbol}).frame(side, side).id(QStringLiteral("gauge"));
    }

    // The compact form is a round plate with a symbol only, the other a capsule with text. Both
    // ease the same "arming" value, while symbol, text and ink switch at once.
    View emptyButton(bool compact) const
    {
        const QColor armedPlate = TileTheme::withOpacity(tint(kRed), 0.85);
        const QColor idlePlate = TileTheme::withOpacity(primary(), 0.12);
        const QColor plate = armed ? armedPlate : idlePlate;
        // The button's writing takes its plate's ink, over the plate's gloss.
        const QColor fg = armed ? QColor(Qt::white) : TileTheme::inkOn(theme, primary(), plate, false);
        // Arming and disarming ease the plate over 0.15 s.
        const auto arming = AnimatedValue::to(motion, QStringLiteral("arming"), armed ? 1 : 0,
                                              ValueMotion::ease(0.15, QEasingCurve::OutCubic));
        // Called by the painters, so each paint takes the value as it stands then. The clamp keeps
        // the mix between the two plates.
        const auto plateNow = [arming, armedPlate, idlePlate] {
            const double a = std::clamp(arming->value(), 0.0, 1.0);
            return GradientRamp::mix(idlePlate, armedPlate, a);
        };
        View v;
        if (compact) {
            v = Symbol(armed ? QStringLiteral("checkmark") : QStringLiteral("xmark.bin"))
                    .font(Font::system(14, Weight::Semibold))
                    .foreground(fg)
                    .frame(32, 32)
                    .background(Canvas([plateNow](QPainter& p, const QRectF& r) {
                        PlateMaterial{InsettableShape::circle(), QBrush(plateNow()), true, 1, 1, p.device()->devicePixelRatioF(), true}.paintIn(p, r);
                    }).id(QStringLiteral("arming")));
        } else {
            v = HStack({Symbol(armed ? QStringLiteral("checkmark") : QStringLiteral("trash")),
                        Text(armed ? L(QStringLiteral("trash.confirm"), QStringLiteral("Really empty?"))
                                   : L(QStringLiteral("trash.emptyAction"), QStringLiteral("Empty Trash")))
                            .lineLimit(1)
                            .minimumScaleFactor(0.82)
                            .id(QStringLiteral("emptyText"))})
                    .spacing(5)
                    .font(Font::system(12, Weight::Semibold))
                    .foreground(fg)
                    .padding(Edge::Horizontal, 14)
                    .padding(Edge::Vertical, 6)
                    .background(Canvas([plateNow](QPainter& p, const QRectF& r) {
                        PlateMaterial{InsettableShape::capsule(), QBrush(plateNow()), true, 1, 1, p.device()->devicePixelRatioF(), true}.paintIn(p, r);
                    }).id(QStringLiteral("arming")));
        }
        v = film.pressable(nullptr, QStringLiteral("empty"), v);
        // Dimmed while the service empties; placeButton() takes the click area away for the same
        // time.
        if (emptying)
            v = v.opacity(0.5);
        // placeButton() and report() find the button's frame by this id, and the film's anchors
        // name it; without it the button would be drawn but take no clicks.
        return v.id(QStringLiteral("empty"));
    }

    // An empty text leaves the symbol alone, as relayout() uses it for the unknown state.
    View message(const QString& symbol, const QString& text) const
    {
        Views parts{Symbol3D(symbol, 26).foreground(TileTheme::withOpacity(secondary(), 0.7))};
        if (!text.isEmpty())
            parts.push_back(Text(text).font(Font::system(11)).foreground(secondary()).multilineTextAlignment(TextAlign::Center)
                                .id(QStringLiteral("message")));
        return VStack(parts).spacing(6);
    }

    // Kept for pictures: the Trash is read directly here, so no access is ever asked for.
    View access() const
    {
        Views parts{Symbol3D(QStringLiteral("trash"), 26).foreground(TileTheme::withOpacity(secondary(), 0.8)),
                    Text(L(QStringLiteral("trash.allow.title"), QStringLiteral("Allow access to the Trash")))
                        .font(Font::system(11.5, Weight::Semibold))
                        .foreground(primary())
                        .multilineTextAlignment(TextAlign::Center)};
        // The small tile leaves the note out and keeps title and action.
        if (size != WidgetSize::small)
            parts.push_back(Text(L(QStringLiteral("trash.allow.note"), QStringLiteral("Quorvane only counts what is in your Trash folder.")))
                                .font(Font::system(10))
                                .foreground(secondary())
                                .multilineTextAlignment(TextAlign::Center));
        parts.push_back(Text(L(QStringLiteral("trash.allow.ask"), QStringLiteral("Allow")))
                            .font(Font::system(10.5, Weight::Semibold))
                            .foreground(theme.accent.toQColor()));
        return VStack(parts).spacing(6).padding(8).id(QStringLiteral("access"));
    }

    // The small size has no button, so nothing can be emptied from it; the others add one from one
    // item on. An unknown size drops its line in the small and wide tiles.
    View ready(qint64 items, std::optional<qint64> bytes) const
    {
        const std::optional<QString> sizeText = TrashWidget::sizeText(bytes);
        switch (size) {
        case WidgetSize::small: {
            Views parts{gauge(46, items, bytes),
                        Text(items == 0 ? L(QStringLiteral("trash.empty.short"), QStringLiteral("Empty")) : TrashWidget::countText(items))
                            .font(Font::system(10.5, Weight::Semibold, Design::Rounded))
                            .foreground(primary())
                            .lineLimit(1)
                            .minimumScaleFactor(0.7)
                            .id(QStringLiteral("count"))};
            if (sizeText)
                parts.push_back(Text(*sizeText).font(Font::system(9, Weight::Medium)).foreground(secondary()).id(QStringLiteral("size")));
            return VStack(parts).spacing(2);
        }
        case WidgetSize::wide: {
            Views column{Text(TrashWidget::countText(items))
                             .font(Font::system(14, Weight::Semibold, Design::Rounded))
                             .foreground(primary())
                             .lineLimit(1)
                             .minimumScaleFactor(0.6)
                             .id(QStringLiteral("count"))};
            if (sizeText)
                column.push_back(Text(*sizeText).font(Font::system(11, Weight::Medium)).foreground(secondary()).lineLimit(1)
                                     .minimumScaleFactor(0.7).id(QStringLiteral("size")));
            // The text column has layout priority over the flexible spacer between it and the
            // button.
            Views row{gauge(54, items, bytes), VStack(column).spacing(2).alignment(HAlign::Leading).layoutPriority(1), Spacer(2)};
            if (items >= 1)
                row.push_back(emptyButton(true));
            return HStack(row).spacing(10).frame({.maxWidth = kInfinity}).padding(Edge::Horizontal, 6);
        }
        default: {
            Views parts{gauge(104, items, bytes),
                        Text(TrashWidget::countText(items))
                            .font(Font::system(18, Weight::Semibold, Design::Rounded))
                            .foreground(primary())
                            .lineLimit(1)
                            .minimumScaleFactor(0.7)
                            .id(QStringLiteral("count")),
                        // A blank line keeps the height when the size is unknown.
                        Text(sizeText.value_or(QStringLiteral(" "))).font(Font::system(12, Weight::Medium)).foreground(secondary())
                            .id(QStringLiteral("size"))};
            if (items >= 1)
                parts.push_back(emptyButton(false).padding(Edge::Top, 4));
            return VStack(parts).spacing(6);
        }
        }
    }
};

} // namespace trashview

TrashView::TrashView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    followEnvironment(m_motion, m_env);
    // Has to exist before follow(), which stops or starts it. As a child of the tile it is deleted
    // along with it.
    m_loop = new QTimer(this);
    m_loop->setInterval(refreshMilliseconds);
    connect(m_loop, &QTimer::timeout, this, [this] {
        if (m_service)
            m_service->refresh(false);
    });
    // The tile is not visible yet, so this connects the service but leaves the timer still;
    // showEvent() calls follow() again and starts it.
    follow();
    relayout();
}

TrashView::~TrashView() = default;

// The one test for touching the real Trash: follow() takes a service only when it holds, and
// tapEmpty() asks again before emptying. Snapshots, demo content and a playing film fail it.
bool TrashView::live() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent && !filmPlays();
}

void TrashView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

// May be called at any time and repeatedly: an unchanged service keeps its connections, and a
// running timer is not restarted.
void TrashView::follow()
{
    TrashService* wanted = live() && m_env.services.trash ? m_env.services.trash() : nullptr;
    if (wanted != m_service) {
        // Both connections are cut before the pointer changes, so a service that was let go no
        // longer triggers a relayout here.
        QObject::disconnect(m_stateChanged);
        QObject::disconnect(m_emptyingChanged);
        m_service = wanted;
        if (m_service) {
            m_stateChanged = connect(m_service, &TrashService::stateChanged, this, [this] { relayout(); });
            m_emptyingChanged = connect(m_service, &TrashService::emptyingChanged, this, [this] { relayout(); });
        }
    }
    if (!m_service) {
        m_loop->stop();
    } else if (isVisible() && !m_loop->isActive()) {
        // The timer first fires after a full interval, so one refresh is asked for at once;
        // otherwise a tile just shown would keep its old count until then.
        m_service->refresh(false);
        m_loop->start();
    }
}

bool TrashView::refreshLoopRuns() const
{
    return m_loop->isActive();
}

void TrashView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    follow();
}

// Only the timer stops. The signals stay connected, so a change reported meanwhile still lays the
// hidden tile out anew.
void TrashView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    m_loop->stop();
}

void TrashView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The order decides: the emptied seed comes before the sample, or the film's last beat would go on
// showing the sample items. The service is asked last, and without one a default state is shown.
TrashState TrashView::shownState() const
{
    if (seedsShown() && TrashOptions::emptiedSeed().stored(instance()).value_or(QString()).size() > 0)
        return TrashState::ready(0, 0);
    if (m_env.snapshotMode || m_env.showsDemoContent || filmPlays())
        return TrashState::ready(TrashWidget::sampleItems, TrashWidget::sampleBytes);
    return m_service ? m_service->state() : TrashState{};
}

// A playing film goes by its seed alone, so a click by the user does not show in it. Otherwise a
// pending confirmation arms the button, and so does the seed while seeds are shown.
bool TrashView::armed() const
{
    const bool seeded = TrashOptions::armedSeed().stored(instance()).value_or(QString()).size() > 0;
    if (filmPlays())
        return seeded;
    return m_confirmation.has_value() || (seedsShown() && seeded);
}

// The first click arms, a second one within armMilliseconds empties. Clicks during an emptying are
// ignored, so a second run cannot be started from here.
void TrashView::tapEmpty()
{
    if (m_service && m_service->isEmptying())
        return;
    if (!m_confirmation) {
        // Each arming gets a new number. Say click one arms with 1, click two confirms and click
        // three arms with 2: when the first timer fires it finds 2, not 1, and leaves the new
        // arming alone.
        const quint64 token = ++m_nextToken;
        m_confirmation = token;
        // Only this arming's own timer disarms it.
        QTimer::singleShot(armMilliseconds, this, [this, token] {
            if (m_confirmation == token) {
                m_confirmation.reset();
                relayout();
            }
        });
    } else {
        // Cleared before empty(), so a relayout set off by the service's signal draws the button
        // idle again.
        m_confirmation.reset();
        // The click area needs just a live surface, so with demo content a second click only
        // disarms.
        if (live() && m_service)
            m_service->empty();
    }
    relayout();
}

// Run this after any change to what the tile shows; nothing else rebuilds the layout or moves the
// click area.
void TrashView::relayout()
{
    using namespace trashview;
    Looks l;
    l.theme = TileTheme::resolve(m_env);
    l.store = m_env.themeStore;
    l.size = m_size;
    l.armed = armed();
    // With no service, as in pictures, nothing counts as emptying.
    l.emptying = m_service && m_service->isEmptying();
    l.film = FilmState::of(m_env);
    l.motion = &m_motion;
    const TrashState state = shownState();
    View body;
    switch (state.kind) {
    case TrashState::Kind::unknown: body = l.message(QStringLiteral("trash"), QString()); break;
    case TrashState::Kind::failed:
        body = l.message(QStringLiteral("exclamationmark.triangle"), L(QStringLiteral("trash.failed"), QStringLiteral("Could not read the Trash.")));
        break;
    case TrashState::Kind::needsAccess: body = l.access(); break;
    case TrashState::Kind::ready: body = l.ready(state.items, state.bytes); break;
    }
    // The inner frame lets the content spread and the outer one fixes it to the widget's size,
    // which keeps it centred in the tile.
    m_layout.run(body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).frame(std::max(0, width()), std::max(0, height())), size());
    // Needs the finished layout, as does report(): both read the frame of "empty" from it.
    placeButton();
    report();
    update();
}

// Lays an invisible click area over the drawn button. It is made the first time a button shows and
// then reused.
void TrashView::placeButton()
{
    const auto frame = m_layout.frame(QStringLiteral("empty"));
    const bool shown = frame && !(m_service && m_service->isEmptying()) && m_env.isLiveSurface;
    if (shown && !m_button)
        m_button = new DrawnButtonArea(this, QStringLiteral("empty"), [this] { tapEmpty(); });
    if (!m_button)
        return;
    // An empty rectangle takes the area out of use while no button is drawn or an emptying runs.
    m_button->place(shown ? *frame : QRectF());
    // The same keys as in Looks::emptyButton(), so the spoken name and tooltip agree with the
    // drawn text and also name the compact button, which has none.
    const QString label = armed() ? L(QStringLiteral("trash.confirm"), QStringLiteral("Really empty?"))
                                  : L(QStringLiteral("trash.emptyAction"), QStringLiteral("Empty Trash"));
    m_button->setAccessibleName(label);
    m_button->setToolTip(label);
}

void TrashView::report()
{
    // Leaves before the text is put together, so a tile with this logging off does no work for it.
    if (!lcTrashTile().isInfoEnabled())
        return;
    QString shown = textOf(QStringLiteral("count")).join(u' ') + QStringLiteral(" | ") + textOf(QStringLiteral("size")).join(u' ');
    if (const auto frame = m_layout.frame(QStringLiteral("empty"))) {
        // Given in window coordinates, so the button can be found without knowing where the tile
        // sits.
        const QPoint at = mapTo(window(), frame->center().toPoint());
        shown += QStringLiteral(" | %1 at %2,%3").arg(armed() ? QStringLiteral("armed") : QStringLiteral("idle")).arg(at.x()).arg(at.y());
    }
    // Layouts also run when nothing visible changed; comparing with the last line logs a state
    // once. Arming or moving the button changes the line and is logged.
    if (shown != m_reported) {
        m_reported = shown;
        qCInfo(lcTrashTile, "Trash tile shows %s", qPrintable(shown));
    }
}

} // namespace qv
