/*
 * Makes passwords from a length and four character sets and draws them as a tile with one of four
 * layouts. The state is m_choice, m_password and m_copied; the methods that change it end in
 * relayout(), which builds the view tree again, runs the layout and calls placeControls() to lay
 * the click areas over the drawn parts. The ids given to views tie these steps together: a control
 * finds its frame by the id of the part it covers. Moving values are kept by id in m_motion, so an
 * animation carries on across rebuilds. While a film plays, password() and copied() answer from
 * seeds and the tile's own state waits untouched behind them.
 */
#include "widgets/passwordgenerator/PasswordGeneratorView.h"
#include "kit/Symbol3D.h"

#include "host/FilmState.h"
#include "host/AccessibleControls.h"
#include "kit/AnimatedValue.h"
#include "kit/Drawing.h"
#include "kit/Font.h"
#include "look/ThemeStore.h"
#include "kit/SymbolLibrary.h"
#include "parts/PlateMaterial.h"
#include "parts/RollingNumber.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/TileTheme.h"
#include "platform/SecretClipboard.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/passwordgenerator/PasswordGeneratorOptions.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

namespace qv {

// The copied state, for the live check; off unless QT_LOGGING_RULES asks. Never the password.
Q_LOGGING_CATEGORY(lcPasswordTile, "quorvane.widgets.password", QtWarningMsg)

using namespace kit;

namespace passwordview {

// The order upper, lower, digits, symbols is shared by chipEnabled(), toggleSet(), the chips and
// their click areas, which all use the same index 0 to 3. Change it in all of them or in none.
const char* const kChipLabels[] = {"A-Z", "a-z", "0-9", "!@#"};

// A raised (or recessed) plate of `shape` filling the rectangle it is laid out in.
View plate(InsettableShape shape, QBrush brush, bool raised)
{
    // The canvas paints after relayout() has returned, so shape and brush are captured by value.
    return Canvas([shape, brush, raised](QPainter& p, const QRectF& r) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // PlateMaterial::paint() is given a size and no position, so the origin moves to the
        // rectangle's corner first.
        p.translate(r.topLeft());
        PlateMaterial{shape, brush, raised, raised ? 1.0 : 0.0, raised ? 1.0 : 0.0, p.device()->devicePixelRatioF(), true}.paint(
            p, r.size());
        p.restore();
    });
}

View outline(const Shape& shape, const QColor& colour, double width)
{
    return ShapeOf(shape).strokeBorder(Fill(colour), width);
}

// The track the length slider draws: a groove, the accent fill and the thumb.
View trackView(double fraction, const QColor& accent, const QColor& groove)
{
    // Expects a fraction of 0 to 1 and does not clamp it; the thumb would leave the track
    // otherwise.
    return Canvas([fraction, accent, groove](QPainter& p, const QRectF& r) {
        if (r.width() <= 0)
            return;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const double dpr = p.device()->devicePixelRatioF();
        const double w = r.width(), mid = r.center().y();
        p.save();
        // The groove is 4 high, so it starts 2 above the middle line to sit centred on it.
        p.translate(r.left(), mid - 2);
        PlateMaterial{InsettableShape::capsule(), QBrush(groove), false, 0, 0, dpr}.paint(p, QSizeF(w, 4));
        p.restore();
        // The fill ends under the thumb's centre. The thumb is 12 wide and travels w - 12, so at w
        // = 112 and fraction 0.5 the fill is 6 + 50 = 56 wide and the thumb spans 50 to 62. The
        // floor of 4 matters only on a track narrower than 10.
        const double fillWidth = std::max(6 + (w - 12) * fraction, 4.0);
        QLinearGradient g(0, 0, fillWidth, 0);
        g.setColorAt(0, TileTheme::withOpacity(accent, 0.7));
        g.setColorAt(1, accent);
        const QRectF fill(r.left(), mid - 2, fillWidth, 4);
        kit::drawShapeShadow(p, kit::continuousRoundedRect(fill, 2), TileTheme::withOpacity(accent, 0.4), 2, QPointF(), 0);
        p.save();
        p.translate(fill.topLeft());
        PlateMaterial{InsettableShape::capsule(), QBrush(g), true, 1, 1, dpr}.paint(p, fill.size());
        p.restore();
        // Uses the same w - 12 travel as the fill, which keeps the whole thumb inside the track at
        // fractions 0 and 1.
        const QRectF thumb(r.left() + (w - 12) * fraction, mid - 6, 12, 12);
        QPainterPath circle;
        circle.addEllipse(thumb);
        kit::drawShapeShadow(p, circle, QColor::fromRgbF(0, 0, 0, 0.3f), 2, QPointF(0, 1), 0);
        p.save();
        p.translate(thumb.topLeft());
        PlateMaterial{InsettableShape::circle(), QBrush(Qt::white), true, 1, 1, dpr}.paint(p, thumb.size());
        p.restore();
        p.setPen(QPen(accent, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen, so the ring's outer edge meets the edge of the thumb instead
        // of reaching past it.
        p.drawEllipse(thumb.adjusted(0.75, 0.75, -0.75, -0.75));
        p.restore();
    });
}

// The slider's track takes its own drags: each step of a drag sets the length.
// Screen readers meet a slider of the length, one character a step.
class LengthTrack : public QWidget, public accessible::SliderSource {
public:
    // onDrag receives the pointer's x within this widget and the widget's width; the view turns
    // the pair into a length.
    LengthTrack(PasswordGeneratorView* parent, std::function<void(double x, double width)> onDrag)
        : QWidget(parent)
        , m_view(parent)
        , m_onDrag(std::move(onDrag))
    {
        accessible::install();
        setObjectName(QStringLiteral("pw.track"));
        setAccessibleName(L(QStringLiteral("pw.length"), QStringLiteral("Length")));
        ReceivesOwnClicks::receivesOwnDrags(this);
        setCursor(Qt::PointingHandCursor);
    }

    // Reads the view's current choice at each call, so there is no second copy of the length to
    // keep in step.
    double accessibleValue() const override { return m_view->choice().length; }
    double accessibleMinimum() const override { return PasswordEngine::minLength; }
    double accessibleMaximum() const override { return PasswordEngine::maxLength; }
    double accessibleStep() const override { return 1; }
    QString accessibleValueText() const override
    {
        return L(QStringLiteral("pw.chars"), QStringLiteral("%d chars"), m_view->choice().length);
    }
    void setAccessibleValue(double value) override
    {
        // Clamps while the value is still a double, because lround has no defined result for a
        // number too large for its type. setLength() then makes the new password and lays the tile
        // out again.
        m_view->setLength(int(std::lround(std::clamp(value, double(PasswordEngine::minLength),
                                                     double(PasswordEngine::maxLength)))));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_onDrag(event->position().x(), width());
        // Accepts the other buttons too, without acting on them: an ignored press would go on to
        // the parent widget, the tile.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A move event reports the held buttons in buttons(); its button() is NoButton, so the
        // test used for a press would not work here.
        if (event->buttons() & Qt::LeftButton)
            m_onDrag(event->position().x(), width());
        event->accept();
    }

private:
    // Also this widget's parent, which deletes its children when it goes, so the pointer holds for
    // as long as the track exists.
    PasswordGeneratorView* m_view;
    std::function<void(double, double)> m_onDrag;
};

// The arrows of Generate, turned by the spin's angle as they are painted.
View spinningSymbol(const QString& name, double points, const QColor& colour, std::shared_ptr<AnimatedValue> spin,
                    const QString& id)
{
    // The frame is the symbol's box for the given point size, and the canvas fills whatever
    // rectangle it is laid out in.
    const double box = points * SymbolLibrary::kBoxPerPoint;
    return Canvas([name, colour, spin](QPainter& p, const QRectF& r) {
               p.save();
               p.setRenderHint(QPainter::Antialiasing);
               // Moves the origin to the centre before rotating, so the arrows turn in place; the
               // symbol is then drawn from minus half its width and height.
               p.translate(r.center());
               // The spin target grows by 360 a click and is not reset, so the angle is reduced to
               // one turn: 810 is drawn as 90. It is read at paint time, so a running turn needs
               // only repaints, not a new layout.
               p.rotate(std::fmod(spin->value(), 360.0));
               SymbolLibrary::instance().draw(p, name, QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()),
                                              QBrush(colour));
               p.restore();
           })
        .frame(box, box)
        .id(id);
}

QColor systemColour(PasswordEngine::Level level)
{
    // The strong level leaves the switch and takes the green below, as would any value not listed,
    // so there is a colour on every path.
    switch (level) {
    case PasswordEngine::Level::weak: return kit::rgb(1.0, 0.23, 0.19);
    case PasswordEngine::Level::fair: return kit::rgb(1.0, 0.58, 0.0);
    case PasswordEngine::Level::good: return kit::rgb(1.0, 0.8, 0.0);
    case PasswordEngine::Level::strong: break;
    }
    return kit::rgb(0.2, 0.78, 0.35);
}

// Marks the copied state; the same green as the strong level.
const QColor kSystemGreen = kit::rgb(0.2, 0.78, 0.35);

} // namespace passwordview

// One copier for all password tiles in the process, empty unless a test sets it.
PasswordGeneratorView::Copier PasswordGeneratorView::s_copier;

void PasswordGeneratorView::setCopierForTesting(Copier copier)
{
    // Passing an empty function brings back the real clipboard, which a test should do when it
    // ends because the copier is shared.
    s_copier = std::move(copier);
}

PasswordGeneratorView::PasswordGeneratorView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // On coming on screen: the stored defaults, then a first password.
    const WidgetInstance* i = instance();
    // Remembers which settings the choice came from, so setEnvironment() can tell a change of
    // settings from any other change. The order below matters too: the password needs the seeded
    // choice, and relayout() needs both.
    m_seededFrom = i ? i->settings : std::nullopt;
    m_choice = PasswordEngine::seeded(m_choice, m_seededFrom);
    m_password = PasswordEngine::make(m_choice.length, m_choice.sets);
    followEnvironment(m_motion, m_env);
    relayout();
}

PasswordGeneratorView::~PasswordGeneratorView() = default;

void PasswordGeneratorView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // Done before relayout(), which starts or retargets the animations in m_motion.
    followEnvironment(m_motion, m_env);
    const WidgetInstance* i = instance();
    // Only the settings are compared. A new theme, for example, leaves them equal to m_seededFrom,
    // so the password on screen and the length and sets picked on the tile stay.
    const std::optional<WidgetSettings> now = i ? i->settings : std::nullopt;
    // Any change of the settings applies the defaults again and makes a new
    // password, except while a film plays.
    if (now != m_seededFrom && !filmPlays()) {
        // Recorded only when it is applied. A change that arrives during a film leaves
        // m_seededFrom behind, so the first call after the film still sees the difference and
        // applies it.
        m_seededFrom = now;
        m_choice = PasswordEngine::seeded(m_choice, now);
        m_password = PasswordEngine::make(m_choice.length, m_choice.sets);
        // The new password has not been copied, so the mark of the old one must go.
        m_copied = false;
    }
    // Runs even with unchanged settings, because colours, motion and film state come from the
    // environment as well.
    relayout();
}

QString PasswordGeneratorView::password() const
{
    // The film's sample replaces only what is read here; m_password keeps its value and shows
    // again once the film ends.
    if (filmPlays())
        return PasswordEngine::filmPassword(PasswordGeneratorOptions::passwordSeed().wholeNumber(instance()));
    return m_password;
}

bool PasswordGeneratorView::copied() const
{
    if (filmPlays()) {
        const auto seed = PasswordGeneratorOptions::copiedSeed().stored(instance());
        // Any text that is not empty counts as copied, so a film's "1" does, and "0" would too. To
        // show the plain state, a film leaves the seed out or empty.
        return seed && !seed->isEmpty();
    }
    return m_copied;
}

PasswordEngine::Strength PasswordGeneratorView::strength() const
{
    // Rated from the number of possible characters and the chosen length, not from the text on
    // show, so a film's sample does not move the meter.
    return PasswordEngine::strength(poolSize(), m_choice.length);
}

void PasswordGeneratorView::regenerate()
{
    // setLength() and toggleSet() end here as well, so a password on show fits the current length
    // and sets. The copied mark falls with the old password.
    m_password = PasswordEngine::make(m_choice.length, m_choice.sets);
    m_copied = false;
    relayout();
}

// Used by the Generate controls alone; a new password caused by the slider, a chip or the small
// tile does not turn the arrows.
void PasswordGeneratorView::regenerateTapped()
{
    // The arrows turn once more, always the same way; under reduce motion they stay.
    if (!m_env.reduceMotion)
        m_spin += 360;
    // Comes after the spin is raised, because the relayout() inside hands m_spin to the spring as
    // its target. A second click moves that target from 360 to 720.
    regenerate();
}

void PasswordGeneratorView::copy()
{
    // Kept for the timer below, which needs to know which password it was started for.
    const QString p = password();
    // A film's sample is a fixed text: it is never put on the clipboard.
    if (p.isEmpty() || filmPlays())
        return;
    // The copier set for tests, if there is one, takes the clipboard's place and reports success
    // in the same way.
    const bool written = s_copier ? s_copier(p) : platform::SecretClipboard::copy(p);
    // A failed write leaves the state as it was, so the tile does not announce a copy that did not
    // happen.
    if (!written)
        return;
    m_copied = true;
    relayout();
    // A later copy of the same password does not extend the state; a new password ends it.
    QTimer::singleShot(copiedMilliseconds, this, [this, p] {
        // Say A is copied, then B is generated and copied in time: A's timer finds B here and
        // leaves the mark to B's own timer. The tile is the timer's context object, so Qt drops
        // the call if the tile is destroyed first.
        if (copied() && password() == p) {
            m_copied = false;
            relayout();
        }
    });
}

void PasswordGeneratorView::copyFresh()
{
    // The order matters: regenerate() clears the copied mark and copy() then sets it for the new
    // password. The other way round, the clipboard would hold the old one.
    regenerate();
    copy();
}

void PasswordGeneratorView::setLength(int length)
{
    const int l = std::clamp(length, PasswordEngine::minLength, PasswordEngine::maxLength);
    // A drag reports many positions that fall on the same length. Without this return, each of
    // them would replace the password and clear the copied mark.
    if (l == m_choice.length)
        return;
    // Set before regenerate(), which reads the length from m_choice.
    m_choice.length = l;
    regenerate();
}

bool PasswordGeneratorView::chipEnabled(int index) const
{
    // The index must be 0 to 3, since at() throws for anything else; toggleSet() checks the range
    // before it asks.
    const PasswordEngine::Sets& s = m_choice.sets;
    const bool on = std::array{s.upper, s.lower, s.digits, s.symbols}.at(size_t(index));
    // A set that is off can be switched on at any time. One that is on can go off only while
    // another stays on: with digits alone on, chip 2 is disabled and chips 0, 1 and 3 are not.
    return !on || s.enabledCount() > 1;
}

void PasswordGeneratorView::toggleSet(int index)
{
    // The range test has to come first, because chipEnabled() throws on an index outside it.
    if (index < 0 || index > 3 || !chipEnabled(index))
        return; // the last set switched on stays on
    PasswordEngine::Sets& s = m_choice.sets;
    // Pointers into m_choice itself, so the flip below changes the stored choice and not a copy.
    bool* flags[] = {&s.upper, &s.lower, &s.digits, &s.symbols};
    *flags[index] = !*flags[index];
    regenerate();
}

// Rebuilds the whole tile from the current state and may be called at any time. It reads colours
// and state, starts the animations the change calls for, composes the body for the size, runs the
// layout, places the controls and asks for a repaint. The part builders below are lambdas, so a
// part is built only in the layouts that use it.
void PasswordGeneratorView::relayout()
{
    using namespace passwordview;
    const Theme t = TileTheme::resolve(m_env);
    const bool keep = TileTheme::keepsPickedColors(m_env);
    const QColor accent = t.accent.toQColor();
    const QColor primary = t.textPrimary.toQColor();
    const QColor secondary = t.textSecondary.toQColor();
    const QColor accentInk = t.labelInk(t.accent, keep).toQColor();
    // Without a theme store the colour stays as it was given.
    const auto tint = [&](const QColor& c) {
        return m_env.themeStore ? m_env.themeStore->tint(c, 0, m_env.widgetTheme ? &*m_env.widgetTheme : nullptr) : c;
    };
    const QColor green = tint(kSystemGreen);
    const PasswordEngine::Strength st = strength();
    const bool isCopied = copied();
    const QString pw = password();
    const FilmState film = FilmState::of(m_env);
    const auto pressed = [&film](View v, const QString& name) { return film.pressable(nullptr, name, std::move(v)); };

    // What moves: a new password fades in (0.22 s) and a new strength label
    // (0.2 s), Generate's arrows turn on a spring, the copied state springs
    // in, the copy symbol is replaced and the small tile's glyph grows.
    const auto fadeIn = [this](const QString& id, bool changed, double seconds, View content) {
        // Drops the value to 0 in no time, and Faded then leads it back to 1. When nothing changed
        // the target was 1 already, so a relayout for another reason does not make the text blink.
        if (changed)
            AnimatedValue::to(&m_motion, id, 0, ValueMotion::ease(0));
        return Faded(&m_motion, id, 1, ValueMotion::ease(seconds, QEasingCurve::OutCubic), std::move(content));
    };
    // On the first layout laid is still false, so the first password and its level appear without
    // a fade.
    const bool newPassword = m_shown.laid && pw != m_shown.password;
    const bool newLevel = m_shown.laid && st.level != m_shown.level;
    const bool newCopied = m_shown.laid && isCopied != m_shown.copied;
    // Has to follow the three comparisons above: they look at what the last layout showed, which
    // this line overwrites.
    m_shown = {true, pw, st.level, isCopied};
    // The target is set on each relayout, but it moves only when m_spin did. The arrows' canvas
    // shares this value and reads the angle as it paints.
    const auto spin = AnimatedValue::to(&m_motion, QStringLiteral("spin"), m_spin, ValueMotion::springing(0.55, 0.8));
    // Runs from 0 for ready to 1 for copied; the copy button's plate reads it to blend its colour.
    const auto copiedness = AnimatedValue::to(&m_motion, QStringLiteral("copiedTint"), isCopied ? 1 : 0,
                                              ValueMotion::springing(0.3, 0.75));
    const auto replaced = [&](const QString& id, View symbol) {
        // Jumps the symbol to 0.6 of its size at the moment the state flips; the Scaled below
        // springs it back to 1, so the new symbol seems to pop in.
        if (newCopied)
            AnimatedValue::to(&m_motion, id, 0.6, ValueMotion::ease(0));
        return Scaled(&m_motion, id, 1, ValueMotion::springing(0.3, 0.75), std::move(symbol));
    };

    const auto field = [&] {
        // The ink is picked against this same colour that the plate is filled with, so the two
        // must change together.
        const QColor well = TileTheme::chipFill(t, Qt::black, 0.18, keep);
        // An empty password shows eight dots as a stand-by text. They are only drawn: password()
        // stays empty, and copy() does nothing then.
        return fadeIn(QStringLiteral("passwordFade"), newPassword, 0.22,
                      Text(pw.isEmpty() ? QStringLiteral("••••••••") : pw)
                          .font(Font::system(12, Weight::Semibold, Design::Monospaced))
                          .foreground(Fill(TileTheme::inkOn(t, primary, well, keep)))
                          .lineLimit(1)
                          .minimumScaleFactor(0.6)
                          .id(QStringLiteral("password")))
            .padding(Edge::Horizontal, 9)
            .frame({.height = 28, .maxWidth = kInfinity, .alignment = Alignment::Leading})
            .background(ZStack({plate(InsettableShape::rounded(7), well, false),
                                outline(Shape::roundedRect(7), QColor::fromRgbF(1, 1, 1, 0.1f), 1)}))
            .id(QStringLiteral("field"));
    };
    const auto badge = [&] {
        const QColor colour = tint(systemColour(st.level));
        // The 0.15 here repeats the opacity of the badge's plate below, because the ink has to be
        // readable on that wash.
        const QColor ink = TileTheme::inkOn(t, t.labelInk(ThemeColor::fromQColor(colour), keep).toQColor(), TileTheme::withOpacity(colour, 0.15), keep);
        return HStack({Symbol(QStringLiteral("lock.shield.fill")).font(Font::system(8, Weight::Bold)),
                       fadeIn(QStringLiteral("badgeFade"), newLevel, 0.2,
                              Text(PasswordEngine::label(st.level)).font(Font::system(9, Weight::Bold)).lineLimit(1).fixedSize()
                                  .id(QStringLiteral("badgeText")))})
            .spacing(4)
            .foreground(Fill(ink))
            .padding(Edge::Horizontal, 7)
            .frame({.height = 16})
            .background(plate(InsettableShape::capsule(), TileTheme::withOpacity(colour, 0.15), true))
            .id(QStringLiteral("badge"));
    };
    const auto meter = [&](int segments, double height) {
        // Turns the strength's fraction into a count of lit segments, so the same password can be
        // shown with 4, 5, 7 or 10 of them.
        const int lit = PasswordEngine::litSegments(st.fraction, segments);
        const QColor unlit = TileTheme::withOpacity(secondary, 0.16);
        // Each segment springs lit or dark (response 0.35 s, damping 0.65), each one 0.045 s after the one
        // before it: a change ripples from the leading edge.
        const ValueMotion spring = ValueMotion::springing(0.35, 0.65);
        Views parts;
        for (int i = 0; i < segments; ++i) {
            // The hue runs from red at 0 to green at 0.36. With 7 segments it grows by 0.06 each,
            // so the middle one, i = 3, has 0.18, a yellow. A lone segment takes the green end,
            // which also avoids a division by zero.
            const double h = segments < 2 ? 0.36 : 0.36 * i / (segments - 1);
            const QColor hue = tint(QColor::fromHsvF(float(h), 0.82f, 0.92f));
            const QString id = QStringLiteral("meter.") + QString::number(i);
            // The index is part of the id, so each segment keeps its own running value across
            // relayouts. With 10 segments the last starts 9 x 0.045 = 0.405 s after the first.
            const auto shown = AnimatedValue::to(&m_motion, id, i < lit ? 1 : 0, spring.after(i * 0.045));
            parts.push_back(Canvas([shown, hue, unlit](QPainter& p, const QRectF& r) {
                         if (r.width() <= 0)
                             return;
                         // The spring may swing past 1 or below 0. The size follows s itself, so
                         // at 1.1 the segment is drawn at 0.72 + 0.308 = 1.028 of its room, a
                         // slight bounce.
                         const double s = shown->value();
                         // The clamped share of light, for colour and glow, which must not leave 0
                         // to 1; not the count of lit segments outside this canvas.
                         const double lit = std::clamp(s, 0.0, 1.0);
                         // Dark: 72 % of the segment in the quiet fill; lit: all of it in its hue, with a glow.
                         const double k = 0.72 + 0.28 * s;
                         const QPointF c = r.center();
                         // Scales around the centre, so a segment shrinks evenly from all sides
                         // and the spacing of the meter stays regular.
                         const QRectF seg(c.x() - r.width() * k / 2, c.y() - r.height() * k / 2, r.width() * k, r.height() * k);
                         const QColor fill = lit >= 1 ? hue : lit <= 0 ? unlit : kit::mix(unlit, hue, lit);
                         p.save();
                         p.setRenderHint(QPainter::Antialiasing);
                         // A dark segment has no glow to show, so its shadow is not drawn at all.
                         if (lit > 0.01)
                             kit::drawShapeShadow(p, kit::continuousRoundedRect(seg, seg.height() / 2),
                                                  TileTheme::withOpacity(hue, 0.5 * lit), 2, QPointF(), 0);
                         p.translate(seg.topLeft());
                         PlateMaterial{InsettableShape::capsule(), QBrush(fill), true, 1, 1, p.device()->devicePixelRatioF()}.paint(p, seg.size());
                         p.restore();
                     })
                         .frame({.height = height, .maxWidth = kInfinity})
                         .id(id));
        }
        return HStack(parts).spacing(3).frame({.height = height, .maxWidth = kInfinity}).id(QStringLiteral("meter"));
    };
    const auto slider = [&] {
        // The 24 is the span from 8 to 32: a length of 18 gives 10 / 24, about 0.417. The thumb is
        // drawn from m_choice and not from the pointer, so it moves in steps of whole characters.
        const double f = (m_choice.length - PasswordEngine::minLength) / 24.0;
        return VStack({HStack({Text(L(QStringLiteral("pw.length"), QStringLiteral("Length")))
                                   .font(Font::system(8, Weight::Bold))
                                   .foreground(Fill(secondary))
                                   .lineLimit(1)
                                   .fixedSize(),
                               Spacer(4),
                               RollingNumber::view(&m_motion, QStringLiteral("lengthValue"), QString::number(m_choice.length),
                                                   Font::system(11, Weight::Bold).monospacedDigit(), {0.28, QEasingCurve::OutCubic})
                                   .foreground(Fill(primary))
                                   .id(QStringLiteral("lengthValue"))}),
                       trackView(f, accent, TileTheme::withOpacity(secondary, 0.18)).frame({.height = 18, .maxWidth = kInfinity}).id(QStringLiteral("track"))})
            .spacing(4);
    };
    const auto chip = [&](int index) {
        const PasswordEngine::Sets& s = m_choice.sets;
        // Same order as kChipLabels, so the label and the state drawn belong to the same set.
        const bool on = std::array{s.upper, s.lower, s.digits, s.symbols}.at(size_t(index));
        View v = Text(QString::fromLatin1(kChipLabels[index]))
                     .font(Font::system(9.5, Weight::Bold, Design::Monospaced))
                     .foreground(Fill(on ? t.prominentLabel().toQColor() : secondary))
                     .lineLimit(1)
                     .minimumScaleFactor(0.7)
                     .frame({.height = 20, .maxWidth = kInfinity})
                     .background(ZStack({plate(InsettableShape::capsule(),
                                               on ? t.prominentFill(false, false).toQColor() : TileTheme::withOpacity(primary, 0.07), true),
                                         outline(Shape::capsule(), on ? TileTheme::withOpacity(accent, 0.5) : QColor::fromRgbF(1, 1, 1, 0.08f), 1)}))
                     .id(QStringLiteral("chip.") + QString::number(index));
        // The last set switched on cannot be switched off: drawn as disabled.
        return chipEnabled(index) ? v : v.opacity(0.5);
    };
    const auto actions = [&] {
        // The arrows take the shared spin value, so the turn that regenerateTapped() started goes
        // on although this view is new.
        const View generate = HStack({spinningSymbol(QStringLiteral("arrow.clockwise"), 10, t.prominentLabel().toQColor(), spin,
                                                     QStringLiteral("spin")),
                                      Text(L(QStringLiteral("pw.generate"), QStringLiteral("Generate")))
                                          .font(Font::system(11, Weight::Bold))
                                          .lineLimit(1)
                                          .minimumScaleFactor(0.8)})
                                  .spacing(5)
                                  .foreground(Fill(t.prominentLabel().toQColor()))
                                  .frame({.height = 26, .maxWidth = kInfinity})
                                  .background(plate(InsettableShape::capsule(), t.prominentFill(false, false).toQColor(), true)
                                                  .shadow(TileTheme::withOpacity(accent, 0.35), 4, 0, 1))
                                  .id(QStringLiteral("generate"));
        // Symbol, text and ink switch at once with isCopied; the colour of the plate behind them
        // blends over time. The ink is matched to the plate's end colour at the same 0.16 opacity
        // the canvas paints with.
        const View copyButton = HStack({replaced(QStringLiteral("copySymbol"),
                                                 Symbol3D(isCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 10)),
                                        Text(isCopied ? L(QStringLiteral("common.copied"), QStringLiteral("Copied"))
                                                      : L(QStringLiteral("common.copy"), QStringLiteral("Copy")))
                                            .font(Font::system(11, Weight::Bold))
                                            .lineLimit(1)
                                            .minimumScaleFactor(0.8)
                                            .id(QStringLiteral("copyText"))})
                                    .spacing(5)
                                    .foreground(Fill(TileTheme::inkOn(t, isCopied ? kit::mix(green, Qt::white, 0.45) : accentInk,
                                                                      TileTheme::withOpacity(isCopied ? green : accent, 0.16), keep)))
                                    .frame({.height = 26, .maxWidth = kInfinity})
                                    .background(Canvas([copiedness, green, accent](QPainter& p, const QRectF& r) {
                                                    // The plate springs from the accent to the copied green.
                                                    const double v = std::clamp(copiedness->value(), 0.0, 1.0);
                                                    // v is held to 0 to 1 because the spring can
                                                    // overshoot, and the blend needs a share between
                                                    // accent and green.
                                                    const QColor fill = TileTheme::withOpacity(kit::mix(accent, green, v), 0.16);
                                                    p.save();
                                                    p.setRenderHint(QPainter::Antialiasing);
                                                    PlateMaterial{InsettableShape::capsule(), QBrush(fill), true, 1, 1,
                                                                  p.device()->devicePixelRatioF(), true}
                                                        .paintIn(p, r);
                                                    p.restore();
                                                }).id(QStringLiteral("copiedTint")))
                                    .id(QStringLiteral("copy"));
        // The two names are the values the "_press" seed can hold, and they equal the ids of the
        // two buttons.
        return HStack({pressed(generate, QStringLiteral("generate")), pressed(copyButton, QStringLiteral("copy"))}).spacing(8);
    };
    // The round buttons of the wide tile. They use the ids "spin" and "copySymbol" like the
    // buttons of actions(), which works because no layout contains both.
    const auto icon = [&](const QString& symbol, const QColor& colour, const QString& id, bool spins) {
        View glyph = spins ? spinningSymbol(symbol, 11, colour, spin, QStringLiteral("spin"))
                           : replaced(QStringLiteral("copySymbol"),
                                      Symbol(symbol).font(Font::system(11, Weight::Semibold)).foreground(Fill(colour)));
        return glyph
            .frame(22, 22)
            .background(ZStack({plate(InsettableShape::circle(), QColor::fromRgbF(1, 1, 1, 0.08f), true),
                                outline(Shape::circle(), QColor::fromRgbF(1, 1, 1, 0.08f), 1)}))
            .id(id);
    };
    const auto header = [&] {
        // The title keeps its full width, and the spacer pushes the badge to the far edge with a
        // gap of at least 4.
        return HStack({HStack({Symbol(QStringLiteral("key.fill")), Text(L(QStringLiteral("pw.title"), QStringLiteral("Password")))})
                           .spacing(4)
                           .font(Font::system(11, Weight::Semibold))
                           .foreground(Fill(secondary))
                           .lineLimit(1)
                           .fixedSize(),
                       Spacer(4), badge()});
    };

    View body;
    switch (m_size) {
    case WidgetSize::small: {
        // Green once copied, otherwise the accent in its readable form; the glow behind the glyph
        // switches with it.
        const QColor glyph = isCopied ? green : accentInk;
        // Copied, the glyph springs to 1.1 of its size (0.3 s, damping 0.7); under reduce motion it stays.
        const View key = Scaled(&m_motion, QStringLiteral("key"), isCopied && !m_env.reduceMotion ? 1.1 : 1,
                                ValueMotion::springing(0.3, 0.7),
                                Symbol3D(isCopied ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("key.fill"), 21)
                                    .foreground(Fill(glyph))
                                    .shadow(TileTheme::withOpacity(isCopied ? green : accent, 0.35), 4))
                             .frame({.height = 24});
        // The id "fresh" goes on the outermost frame, which fills the tile, so placeControls()
        // makes the whole small tile one button. The meter gets a fixed 42: four segments with
        // three gaps of 3 leave 8.25 for each.
        body = VStack({key,
                       Text(isCopied ? L(QStringLiteral("pw.copied"), QStringLiteral("Copied")) : L(QStringLiteral("pw.title"), QStringLiteral("Password")))
                           .font(Font::system(8.5, Weight::Bold))
                           .foreground(Fill(secondary))
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)
                           .frame({.height = 10})
                           .id(QStringLiteral("label")),
                       meter(4, 3).frame({.width = 42})})
                   .spacing(5)
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                   .id(QStringLiteral("fresh"));
        break;
    }
    case WidgetSize::wide:
        // This size has no slider and no chips, so the length and sets come from the stored
        // defaults; the line under the field shows the length as text instead.
        body = VStack({field(),
                       HStack({meter(5, 4),
                               Text(L(QStringLiteral("pw.chars"), QStringLiteral("%d chars"), m_choice.length))
                                   .font(Font::system(8, Weight::Semibold, Design::Monospaced))
                                   .foreground(Fill(TileTheme::quietInk(t, secondary, 0.8, keep)))
                                   .lineLimit(1)
                                   .fixedSize()
                                   .id(QStringLiteral("chars")),
                               icon(QStringLiteral("arrow.clockwise"), accentInk, QStringLiteral("regen"), true),
                               icon(isCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), isCopied ? green : accentInk,
                                    QStringLiteral("copyIcon"), false)})
                           .spacing(7)})
                   .spacing(6)
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        break;
    case WidgetSize::large:
        // The spacer takes the height left over, which keeps the buttons at the bottom edge when
        // the tile is taller than its content.
        body = VStack({header(), field(), meter(7, 5), slider(), HStack({chip(0), chip(1), chip(2), chip(3)}).spacing(5), Spacer(0), actions()})
                   .spacing(7)
                   .alignment(HAlign::Leading)
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        break;
    default: { // wideTall, and every size the kind does not offer
        // The left column holds the password, its rating and the buttons; the length and the sets
        // move to the right column. The figures for bits and pool come from strength() and
        // poolSize(), so they follow each change of the slider or a chip.
        const View left = VStack({header(), field(),
                                  HStack({meter(10, 5),
                                          Text(L(QStringLiteral("~%lld bits"), QStringLiteral("~%lld bits"), qint64(st.bits)))
                                              .font(Font::system(8, Weight::Semibold, Design::Monospaced))
                                              .foreground(Fill(TileTheme::quietInk(t, secondary, 0.8, keep)))
                                              .lineLimit(1)
                                              .fixedSize()
                                              .id(QStringLiteral("bits"))})
                                      .spacing(8),
                                  Text(L(QStringLiteral("pw.pool"), QStringLiteral("Pool of %1$d characters · %2$d sets active"), poolSize(),
                                         m_choice.sets.enabledCount()))
                                      .font(Font::system(8.5, Weight::Medium))
                                      .foreground(Fill(TileTheme::quietInk(t, secondary, 0.7, keep)))
                                      .lineLimit(1)
                                      .minimumScaleFactor(0.8)
                                      .id(QStringLiteral("pool")),
                                  Spacer(0), actions()})
                               .spacing(8)
                               .alignment(HAlign::Leading);
        const View divider = Rect().fill(Fill(QColor::fromRgbF(1, 1, 1, 0.08f))).frame({.width = 1}).padding(Edge::Vertical, 2);
        // Fixed at 100 wide, which is why the chips stand in two rows of two here and not in one
        // row of four.
        const View right = VStack({Text(L(QStringLiteral("pw.options"), QStringLiteral("OPTIONS")))
                                       .font(Font::system(7.5, Weight::Bold).tracking(0.8))
                                       .foreground(Fill(TileTheme::quietInk(t, secondary, 0.7, keep))),
                                   slider(), HStack({chip(0), chip(1)}).spacing(4), HStack({chip(2), chip(3)}).spacing(4), Spacer(0)})
                               .spacing(8)
                               .alignment(HAlign::Leading)
                               .frame({.width = 100, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
        // The left column takes what the divider, the right column and two gaps leave: on a 340
        // wide tile that is 340 - 1 - 100 - 24 = 215.
        body = HStack({left.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading}), divider, right})
                   .spacing(12)
                   .alignment(VAlign::Top)
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        break;
    }
    }
    // Has to run before placeControls(), which asks this layout for the frames of the parts by
    // their ids.
    m_layout.run(body.frame(std::max(0, width()), std::max(0, height())), size());
    placeControls();
    update();
    // relayout() runs on each step of a drag, so a line is logged only when the state differs from
    // the one last logged.
    if (isCopied != m_loggedCopied) {
        m_loggedCopied = isCopied;
        qCInfo(lcPasswordTile, "Password tile shows %s", isCopied ? "copied" : "ready");
    }
}

// Puts the click areas over the parts the layout has just placed. Areas and track are kept between
// calls and only moved, so this may run on every relayout; what the current size lacks is hidden
// at the end.
void PasswordGeneratorView::placeControls()
{
    using namespace passwordview;
    QSet<QString> placed;
    const auto put = [&](const QString& id, std::function<void()> action, const QString& label, bool enabled = true) {
        // Has to be asked before area(), which creates a missing area; afterwards the new one
        // could not be told from an old one.
        const bool made = !m_areas.value(id);
        DrawnButtonArea* a = m_areas.area(id, std::move(action));
        if (made)
            a->setAccessibleName(label);
        const auto frame = m_layout.frame(id);
        // A part that is disabled or was not laid out gets an empty rectangle, so there is nothing
        // to click. That is how the last chip switched on refuses a click.
        a->place(frame && enabled ? *frame : QRectF());
        if (!label.isEmpty())
            a->setToolTip(label.toHtmlEscaped());
        // Disabled parts are listed too, so hideOthers() leaves their areas to the empty rectangle
        // above.
        placed.insert(id);
    };
    if (m_size == WidgetSize::small) {
        put(QStringLiteral("fresh"), [this] { copyFresh(); },
            L(QStringLiteral("pw.helpFresh"), QStringLiteral("Click to copy a fresh password")));
    } else {
        // The password field is a copy button of its own, beside the separate copy control of each
        // size.
        put(QStringLiteral("field"), [this] { copy(); }, L(QStringLiteral("pw.helpCopy"), QStringLiteral("Click to copy")));
        if (m_size == WidgetSize::wide) {
            put(QStringLiteral("regen"), [this] { regenerateTapped(); }, L(QStringLiteral("pw.generate"), QStringLiteral("Generate")));
            put(QStringLiteral("copyIcon"), [this] { copy(); }, L(QStringLiteral("common.copy"), QStringLiteral("Copy")));
        } else {
            put(QStringLiteral("generate"), [this] { regenerateTapped(); }, L(QStringLiteral("pw.generate"), QStringLiteral("Generate")));
            put(QStringLiteral("copy"), [this] { copy(); }, L(QStringLiteral("common.copy"), QStringLiteral("Copy")));
            const PasswordEngine::Sets& s = m_choice.sets;
            const std::array on{s.upper, s.lower, s.digits, s.symbols};
            for (int i = 0; i < 4; ++i) {
                const QString id = QStringLiteral("chip.") + QString::number(i);
                // The index is captured by value, because the action runs long after the loop has
                // ended. toggleSet() tests the chip again when clicked.
                put(id, [this, i] { toggleSet(i); }, QString::fromLatin1(kChipLabels[i]), chipEnabled(i));
                // The area surely exists here, since put() has just made or found it; the chosen
                // state is set again each time because a toggle changes it.
                m_areas.value(id)->setChosen(on.at(size_t(i)));
            }
        }
    }
    // Catches areas left from an earlier pass, for example those of a part that this size does not
    // have.
    m_areas.hideOthers(placed);

    // The small and wide layouts draw no track, so they are ruled out here without asking the
    // layout.
    const auto trackFrame = m_size == WidgetSize::small || m_size == WidgetSize::wide ? std::nullopt : m_layout.frame(QStringLiteral("track"));
    // Made when a layout first has a track and then reused, so a drag that causes a relayout keeps
    // the widget it started on. The tile is its parent and deletes it.
    if (trackFrame && !m_track)
        m_track = new LengthTrack(this, [this](double x, double w) { setLength(PasswordEngine::lengthAt(x, w)); });
    if (m_track) {
        m_track->setVisible(trackFrame.has_value());
        // Rounds outwards to whole pixels, so the widget covers all of the drawn track: from 40.5
        // with height 18 it becomes 40 to 59. The frame is 18 high around a groove of 4, which
        // makes it easier to grab.
        if (trackFrame)
            m_track->setGeometry(trackFrame->toAlignedRect());
        // Set on each pass, since the length may have changed since the last one.
        m_track->setAccessibleDescription(L(QStringLiteral("pw.chars"), QStringLiteral("%d chars"), m_choice.length));
    }
}

void PasswordGeneratorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frames depend on the widget's size, so the parts and the click areas must be placed
    // again. Password and state stay the same, so nothing fades in.
    relayout();
}

} // namespace qv
