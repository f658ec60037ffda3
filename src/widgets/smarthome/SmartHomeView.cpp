/*
 * Draws the Smart Home tile and turns clicks on it into shortcut runs or Home Assistant presses. A
 * change of settings, size, state or press mark ends in relayout(), which rebuilds the whole view
 * from shownSlots(), runs the layout, lays click areas over the resulting frames and brings the
 * polling in step with the entities shown. A click goes from its area to press(), which calls the
 * service or the runner, sets short-lived marks and lays out again. States come back through the
 * service's signals, which lead to relayout() too. live() is the gate: without it no service is
 * held, no click area is placed and press() returns at once.
 */
#include "widgets/smarthome/SmartHomeView.h"
#include "kit/Symbol3D.h"

#include "host/FilmState.h"
#include "kit/AnimatedValue.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "model/WidgetAction.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "services/homeassistant/HomeAssistantService.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/smarthome/SmartHomeOptions.h"

#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>
#include <algorithm>

// Where the buttons are and what they say, once per change, for the live check; off unless asked.
Q_LOGGING_CATEGORY(lcSmartHomeTile, "quorvane.widgets.smarthome", QtWarningMsg)

namespace qv {

using namespace kit;
using Slot = SmartHomeWidget::Slot;

namespace smarthomeview {

// Marks a shortcut that failed to start and the connection's failure line; both pass it through
// tinted() first.
const QColor kOrange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);

// Compact buttons show the symbol without a state line. A wide tile has three columns, so three
// buttons fit one row with captions, while a fourth starts a second row and turns all of them
// compact.
bool compactSize(WidgetSize size, int count)
{
    return size == WidgetSize::small || size == WidgetSize::tall || size == WidgetSize::banner
           || (size == WidgetSize::wide && count >= 4);
}

// The raised face of a button, lit or not, with its inner border.
View surface(double radius, bool lit, const QColor& accent, const QColor& primary)
{
    // Everything is captured by copy because the painting happens later, when this function's
    // arguments are gone.
    return Canvas([=](QPainter& p, const QRectF& r) {
        QBrush fill(TileTheme::withOpacity(primary, 0.07));
        if (lit) {
            QLinearGradient g(QPointF(0, 0), QPointF(r.width(), r.height()));
            g.setColorAt(0, TileTheme::withOpacity(accent, 0.30));
            g.setColorAt(1, TileTheme::withOpacity(accent, 0.10));
            fill = QBrush(g);
        }
        PlateMaterial{InsettableShape::rounded(radius), fill, true, 1, 1, p.device()->devicePixelRatioF(), true}.paintIn(p, r);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // The 0.8 wide line is centred on its path, so the path is inset by half of that, 0.4, to
        // keep the stroke inside the face. The radius shrinks by the same amount, 11 to 10.6, and
        // stops at zero.
        p.setPen(QPen(lit ? TileTheme::withOpacity(accent, 0.45) : TileTheme::withOpacity(primary, 0.10), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousRoundedRect(r.adjusted(0.4, 0.4, -0.4, -0.4), std::max(0.0, radius - 0.4)));
        p.restore();
    });
}

View symbol(const QString& name, double size, const QColor& color)
{
    // An empty or unknown name (typed in the settings) draws nothing.
    if (name.isEmpty() || !SymbolLibrary::instance().contains(name))
        return Color(Qt::transparent).frame(size * SymbolLibrary::kBoxPerPoint, size * SymbolLibrary::kBoxPerPoint);
    // The blank returned above still takes up a square of size times kBoxPerPoint, so a caption
    // under a missing symbol is not pulled up.
    return Symbol3D(name, size).foreground(color);
}

} // namespace smarthomeview

// An empty runner falls back to WidgetAction::runShortcut; passing one lets a caller decide what a
// shortcut press does. The timer has to exist before follow() and relayout(), since both reach
// followLoop(), which uses it unchecked. The widget is not visible yet, so polling waits for
// showEvent().
SmartHomeView::SmartHomeView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent, Runner runner)
    : LaidOutTileView(size, environment, parent)
    , m_runner(runner ? std::move(runner) : Runner(&WidgetAction::runShortcut))
{
    followEnvironment(m_motion, m_env);
    m_loop = new QTimer(this);
    m_loop->setInterval(refreshMilliseconds);
    connect(m_loop, &QTimer::timeout, this, &SmartHomeView::refreshNow);
    follow();
    relayout();
}

SmartHomeView::~SmartHomeView() = default;

bool SmartHomeView::live() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent && !m_env.interactionDemo;
}

// The new environment is stored first because live(), follow() and relayout() read m_env. follow()
// comes before relayout() so that the states drawn are those of the new environment's service.
void SmartHomeView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

// Swaps the service only when it differs, so repeated calls never stack up connections. A tile
// that stops being live wants no service: it drops both connections, and followLoop() then stops
// the timer.
void SmartHomeView::follow()
{
    HomeAssistantService* wanted = live() && m_env.services.homeAssistant ? m_env.services.homeAssistant() : nullptr;
    if (wanted != m_service) {
        QObject::disconnect(m_statesChanged);
        QObject::disconnect(m_linkChanged);
        m_service = wanted;
        if (m_service) {
            // Light, state text, opacity and tool tips are all fixed when the view is built, so a
            // changed state needs a full relayout and not just a repaint.
            m_statesChanged = connect(m_service, &HomeAssistantService::statesChanged, this, [this] { relayout(); });
            m_linkChanged = connect(m_service, &HomeAssistantService::linkChanged, this, [this] {
                relayout();
                // A connection set up or mended meanwhile is read at once.
                if (m_service && m_service->link().kind == HomeAssistantService::Link::Kind::checking)
                    refreshNow();
            });
        }
    }
    followLoop();
}

bool SmartHomeView::refreshLoopRuns() const
{
    return m_loop->isActive();
}

// Starts, adjusts or stops the polling to suit the present service, visibility and entities. It
// runs at the end of each relayout, so with nothing changed it must send no request and leave the
// timer's round alone.
void SmartHomeView::followLoop()
{
    const QStringList entities = SmartHomeWidget::entities(shownSlots());
    if (!m_service || !isVisible() || entities.isEmpty()) {
        m_loop->stop();
        m_loopEntities.clear();
        return;
    }
    // The list is stored before refreshNow(), which reads it. Reading here spares the tile a wait
    // of 20 s for the timer's first round.
    if (!m_loop->isActive()) {
        m_loopEntities = entities;
        refreshNow();
        m_loop->start();
    } else if (entities != m_loopEntities) {
        // A button added while shown is read at once, not at the next round.
        QStringList added;
        // Only the new ones are asked for: going from light.a to light.a and lock.b reads lock.b
        // alone. A list that merely got shorter sends nothing, and the next round uses it.
        for (const QString& e : entities)
            if (!m_loopEntities.contains(e))
                added << e;
        m_loopEntities = entities;
        if (!added.isEmpty())
            m_service->refresh(added, true, QDateTime::currentDateTimeUtc());
    }
}

// Called by the timer, at the start of the loop and after a link change. m_loopEntities is empty
// whenever the loop has been stopped, so a link change at that time asks for nothing.
void SmartHomeView::refreshNow()
{
    if (m_service && !m_loopEntities.isEmpty())
        m_service->refresh(m_loopEntities, false, QDateTime::currentDateTimeUtc());
}

// Qt already counts the widget as visible when this event arrives, so the isVisible() test in
// followLoop() passes.
void SmartHomeView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    followLoop();
}

// The list is cleared along with the stop, so the next show begins with a full read of the
// entities instead of treating old ones as known.
void SmartHomeView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    m_loop->stop();
    m_loopEntities.clear();
}

// Cell widths and click areas are worked out from the widget's size, so both have to be made anew.
void SmartHomeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// A film shows the samples even if the instance has buttons of its own, while a picture or sample
// host uses them only when there are none. A live tile without buttons stays empty, which makes
// relayout() draw the setup hint.
QList<Slot> SmartHomeView::shownSlots() const
{
    QList<Slot> buttons;
    if (m_env.interactionDemo)
        buttons = SmartHomeWidget::demoSlots();
    else
        buttons = SmartHomeWidget::slotsFrom(instance() ? instance()->settings : std::nullopt);
    if (buttons.isEmpty() && (m_env.snapshotMode || m_env.showsDemoContent))
        buttons = SmartHomeWidget::demoSlots();
    // The limit counts filled buttons, not button numbers: with 1, 3, 4, 5 and 6 set, a small tile
    // shows 1, 3, 4 and 5.
    const int most = m_size == WidgetSize::small || m_size == WidgetSize::tall ? 4 : 6;
    return buttons.mid(0, most);
}

// Gives nothing for a shortcut, without a service, for a target that does not split, and for an
// entity whose state has not been read. Callers must keep that apart from a state that says
// "unavailable".
std::optional<QString> SmartHomeView::entityState(const Slot& slot) const
{
    if (!m_service || slot.kind != SmartHomeWidget::Kind::ha)
        return std::nullopt;
    const auto parts = HomeAssistantService::split(slot.target);
    if (!parts)
        return std::nullopt;
    // The key is put together from the split parts, "light" and "living_room" giving
    // "light.living_room", so the lookup follows what split() returns and not the text as typed.
    const auto it = m_service->states().constFind(parts->first + QLatin1Char('.') + parts->second);
    if (it == m_service->states().cend())
        return std::nullopt;
    return it->state;
}

// Shortcuts have no on state. A live entity not read yet counts as off.
bool SmartHomeView::isOn(const Slot& slot) const
{
    if (slot.kind != SmartHomeWidget::Kind::ha)
        return false;
    if (live()) {
        const auto state = entityState(slot);
        return state && HomeAssistantService::isOnState(*state);
    }
    // In a film the stored list of button numbers flips the sample states. With "1,3" the living
    // room light, on by default, goes off and the front door goes on.
    bool on = SmartHomeWidget::demoOn().contains(slot.target);
    if (m_env.interactionDemo) {
        const QString toggled = SmartHomeOptions::toggledSeed().stored(instance()).value_or(QString());
        if (toggled.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QString::number(slot.index)))
            on = !on;
    }
    return on;
}

// Adds to isOn() the one button a film marks as run. Outside a film a shortcut is therefore never
// lit, and its text never says it is running.
bool SmartHomeView::isLit(const Slot& slot) const
{
    if (isOn(slot))
        return true;
    if (!m_env.interactionDemo)
        return false;
    const auto ran = SmartHomeOptions::ranSeed().stored(instance());
    return ran && !ran->isEmpty() && *ran == QString::number(slot.index);
}

// A state that is missing is not "unavailable", so a button can be clicked before the first read
// has come back.
bool SmartHomeView::isUnavailable(const Slot& slot) const
{
    if (!live())
        return false;
    const auto state = entityState(slot);
    return state && (*state == QLatin1String("unavailable") || *state == QLatin1String("unknown"));
}

// The order sets the priority: a button waiting for its second click says so before anything else,
// and a failed start hides the run text. The text also serves as the click area's accessible
// description.
QString SmartHomeView::stateText(const Slot& slot) const
{
    if (m_armed == slot.index)
        return L(QStringLiteral("smarthome.confirm"), QStringLiteral("Click again"));
    if (slot.kind == SmartHomeWidget::Kind::shortcut) {
        if (m_failed == slot.index)
            return L(QStringLiteral("shortcut.failed"), QStringLiteral("Could not start"));
        return isLit(slot) ? L(QStringLiteral("shortcut.running"), QStringLiteral("Running…"))
                           : L(QStringLiteral("smarthome.state.run"), QStringLiteral("Run"));
    }
    if (isUnavailable(slot))
        return QStringLiteral("\u2013");
    return isOn(slot) ? L(QStringLiteral("smarthome.state.on"), QStringLiteral("On")) : L(QStringLiteral("smarthome.state.off"), QStringLiteral("Off"));
}

// Counts the buttons drawn, not those stored. The six samples give 2, the living room light and
// the fan.
int SmartHomeView::onCount() const
{
    const QList<Slot> buttons = shownSlots();
    return int(std::count_if(buttons.cbegin(), buttons.cend(), [this](const Slot& s) { return isOn(s); }));
}

// Small and banner tiles leave the line out. So does a tile with shortcuts alone, since those run
// without the connection.
std::optional<QString> SmartHomeView::failureLine() const
{
    if (!live() || !m_service || m_service->link().kind != HomeAssistantService::Link::Kind::failed)
        return std::nullopt;
    if (m_size == WidgetSize::small || m_size == WidgetSize::banner)
        return std::nullopt;
    const QList<Slot> buttons = shownSlots();
    if (std::none_of(buttons.cbegin(), buttons.cend(), [](const Slot& s) { return s.kind == SmartHomeWidget::Kind::ha; }))
        return std::nullopt;
    return m_service->link().message;
}

// A cover asks in whatever state it is. A lock asks only while its state is "locked", so an
// unlocked one acts on the first click.
bool SmartHomeView::needsConfirm(const Slot& slot) const
{
    if (slot.kind != SmartHomeWidget::Kind::ha)
        return false;
    const auto parts = HomeAssistantService::split(slot.target);
    if (!parts)
        return false;
    if (parts->first == QLatin1String("cover"))
        return true;
    return parts->first == QLatin1String("lock") && entityState(slot) == QStringLiteral("locked");
}

// Looks the button up again by number, because the settings may have changed since its click area
// was placed; a button that is gone or unavailable is ignored.
void SmartHomeView::press(int index)
{
    if (!live())
        return;
    const QList<Slot> buttons = shownSlots();
    const auto it = std::find_if(buttons.cbegin(), buttons.cend(), [index](const Slot& s) { return s.index == index; });
    if (it == buttons.cend() || isUnavailable(*it))
        return;
    const Slot slot = *it;
    // Only one button is armed at a time, so arming another replaces the first. A cover clicked at
    // 0 s and again at 2 s is sent to the service; with the second click at 4 s it is merely armed
    // again.
    if (slot.kind == SmartHomeWidget::Kind::ha) {
        // Opening a door or a garage takes a second, confirming click.
        if (needsConfirm(slot) && m_armed != index) {
            m_armed = index;
            // Each arming gets its own number so that an older timer cannot end a newer one. Armed
            // at 0 s, confirmed at 1 s and armed again at 2 s, the first timer fires at 3 s with a
            // stale token and does nothing; the button stays armed until 5 s.
            const quint64 token = ++m_armToken;
            QTimer::singleShot(armMilliseconds, this, [this, token] {
                if (token == m_armToken && m_armed) {
                    m_armed.reset();
                    relayout();
                }
            });
        } else {
            m_armed.reset();
            ++m_armToken;
            if (m_service)
                m_service->press(slot.target);
        }
    } else {
        // Running a shortcut also disarms a waiting button, whose timer then finds m_armed empty.
        m_armed.reset();
        if (!m_runner(slot.target)) {
            m_failed = index;
            // A second failure takes a new token, so the mark lasts 1.4 s from the latest one.
            const quint64 token = ++m_failToken;
            QTimer::singleShot(markMilliseconds, this, [this, token] {
                if (token == m_failToken) {
                    m_failed.reset();
                    relayout();
                }
            });
        }
    }
    // A click that only arms springs the button as well. The timer compares the index, so it
    // leaves the mark alone if another button has been pressed meanwhile.
    m_flashing = index;
    QTimer::singleShot(flashMilliseconds, this, [this, index] {
        if (m_flashing == index) {
            m_flashing.reset();
            relayout();
        }
    });
    relayout();
}

// Without a theme store the colour is returned unchanged.
QColor SmartHomeView::tinted(const QColor& c) const
{
    const Theme theme = TileTheme::resolve(m_env);
    return m_env.themeStore ? m_env.themeStore->tint(c, 0, &theme) : c;
}

// Builds the view from scratch out of the environment, the settings, the service's states and the
// press marks, so whoever changes one of these has to call it for the change to be seen.
void SmartHomeView::relayout()
{
    using namespace smarthomeview;
    const Theme theme = TileTheme::resolve(m_env);
    const bool keep = TileTheme::keepsPickedColors(m_env);
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor warm = tinted(SmartHomeWidget::warm());
    const QList<Slot> buttons = shownSlots();
    const int n = int(buttons.size());
    const WidgetSize sz = m_size;
    const FilmState film = FilmState::of(m_env);

    View body;
    if (buttons.isEmpty()) {
        const bool narrow = sz == WidgetSize::small || sz == WidgetSize::tall;
        body = VStack({symbol(QStringLiteral("house.fill"), 26, warm),
                       Text(narrow ? L(QStringLiteral("widget.setup.short"), QStringLiteral("Set up in Settings"))
                                   : L(QStringLiteral("smarthome.empty"), QStringLiteral("Add buttons in the widget's settings.")))
                           .font(Font::system(narrow ? 10 : 11))
                           .foreground(secondary)
                           .multilineTextAlignment(TextAlign::Center)
                           .lineLimit(3)
                           .minimumScaleFactor(0.8)
                           .padding(Edge::Horizontal, narrow ? 4 : 12)
                           .id(QStringLiteral("empty"))})
                   .spacing(6)
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    } else {
        const bool compact = compactSize(sz, n);
        const bool tightCorners = sz == WidgetSize::small || sz == WidgetSize::tall || sz == WidgetSize::banner
                                  || (sz == WidgetSize::wide && n > 3);
        const double radius = tightCorners ? 11 : 14;
        // A banner puts all its buttons in one row, so it has as many columns as buttons.
        const int columns = sz == WidgetSize::small || sz == WidgetSize::tall ? 2 : sz == WidgetSize::banner ? std::clamp(n, 1, 6) : 3;
        const double minHeight = compact ? (sz == WidgetSize::small ? 28 : sz == WidgetSize::tall ? 50 : sz == WidgetSize::wide ? 32 : 40)
                                         : (sz == WidgetSize::wide ? 40 : sz == WidgetSize::large || sz == WidgetSize::wideTall ? 66 : 76);
        const double padding = sz == WidgetSize::small || (sz == WidgetSize::wide && n > 3) ? 6 : 10;
        const double inner = std::max(0.0, double(width()) - 2 * padding);
        // The width is shared by columns, not by the buttons in a row, so a short last row keeps
        // the same cells. A wide tile 320 across with four buttons has padding 6: 308 inside, less
        // two gaps of 7, over 3 gives 98. The floors keep a very narrow widget from getting
        // negative sizes.
        const double cellWidth = std::max(10.0, (inner - 7.0 * (columns - 1)) / columns);

        const auto button = [&](const Slot& slot) {
            const bool lit = isLit(slot);
            const QColor accent = tinted(SmartHomeWidget::glow(slot.icon));
            const bool entity = slot.kind == SmartHomeWidget::Kind::ha;
            const bool failed = m_failed == slot.index;
            // A failure outranks being lit. At rest an entity turns to the secondary ink, while a
            // shortcut, which has no off state to show, nearly keeps its own colour.
            const QColor ink = failed ? tinted(kOrange) : lit ? accent : entity ? secondary : TileTheme::withOpacity(accent, 0.9);
            const QString at = QString::number(slot.index);
            const QString caption = SmartHomeWidget::caption(slot);
            View content;
            if (compact) {
                const double size = sz == WidgetSize::banner ? 15 : sz == WidgetSize::wide ? 16 : 19;
                Views parts{symbol(slot.icon, size, ink)};
                // Five or six banner buttons leave their captions out; the name is still there as
                // the area's accessible name.
                if (sz == WidgetSize::banner && n <= 4)
                    parts.push_back(Text(caption).font(Font::system(9.5, Weight::Semibold)).foreground(primary).lineLimit(1).minimumScaleFactor(0.7)
                                        .id(QStringLiteral("caption.") + at));
                content = VStack(parts).spacing(3);
            } else {
                const QColor inkLabel = theme.labelInk(ThemeColor::fromQColor(ink), keep).toQColor();
                const QColor circle = lit ? TileTheme::withOpacity(ink, 0.22) : TileTheme::withOpacity(primary, 0.07);
                Views parts{ZStack({Canvas([circle](QPainter& p, const QRectF& r) {
                                        PlateMaterial{InsettableShape::circle(), QBrush(circle), true, 1, 1, p.device()->devicePixelRatioF(), true}.paintIn(p, r);
                                    }),
                                    symbol(slot.icon, 13.26, inkLabel)})
                                .frame(26, 26),
                            Text(caption).font(Font::system(10, Weight::Semibold)).foreground(primary).lineLimit(1).minimumScaleFactor(0.7)
                                .id(QStringLiteral("caption.") + at)};
                // Wide cells are only 40 high, against 66 or 76 elsewhere, and do without the
                // state line.
                if (sz != WidgetSize::wide) {
                    const QColor stateInk = failed ? tinted(kOrange)
                                            : lit  ? theme.labelInk(ThemeColor::fromQColor(accent), keep).toQColor()
                                                   : secondary;
                    parts.push_back(Text(stateText(slot)).font(Font::system(9.5, Weight::Medium)).foreground(stateInk).lineLimit(1)
                                        .minimumScaleFactor(0.7).id(QStringLiteral("state.") + at));
                }
                content = VStack(parts).spacing(3);
            }
            // An armed button borrows the lit face without being on. In compact sizes the small
            // capsule below is added for lit buttons only, which tells the two apart.
            View b = content.frame({.width = cellWidth, .height = minHeight}).background(surface(radius, lit || m_armed == slot.index, accent, primary));
            if (compact && lit)
                b = b.overlay(Capsule()
                                  .fill(theme.labelInk(ThemeColor::fromQColor(accent), keep).toQColor())
                                  .frame(7, 2)
                                  .offset(0, -2.5),
                              Alignment::Bottom);
            // A press springs the button down to 94 % (response 0.25 s, damping 0.6); it eases back over 0.2 s.
            const bool down = m_flashing == slot.index;
            b = Scaled(&m_motion, QStringLiteral("press.") + at, down ? 0.94 : 1,
                       down ? ValueMotion::springing(0.25, 0.6) : ValueMotion::ease(0.2, QEasingCurve::OutCubic), b);
            b = film.pressable(&m_motion, QStringLiteral("slot-") + at, b);
            if (isUnavailable(slot))
                b = b.opacity(0.45);
            // placeAreas() finds the button's frame by this id, so the two spellings have to
            // match.
            return b.id(QStringLiteral("slot.") + at);
        };

        Views rows;
        // Fills row by row: five buttons in three columns make a row of three and a row of two.
        for (int r = 0; r * columns < n; ++r) {
            Views cells;
            for (int c = 0; c < columns && r * columns + c < n; ++c)
                cells.push_back(button(buttons.at(r * columns + c)));
            rows.push_back(HStack(cells).spacing(7).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}));
        }
        Views column;
        if (sz == WidgetSize::large || sz == WidgetSize::wideTall)
            column.push_back(HStack({symbol(QStringLiteral("house.fill"), 11, warm),
                                     Text(L(QStringLiteral("smarthome.title"), QStringLiteral("Home"))).font(Font::system(13, Weight::Bold)).foreground(primary)
                                         .lineLimit(1).id(QStringLiteral("title")),
                                     Spacer(0),
                                     Text(L(QStringLiteral("smarthome.count"), QStringLiteral("%d on"), onCount()))
                                         .font(Font::system(11, Weight::Medium))
                                         .foreground(secondary)
                                         .lineLimit(1)
                                         .id(QStringLiteral("count"))})
                                 .spacing(6)
                                 .id(QStringLiteral("header")));
        column.push_back(VStack(rows).spacing(7));
        if (const auto failure = failureLine())
            column.push_back(Text(*failure)
                                 .font(Font::system(9.5))
                                 .foreground(tinted(kOrange))
                                 .lineLimit(1)
                                 .minimumScaleFactor(0.7)
                                 .id(QStringLiteral("failure")));
        body = VStack(column).spacing(8).padding(padding).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }
    // The order matters: placeAreas() reads the frames this run produces, and followLoop() picks
    // up entities that new settings brought in.
    m_layout.run(body.frame(std::max(0, width()), std::max(0, height())), size());
    placeAreas();
    followLoop();
    update();
}

// Areas are asked for by id and only the ids placed here survive hideOthers(), so a removed button
// loses its area, and a tile that is not live loses all of them.
void SmartHomeView::placeAreas()
{
    QSet<QString> placed;
    QStringList shown;
    if (live()) {
        for (const Slot& slot : shownSlots()) {
            const QString id = QStringLiteral("slot.") + QString::number(slot.index);
            const int index = slot.index;
            // The callback holds just the number, so a click acts on the settings of that moment
            // and not on a slot copied earlier.
            DrawnButtonArea* a = m_areas.area(id, [this, index] { press(index); });
            a->setAccessibleName(SmartHomeWidget::caption(slot));
            a->setAccessibleDescription(stateText(slot));
            // The entity or the shortcut's name, drawn as plain text.
            a->setToolTip(slot.kind == SmartHomeWidget::Kind::ha
                              ? slot.target.toHtmlEscaped()
                              : L(QStringLiteral("smarthome.runs"), QStringLiteral("Runs the Shortcut \"%@\""), slot.target).toHtmlEscaped());
            // An unavailable button gets an empty area, and press() refuses it as well.
            a->place(isUnavailable(slot) ? QRectF() : m_layout.frame(id).value_or(QRectF()));
            placed.insert(id);
            // The category starts at warning level, so unless info is switched on the list stays
            // empty and nothing is logged.
            if (lcSmartHomeTile().isInfoEnabled() && a->isVisible()) {
                const QPoint at = mapTo(window(), a->geometry().center());
                shown << QStringLiteral("%1 %2 at %3,%4").arg(slot.index).arg(stateText(slot)).arg(at.x()).arg(at.y());
            }
        }
    }
    const QString report = shown.join(QStringLiteral("; "));
    // Layouts are frequent, so the line is written only when its text differs from the last one
    // logged.
    if (!report.isEmpty() && report != m_reported) {
        m_reported = report;
        qCInfo(lcSmartHomeTile, "Smart Home tile shows %s", qPrintable(report));
    }
    m_areas.hideOthers(placed);
}

} // namespace qv
