/*
 * Builds the scene behind each highlight slide and fixed page as a tree of views, made largely of
 * real widget tiles. highlightScene() and fixedScene() choose the layout; castTile(), castGroups()
 * and castRow() turn the showcase entries carrying a page's tag into hosted tiles, and small
 * helpers add cards, bars and captions. Moving scenes call startClock() before casting tiles,
 * since placeholders in the settings take the current step. Snapshot mode and reduced motion keep
 * scenes still. Held widgets and timer callbacks depend on m_holder, while pictures that are
 * costly to draw stay in caches shared across scenes.
 */
#include "UpdatePreviewScene.h"

#include "custom/looks/CustomLooks.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "look/ThemeStore.h"
#include "host/GlassChrome.h"
#include "host/LiquidPreviewBackdrop.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/Symbol3D.h"
#include "look/PreviewWallpaper.h"
#include "look/ThemeColor.h"
#include "model/WidgetInteractionGuide.h"
#include "model/WidgetPrivacy.h"
#include "model/WidgetShowcase.h"
#include "parts/Fill3D.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "ui/detail/WidgetInteractionCard.h"
#include "ui/kit/WidgetPrivacyCard.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/design/GlassLooksStage.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

QColor kitRgb(double r, double g, double b, double a = 1)
{
    // Components run from 0 to 1, not 0 to 255.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
QColor kitAlpha(QColor c, double a)
{
    // Replaces the colour's alpha and does not multiply it, so a colour that is already
    // translucent ends at exactly a.
    c.setAlphaF(float(a));
    return c;
}
QColor kitAccent() { return Theme::defaultTheme().accent.toQColor(); }

// Seconds since 2001-01-01 00:00 UTC, the design's reference date.
double referenceSeconds()
{
    // 978307200 is the distance from the Unix epoch: 31 years with 8 leap days are 11323 days of
    // 86400 seconds. The steps and the bobbing are both worked out from this value.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

// The caption under a kit tile or picture.
View kitCaption(const QString& text)
{
    // One line at its natural width: a caption longer than its tile sticks out at the sides
    // instead of being cut or wrapped.
    return Text(text)
        .font(Font::system(12.5, Weight::Semibold))
        .foreground(kitAlpha(Qt::white, 0.9))
        .lineLimit(1)
        .fixedSize()
        .shadow(kitAlpha(Qt::black, 0.5), 3, 0, 1);
}

View kitLine(const QString& symbol, const QString& text)
{
    // The symbol sits in a column of 16 whatever its own width, so the texts of several lines
    // start at the same place. The text may wrap to two lines and keeps its full height when it
    // does.
    return HStack({Symbol(symbol).font(Font::system(11, Weight::Semibold)).foreground(kitAccent()).frame({.width = 16}),
                   Text(text).font(Font::system(11.5, Weight::Medium)).foreground(Qt::white).lineLimit(2).fixedSize(Axes::Vertical)})
        .spacing(7);
}

// A kit card: 232 × 156 whatever its rows need.
View kitCard(const QString& symbol, const QString& title, Views rows, const QString& id)
{
    Views all{HStack({Symbol(symbol).font(Font::system(15, Weight::Semibold)).foreground(kitAccent()),
                      Text(title).font(Font::system(13, Weight::Bold)).foreground(Qt::white).lineLimit(1)})
                  .spacing(7)};
    // The rows were passed by value, so they can be moved into the card's list behind the title.
    for (View& r : rows)
        all.push_back(std::move(r));
    // The padding comes before the frame and so counts inside it: 232 × 156 leaves 204 × 128 for
    // the title and rows. The order of the two calls matters.
    return VStack(all)
        .alignment(HAlign::Leading)
        .spacing(10)
        .padding(14)
        .frame(232, 156, Alignment::TopLeading)
        .background(RoundedRect(14).fill(kitAlpha(Qt::black, 0.35)))
        .overlay(RoundedRect(14).strokeBorder(kitAlpha(Qt::white, 0.18), 1))
        .id(id);
}

// The key is read as Latin-1 and the fallback as UTF-8, because fallbacks contain signs such as ×
// and €, which would be garbled the other way.
QString Lk(const char* key, const char* fallback) { return L(QString::fromLatin1(key), QString::fromUtf8(fallback)); }

// A scene drawn smaller when its natural size does not fit the stage.
View fitted(const View& view, qreal width = 610, qreal height = 316)
{
    // Lays the view out once in a space far larger than the stage to learn its natural size; the
    // id is there so that its frame can be looked up afterwards.
    kit::Layout probe;
    const View sized = view.fixedSize().id(QStringLiteral("fit.root"));
    probe.run(sized, QSizeF(4000, 4000));
    const QRectF natural = probe.frame(QStringLiteral("fit.root")).value_or(QRectF());
    // Without a measured size there is nothing to divide by, so the view is returned unscaled.
    if (natural.width() <= 0 || natural.height() <= 0)
        return sized;
    // The 1.0 keeps small scenes from being enlarged. A natural size of 800 × 316 gives min(1,
    // 0.7625, 1) = 0.7625, while 300 × 200 stays as it is.
    const qreal f = std::min({1.0, width / natural.width(), height / natural.height()});
    return f < 1 ? sized.scale(f) : sized;
}

// A widget kept in the scene's holder, drawn where the view stands at the
// pixels it lands on; it takes no clicks. `flags` without the window
// background: only what the widget paints itself.
View heldPicture(QWidget* widget, const QString& id,
                 QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren)
{
    // The caller keeps the widget alive, by giving it m_holder as parent, and must resize it
    // before this call: the size of the view is read once, here.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<QWidget> guard(widget);
    const QSizeF size = widget->size();
    return Canvas([guard, flags](QPainter& p, const QRectF& r) {
               // The view can be painted after the holder has deleted the widget; then nothing is
               // drawn.
               if (!guard)
                   return;
               // The length of the transformed x axis is the number of pixels per point, and it
               // stays right under rotation. A screen ratio of 2 with a scene scale of 0.82 gives
               // 1.64, so a widget 100 wide is rendered 164 pixels wide and not resampled. The
               // limits hold the picture between 1 and 4 pixels per point.
               const double ratio = std::clamp(std::hypot(p.deviceTransform().m11(), p.deviceTransform().m12()), 1.0, 4.0);
               QImage image((QSizeF(guard->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
               image.setDevicePixelRatio(ratio);
               image.fill(Qt::transparent);
               // Rendered on a transparent image, so with DrawChildren alone the panel drawn
               // behind the view shows through where the widget paints nothing.
               guard->render(&image, QPoint(), QRegion(), flags);
               p.drawImage(r, image);
           })
        .frame(size.width(), size.height())
        .id(id);
}

} // namespace

// --- Shared pieces --------------------------------------------------------

qreal UpdatePreviewScene::measureFill(double value, double maximum, qreal track)
{
    // Written as a negation so that a NaN width is caught too, not just zero and negative ones.
    if (!(track > 0))
        return 0;
    // Keeps the division below defined: a zero, negative, tiny or non-finite maximum becomes 0.01.
    const double top = std::isfinite(maximum) && maximum > 0.01 ? maximum : 0.01;
    // With a track of 200, 5.8 out of 19 fills about 61, 0 leaves the stub of 8 and 30 out of 19
    // stops at 200. On a track of 5 the stub is 5 as well, which keeps the clamp's lower bound
    // from passing its upper one.
    const double v = std::isfinite(value) ? value : 0;
    // Never past the track, never below a stub (or the track, when shorter).
    return std::clamp<qreal>(v * track / top, std::min<qreal>(8, track), track);
}

View UpdatePreviewScene::measureBar(const QString& label, double value, double maximum, const QColor& color)
{
    const QColor ink = ThemeColor::mix(Qt::white, color, 0.35);
    // The fill is worked out while painting, because the bar stretches and its width is known only
    // after layout. The values are captured by copy for the same reason.
    const View bar = Canvas([value, maximum, color](QPainter& p, const QRectF& r) {
                         p.save();
                         p.setRenderHint(QPainter::Antialiasing);
                         p.setPen(Qt::NoPen);
                         p.setBrush(kitAlpha(Qt::white, 0.12));
                         p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
                         p.setBrush(color);
                         p.drawRoundedRect(QRectF(r.topLeft(), QSizeF(measureFill(value, maximum, r.width()), r.height())),
                                           r.height() / 2, r.height() / 2);
                         p.restore();
                     })
                         .frame({.maxWidth = kInfinity, .minHeight = 10, .maxHeight = 10})
                         .id(QStringLiteral("bar.") + label);
    // The label and the percent column have fixed widths, so tracks in panels of equal width line
    // up. The number printed is the value itself and not its share of the maximum: 5.8 out of 19
    // reads 6 % beside a bar filled to about 31 %.
    return HStack({Text(label).font(Font::system(13, Weight::Semibold)).foreground(Qt::white).lineLimit(1).frame({.width = 62, .alignment = Alignment::Leading}),
                   bar,
                   Text(L(QStringLiteral("updatepreview.percent226"), QStringLiteral("%1$.0f %%"), value))
                       .font(Font::system(14, Weight::Bold).monospacedDigit())
                       .foreground(ink)
                       .lineLimit(1)
                       .frame({.width = 52, .alignment = Alignment::Trailing})
                       .id(QStringLiteral("percent.") + label)})
        .spacing(10);
}

View UpdatePreviewScene::actionCard(const QString& symbol, const QColor& color, const QString& title, const QString& value)
{
    // When space is short the title gives way, shrinking to 0.8 of its size, while the value's
    // capsule keeps its full width. The card's id is built from the title as passed in, so it
    // changes with the language where the title is translated.
    return HStack({ZStack({RoundedRect(7).fill(color).frame(30, 30),
                           Symbol(symbol).font(Font::system(14, Weight::Semibold)).foreground(Qt::white)}),
                   Text(title).font(Font::system(14, Weight::Semibold)).foreground(Qt::white).lineLimit(1).minimumScaleFactor(0.8),
                   Spacer(8),
                   Text(value)
                       .font(Font::system(13, Weight::Semibold))
                       .foreground(ThemeColor::mix(color, Qt::white, 0.35))
                       .lineLimit(1)
                       .fixedSize()
                       .padding(Edge::Horizontal, 9)
                       .padding(Edge::Vertical, 4)
                       .background(Capsule().fill(kitAlpha(color, 0.22)))})
        .spacing(10)
        .padding(10)
        .background(RoundedRect(12).fill(kitAlpha(Qt::black, 0.5)))
        .overlay(RoundedRect(12).strokeBorder(kitAlpha(Qt::white, 0.14), 1))
        .id(QStringLiteral("card.") + title);
}

View UpdatePreviewScene::gestureTile(const View& content, const QString& symbol, const QString& caption)
{
    // The tile sits above a capsule that names the gesture, and the white set on the capsule's row
    // colours both its symbol and its text.
    return VStack({content, HStack({Symbol(symbol).font(Font::system(10, Weight::Bold)),
                                    Text(caption).font(Font::system(11, Weight::Semibold)).lineLimit(1).fixedSize()})
                                .spacing(5)
                                .foreground(Qt::white)
                                .padding(Edge::Horizontal, 9)
                                .padding(Edge::Vertical, 4)
                                .background(Capsule().fill(kitAlpha(Qt::black, 0.5)))
                                .id(QStringLiteral("gesture.") + caption)})
        .spacing(9);
}

View UpdatePreviewScene::fileTile(const QString& symbol, const std::optional<QString>& format)
{
    // No colour of its own: the symbol and the label take the foreground around the card.
    Views column{Symbol(symbol).font(Font::system(20, Weight::Semibold))};
    // Without a format the card holds the symbol alone, as the photo cards of the workflows pile
    // do.
    if (format)
        column.push_back(Text(*format).font(Font::system(9, Weight::Bold, Design::Monospaced)).id(QStringLiteral("file.") + *format));
    return VStack(column)
        .spacing(7)
        .frame(57, 62)
        .background(RoundedRect(10).fill(kitAlpha(Qt::black, 0.45)))
        .overlay(RoundedRect(10).strokeBorder(kitAlpha(Qt::white, 0.29), 1));
}

int UpdatePreviewScene::stepAt(const StepClock& clock, double seconds, bool still)
{
    // A still scene shows the step the clock names for pictures. A clock without steps ends here
    // too, before the division by the step count.
    if (still || clock.steps <= 0)
        return clock.still;
    if (!std::isfinite(seconds) || !(clock.period > 0))
        return clock.still;
    // Kept as a double, since a far-off time divided by a short period may not fit an int. With a
    // period of 0.8 and 16 steps, second 100 is step 125, and 125 mod 16 gives 13.
    const double k = std::floor(seconds / clock.period);
    const double n = double(clock.steps);
    const double m = std::fmod(k, n);
    // fmod() keeps the sign of its first argument. A time before the reference date, say -0.5 s at
    // period 0.8, gives -1, and adding 16 turns it into step 15.
    return int(m < 0 ? m + n : m);
}

// Swings 5 points up and down, one full round in π seconds, about 3.1. A time that is not finite
// rests at 0 like a still scene.
double UpdatePreviewScene::bob(double seconds, bool still) { return still || !std::isfinite(seconds) ? 0 : 5 * std::sin(2 * seconds); }

// The seam leans: in a rectangle 100 wide it starts at 60 on the top edge and ends at 40 on the
// bottom edge.
QPointF UpdatePreviewScene::DiagonalSlab::top(const QRectF& r) { return {r.left() + 0.6 * r.width(), r.top()}; }
QPointF UpdatePreviewScene::DiagonalSlab::bottom(const QRectF& r) { return {r.left() + 0.4 * r.width(), r.bottom()}; }
QPainterPath UpdatePreviewScene::DiagonalSlab::path(const QRectF& r, Side side)
{
    QPainterPath p;
    p.moveTo(top(r));
    // The seam is an open line for stroking. The other side goes on around the right-hand corners
    // and closes, giving an area that can serve as a clip; both use the same two points, so clip
    // and line meet exactly.
    if (side == Side::seam) {
        p.lineTo(bottom(r));
        return p;
    }
    p.lineTo(r.topRight());
    p.lineTo(r.bottomRight());
    p.lineTo(bottom(r));
    p.closeSubpath();
    return p;
}

QList<qreal> UpdatePreviewScene::gridLines(qreal length, qreal step)
{
    QList<qreal> lines;
    // A step of zero or less would never reach the end, and neither would an infinite length.
    if (!(step > 0) || !std::isfinite(length))
        return lines;
    // Neither edge gets a line. A length of 268 with step 42 gives 42, 84, 126, 168, 210 and 252;
    // a length of 168 stops at 126, because 168 is the edge itself.
    for (qreal at = step; at < length; at += step)
        lines << at;
    return lines;
}

QImage UpdatePreviewScene::PictureCache::get(const QString& key, const std::function<QImage()>& render)
{
    // A hit does not call render, so the key has to name whatever makes two pictures differ.
    if (const auto found = m_pictures.constFind(key); found != m_pictures.constEnd())
        return *found;
    // An empty function counts as a failed rendering and gives a null image.
    QImage made = render ? render() : QImage();
    // A failure stores nothing: the next showing tries again.
    if (!made.isNull())
        m_pictures.insert(key, made);
    return made;
}

UpdatePreviewScene::PictureCache& UpdatePreviewScene::wrongPictures()
{
    // Created on first use and kept for the life of the process, so a scene built again finds its
    // picture ready. It is separate from comparisonShots(), so the keys of the two cannot collide.
    static PictureCache cache;
    return cache;
}

UpdatePreviewScene::PictureCache& UpdatePreviewScene::comparisonShots()
{
    static PictureCache cache;
    return cache;
}

double UpdatePreviewScene::screenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a ratio of 2 is taken, so the pictures can still be drawn.
    return screen ? screen->devicePixelRatio() : 2.0;
}

// --- Tiles the kinds declare ------------------------------------------------

View UpdatePreviewScene::castTile(const ShowcaseEntry& entry, const std::optional<ViewEnvironment>& env)
{
    // Placeholders in the declared settings take the scene's running values.
    WidgetSettings settings = entry.slot.settings;
    bool stepped = false;
    // A value that begins with a brace is a placeholder, and stepValue() fills it from m_step. A
    // moving scene therefore has to call startClock() first, or its tiles are built with the step
    // from before.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if (it.value().startsWith(QLatin1Char('{'))) {
            stepped = true;
            it.value() = stepValue(it.value());
        }
    // The entry's first figure is the tile's scale; an entry without figures is drawn at 1.
    const qreal scale = entry.slot.figures.value(0, 1);
    const TileSpec spec = tileSpec(entry.kind, entry.slot.size, scale, settings.isEmpty() ? std::nullopt : std::optional(settings));
    ViewEnvironment e = env.value_or(m_environment);
    // The environment may come from a host that shows a widget of its own; this tile must not
    // inherit that identity.
    e.widgetInstance.reset();
    WidgetHostView* host = nullptr;
    // The number of hosts so far makes the id unique within the scene: tile.0, tile.1 and so on.
    View v = hostedTile(spec.instance, spec.onStage(), e, QStringLiteral("tile.%1").arg(m_hosts.size()), &host);
    if (stepped && host)
        m_stepped.push_back({host, entry.slot.settings, spec.instance});
    return v;
}

QList<QList<View>> UpdatePreviewScene::castGroups(const QString& tag, const std::optional<ViewEnvironment>& env)
{
    QList<QList<View>> groups;
    // Runs parallel to groups: keys[i] is the group number of groups[i], so both lists must grow
    // together.
    QList<int> keys;
    for (const ShowcaseEntry& e : WidgetShowcase::cast(Showcase::whatsNewScene, tag)) {
        // The entry's second figure names its group; without one the entry's order is used.
        // Entries a, b and c with the numbers 0, 1 and 1 become the groups {a} and {b, c}.
        const int group = int(e.slot.figures.value(1, e.slot.order));
        qsizetype at = keys.indexOf(group);
        // A group is created just before its first tile is added, so no group is empty and callers
        // may take first() unchecked. Groups keep the order in which their numbers first appear.
        if (at < 0) {
            keys << group;
            groups << QList<View>{};
            at = groups.size() - 1;
        }
        groups[at].append(castTile(e, env));
    }
    return groups;
}

View UpdatePreviewScene::castRow(const QString& tag, qreal spacing, qreal columnSpacing, VAlign align)
{
    Views row;
    for (const QList<View>& group : castGroups(tag)) {
        // A lone tile stands directly in the row and a larger group becomes a column of its own. A
        // tag without entries gives an empty row.
        if (group.size() == 1)
            row.push_back(group.first());
        else
            row.push_back(VStack(Views(group.begin(), group.end())).spacing(columnSpacing));
    }
    return HStack(row).alignment(align).spacing(spacing);
}

QString UpdatePreviewScene::stepValue(const QString& placeholder) const
{
    // Stops at 12 while {step} runs on: at step 15 the first gives 12 and the second 15. A clock
    // of 16 steps thus rests on the last value for steps 13 to 15 before it starts over.
    if (placeholder == QLatin1String("{shown}"))
        return QString::number(std::min(m_step, 12));
    if (placeholder == QLatin1String("{step}"))
        return QString::number(m_step);
    // An unknown placeholder becomes an empty setting, so the raw braces do not reach the widget.
    return QString();
}

void UpdatePreviewScene::startClock(const StepClock& clock)
{
    m_clock = clock;
    const bool still = m_environment.snapshotMode || m_environment.reduceMotion;
    // Set even when nothing moves, because the tiles cast after this call read it. With a still
    // scene this is the clock's own still step and no timer is made.
    m_step = stepAt(clock, referenceSeconds(), still);
    if (still)
        return;
    m_stepTimer = std::make_unique<QTimer>();
    // The period is in seconds and the timer takes milliseconds: 0.8 becomes 800.
    m_stepTimer->setInterval(int(std::lround(clock.period * 1000)));
    // The holder is the connection's context, so ticks stop reaching this code once the holder is
    // gone.
    QObject::connect(m_stepTimer.get(), &QTimer::timeout, m_holder.get(), [this] {
        // Read from the wall clock and not counted up, so a late or lost tick skips ahead instead
        // of putting the scene behind.
        const int step = stepAt(*m_clock, referenceSeconds(), false);
        // A tick that lands within the same step changes nothing, which spares the tiles an update
        // and the scene a repaint.
        if (step == m_step)
            return;
        m_step = step;
        for (const Stepped& s : m_stepped) {
            // The tile's host may be gone while its entry is still in the list.
            if (!s.host)
                continue;
            WidgetInstance next = s.instance;
            // Starts from the declared settings each time. The filled ones have no braces left, so
            // working from them would freeze the tile at its first step.
            WidgetSettings settings = s.templ;
            for (auto it = settings.begin(); it != settings.end(); ++it)
                if (it.value().startsWith(QLatin1Char('{')))
                    it.value() = stepValue(it.value());
            next.settings = settings;
            s.host->setInstance(next);
        }
        // One repaint after the loop, so that the tiles change together.
        repaint();
    });
}

// --- The highlights ---------------------------------------------------------

View UpdatePreviewScene::highlightScene(UpdatePreviewSlide slide)
{
    using S = UpdatePreviewSlide;
    // Each case builds its tiles anew and registers their hosts with this scene. A slide without a
    // case ends in the default and gets an empty view.
    switch (slide) {
    // Both bars share the maximum 19, which makes their lengths comparable: the first fills its
    // track and the second about 31 % of it.
    case S::lock226: {
        const View tiles = castRow(QStringLiteral("lock226"), 14);
        const auto panel = [](View bar) {
            return bar.padding(Edge::Horizontal, 14)
                .padding(Edge::Vertical, 11)
                .background(RoundedRect(14).fill(kitAlpha(Qt::black, 0.45)))
                .overlay(RoundedRect(14).strokeBorder(kitAlpha(Qt::white, 0.18), 1));
        };
        const View panels = HStack({panel(measureBar(Lk("updatepreview.before226", "Before"), 19, 19, kitRgb(0.98, 0.55, 0.25))),
                                    panel(measureBar(Lk("updatepreview.now226", "Now"), 5.8, 19, kitRgb(0.3, 0.8, 0.48)))})
                                .spacing(12)
                                .frame({.width = 560});
        return VStack({tiles, panels}).spacing(14);
    }
    case S::layout225:
        return customTrio({{QStringLiteral("dashboard"), Lk("updatepreview.layout225.cap1", "Cards in a grid")},
                           {QStringLiteral("poster"), Lk("updatepreview.layout225.cap2", "Free canvas")},
                           {QStringLiteral("rings"), Lk("updatepreview.blocks225.cap1", "Activity rings")}});
    case S::data225: {
        const View cards = VStack({actionCard(QStringLiteral("calendar"), kitRgb(0.98, 0.30, 0.30), Lk("updatepreview.data225.card1", "Your next events"),
                                              Lk("updatepreview.data225.card1.value", "Calendar")),
                                   actionCard(QStringLiteral("doc.fill"), kitRgb(0.30, 0.62, 1.0), Lk("updatepreview.data225.card2", "A file on your computer"),
                                              QStringLiteral("CSV")),
                                   actionCard(QStringLiteral("link"), kitRgb(0.55, 0.42, 1.0), Lk("updatepreview.data225.card3", "Values from the command line"),
                                              QStringLiteral("{var}")),
                                   actionCard(QStringLiteral("bell.badge.fill"), kitRgb(1.0, 0.62, 0.20), Lk("updatepreview.data225.card4", "A notice above a limit"),
                                              QStringLiteral("90 %"))})
                               .alignment(HAlign::Leading)
                               .spacing(9)
                               .frame({.width = 320});
        Views row{cards};
        // Needs the template and its factory. If either is missing the scene still works and shows
        // the cards alone.
        if (const auto found = CustomWidgetTemplates::find(QStringLiteral("month")); found && found->make) {
            CustomWidgetDefinition d = found->make();
            // The look is optional: when no look has that name, the template is shown with the
            // colours it came with.
            if (const auto look = CustomLooks::named(QStringLiteral("midnight")))
                d = CustomLooks::apply(*look, d);
            row.push_back(customTile(d, WidgetSize::large, 1.2));
        }
        // The tile is enlarged by 1.2 and stands beside cards 320 wide, so the row is scaled down
        // if the two together outgrow the stage.
        return fitted(HStack(row).spacing(22));
    }
    case S::football225:
        return castRow(QStringLiteral("football225"), 18);
    case S::colors225: {
        const View cards = VStack({actionCard(QStringLiteral("eyedropper"), kitRgb(1.0, 0.42, 0.36), Lk("appearance.own", "Your own colours"),
                                              Lk("updatepreview.colors225.card1.value", "Pipette")),
                                   actionCard(QStringLiteral("photo.fill"), kitRgb(0.30, 0.62, 1.0), Lk("appearance.fromWallpaper", "Match my wallpaper"),
                                              Lk("updatepreview.colors225.card2.value", "Video too")),
                                   actionCard(QStringLiteral("square.dashed"), kitRgb(0.29, 0.82, 0.54), Lk("appearance.frame", "Frame"),
                                              Lk("appearance.frame.bold", "Bold"))})
                               .alignment(HAlign::Leading)
                               .spacing(9)
                               .frame({.width = 320});
        // The bold tile frame in the first card's colour, along the enlarged tile's own corner.
        const double corner = m_environment.themeStore ? m_environment.themeStore->tileCorner() : 18;
        // The overlay lies outside the tile's own scaling, so the corner has to be multiplied by
        // hand: with the fallback of 18 the frame is rounded by 21.6.
        const View clock = castRow(QStringLiteral("colors225"), 0)
                               .overlay(RoundedRect(corner * 1.2).strokeBorder(kitRgb(1.0, 0.42, 0.36), 3));
        return fitted(HStack({cards, clock}).spacing(22));
    }
    case S::easier225: {
        const View radar = castRow(QStringLiteral("easier225"), 0);
        // The widget page's own gesture card, in the settings window's dark chrome, without Show me.
        const QString kind = WidgetShowcase::kindFor(Showcase::whatsNewScene, QStringLiteral("easier225"));
        // The holder owns this card; the view made from it just watches it. The card is real, so
        // its content follows the widget kind that the showcase names for this tag.
        auto* gestures = new WidgetInteractionCard(kind, Theme::appChromeDark(), {}, m_holder.get());
        // The text wraps, so the height depends on the width of 410 and is asked for that width
        // where the card supports it. This has to happen before heldPicture(), which reads the
        // size once.
        gestures->resize(410, gestures->hasHeightForWidth() ? gestures->heightForWidth(410) : gestures->sizeHint().height());
        const View guide = heldPicture(gestures, QStringLiteral("easier225.gestures"), QWidget::DrawChildren)
                               .background(RoundedRect(14).fill(kitAlpha(Qt::black, 0.55)));
        // The sidebar's own update pill.
        auto* pill = new UpdatePill(false, m_environment.snapshotMode || m_environment.reduceMotion, m_holder.get());
        // The pill has no layout to size it here, so it gets its hint before heldPicture() reads
        // its size.
        pill->resize(pill->sizeHint());
        // The width of 410 matches the gesture card above, so the two panels share their left and
        // right edges.
        const View update = HStack({ZStack({RoundedRect(8).fill(Fill::linear({kitRgb(0.36, 0.86, 0.47), kitRgb(0.16, 0.66, 0.32)})).frame(30, 30),
                                            Symbol(QStringLiteral("arrow.triangle.2.circlepath")).font(Font::system(14, Weight::Bold)).foreground(Qt::white)}),
                                    Text(Lk("sidebar.updates", "Software Update")).font(Font::system(14, Weight::Semibold)).foreground(Qt::white),
                                    Spacer(8), heldPicture(pill, QStringLiteral("easier225.pill"), QWidget::DrawChildren)})
                                .spacing(10)
                                .padding(10)
                                .frame({.width = 410})
                                .background(RoundedRect(14).fill(kitAlpha(Qt::black, 0.55)))
                                .overlay(RoundedRect(14).strokeBorder(kitAlpha(Qt::white, 0.18), 1));
        return fitted(HStack({radar, VStack({guide, update}).alignment(HAlign::Leading).spacing(10)}).spacing(18));
    }
    case S::weather224:
    case S::sky224:
        // The slide's name is also its showcase tag, so the two slides need no code of their own.
        // Renaming a slide would leave its row empty unless the tag follows.
        return castRow(UpdatePreviewSlides::name(slide), 14);
    case S::sensors224:
    case S::radar224:
        return castRow(UpdatePreviewSlides::name(slide), 16);
    case S::widgets224: {
        const QList<QList<View>> g = castGroups(QStringLiteral("widgets224"));
        // The arrangement below needs three groups. With fewer the tiles go into a plain row, so
        // the indexes are not used.
        if (g.size() < 3)
            return castRow(QStringLiteral("widgets224"), 14);
        // The first group's first tile stands on the left; on the right the second group's first
        // tile lies above a row with the third group's tiles.
        return HStack({g[0].first(), VStack({g[1].first(), HStack(Views(g[2].begin(), g[2].end())).spacing(12)}).spacing(12)}).spacing(14);
    }
    case S::glass224:
    case S::clearGlass:
        // The two slides share one set of tiles, so a change to the entries with this tag shows on
        // both.
        return castRow(QStringLiteral("clearGlass"), 16, 12);
    case S::colors224:
        // The swatches use written-out colours and not the theme's, so the comparison does not
        // change with the user's accent.
        return fitted(HStack({swatch(kitRgb(1.0, 0.66, 0.74), Lk("updatepreview.colors224.before", "Before")),
                              Symbol(QStringLiteral("arrow.right")).font(Font::system(19, Weight::Semibold)).foreground(kitAlpha(Qt::white, 0.75)),
                              swatch(kitRgb(0.62, 0.05, 0.11), Lk("updatepreview.colors224.now", "Now")),
                              VStack({actionCard(QStringLiteral("paintpalette.fill"), kitRgb(0.86, 0.16, 0.22), Lk("appearance.exact", "Exact colours"),
                                                 Lk("updatepreview.room223.on", "On"))})
                                  .frame({.width = 230})})
                          .spacing(22));
    case S::languages224: {
        // The three scripts are shown as they are written; the sentences name this computer.
        return VStack({actionCard(QStringLiteral("globe"), kitRgb(0.86, 0.20, 0.24), QStringLiteral("Bilgisayarın için widget’lar"), QStringLiteral("Türkçe")),
                       actionCard(QStringLiteral("globe"), kitRgb(0.86, 0.25, 0.32), QStringLiteral("Widżety na pulpit Twojego komputera"), QStringLiteral("Polski")),
                       actionCard(QStringLiteral("globe"), kitRgb(0.30, 0.46, 0.95), QStringLiteral("내 컴퓨터 데스크탑을 위한 위젯"), QStringLiteral("한국어"))})
            .alignment(HAlign::Leading)
            .spacing(9)
            .frame({.width = 430});
    }
    case S::wishes224:
        return castRow(QStringLiteral("wishes224"), 14);
    case S::assistant: {
        const View cards = VStack({actionCard(QStringLiteral("doc.on.clipboard.fill"), kitRgb(0.45, 0.55, 1.0),
                                              Lk("updatepreview.assistant223.paste", "Answer pasted"),
                                              Lk("updatepreview.assistant223.paste.value", "JSON found")),
                                   actionCard(QStringLiteral("wrench.and.screwdriver.fill"), kitRgb(1.0, 0.62, 0.25),
                                              Lk("updatepreview.assistant223.repair", "Repaired"),
                                              Lk("updatepreview.assistant223.repair.value", "3 fields")),
                                   actionCard(QStringLiteral("checkmark.seal.fill"), kitRgb(0.3, 0.8, 0.48),
                                              Lk("updatepreview.assistant223.check", "Source checked"),
                                              Lk("updatepreview.assistant223.check.value", "All values found"))})
                               .alignment(HAlign::Leading)
                               .spacing(9)
                               .frame({.width = 330});
        Views row{cards};
        // As with the month template, a missing template or factory leaves the cards alone in the
        // row.
        if (const auto found = CustomWidgetTemplates::find(QStringLiteral("umbrella")); found && found->make)
            row.push_back(customTile(found->make(), WidgetSize::large, 0.86));
        return HStack(row).spacing(18);
    }
    case S::moreRoom: {
        // The first two titles are the switches' own labels, as the lock-screen page and the settings show them.
        const View cards = VStack({actionCard(QStringLiteral("lock.fill"), kitRgb(0.62, 0.42, 1.0),
                                              Lk("lock.keepClear", "Keep the clock and the login clear"), Lk("updatepreview.room223.off", "Off")),
                                   actionCard(QStringLiteral("play.circle.fill"), kitRgb(0.98, 0.55, 0.25),
                                              Lk("general.alwaysAnimate", "Keep animating behind windows"), Lk("updatepreview.room223.on", "On")),
                                   actionCard(QStringLiteral("bolt.fill"), kitRgb(0.3, 0.8, 0.48), Lk("updatepreview.room223.power", "Animated widgets"),
                                              Lk("updatepreview.room223.power.value", "Less power"))})
                               .alignment(HAlign::Leading)
                               .spacing(9)
                               .frame({.width = 390});
        return HStack({cards, castRow(QStringLiteral("moreRoom"), 0)}).spacing(18);
    }
    case S::rainRadar: {
        // Before castGroups(), so that the tiles start on the right step. A step lasts 0.8 s and
        // there are 16, so the loop takes 12.8 s; a still picture shows step 8, halfway through.
        startClock({0.8, 16, 8});
        QList<QList<View>> g = castGroups(QStringLiteral("rainRadar"));
        Views row;
        const std::pair<const char*, const char*> captions[] = {{"updatepreview.radar222b.point", "Point at it: the hour plays"},
                                                                {"updatepreview.radar222b.scroll", "Scroll: back and forth"}};
        const char* symbols[] = {"cursorarrow", "arrow.up.arrow.down"};
        // Captions and symbols run parallel to the groups. The second limit stops at the end of
        // those arrays when there are more groups, the first when there are fewer.
        for (int i = 0; i < g.size() && i < 2; ++i)
            row.push_back(gestureTile(g[i].first(), QString::fromLatin1(symbols[i]), Lk(captions[i].first, captions[i].second)));
        return HStack(row).alignment(VAlign::Top).spacing(16);
    }
    case S::scrollAndHover: {
        // Four steps of 1.2 s make a loop of 4.8 s; a still picture shows the last one, step 3.
        startClock({1.2, 4, 3});
        QList<QList<View>> g = castGroups(QStringLiteral("scrollAndHover"));
        const std::pair<const char*, const char*> captions[] = {{"updatepreview.scroll221.clock", "Scroll: move the time"},
                                                                {"updatepreview.scroll221.music", "Scroll on the cover: volume"},
                                                                {"updatepreview.scroll221.air", "Point: read each hour"}};
        const char* symbols[] = {"arrow.up.arrow.down", "speaker.wave.2.fill", "cursorarrow"};
        Views row;
        // The order of the showcase groups decides which caption a tile gets, so entries and
        // captions have to be reordered together.
        for (int i = 0; i < g.size() && i < 3; ++i)
            row.push_back(gestureTile(g[i].first(), QString::fromLatin1(symbols[i]), Lk(captions[i].first, captions[i].second)));
        return HStack(row).alignment(VAlign::Top).spacing(16);
    }
    case S::news: {
        // Six steps of 2.4 s make a loop of 14.4 s, and a still picture shows the first.
        startClock({2.4, 6, 0});
        Views column;
        // One tile per group: further tiles of a group would be built and hosted but not placed.
        for (const QList<View>& g : castGroups(QStringLiteral("news")))
            column.push_back(g.first());
        return VStack(column).spacing(12);
    }
    case S::moreShortcuts:
        return VStack({actionCard(QStringLiteral("timer"), kitRgb(1.0, 0.58, 0.2), Lk("updatepreview.card.timer", "Start Timer"),
                                  Lk("updatepreview.card.timer.value", "25 min")),
                       actionCard(QStringLiteral("stopwatch.fill"), kitRgb(0.98, 0.36, 0.4), Lk("updatepreview.card.control", "Control Timers"),
                                  Lk("updatepreview.card.control.value", "Pomodoro")),
                       actionCard(QStringLiteral("cloud.sun.fill"), kitRgb(0.3, 0.66, 1.0), Lk("updatepreview.card.weather", "Get Weather"),
                                  Lk("updatepreview.card.weather.value", "Text")),
                       actionCard(QStringLiteral("note.text"), kitRgb(0.98, 0.8, 0.25), Lk("updatepreview.card.note", "Add to Sticky Note"),
                                  Lk("updatepreview.card.note.value", "Buy milk"))})
            .alignment(HAlign::Leading)
            .spacing(9)
            .frame({.width = 400});
    case S::shortcuts:
        // These titles and values are fixed English literals, unlike the cards of the
        // moreShortcuts slide, which are looked up for the user's language.
        return VStack({actionCard(QStringLiteral("eye.fill"), kitRgb(0.36, 0.5, 1.0), QStringLiteral("Show or Hide Widgets"), QStringLiteral("Toggle")),
                       actionCard(QStringLiteral("drop.fill"), kitRgb(0.62, 0.42, 1.0), QStringLiteral("Set Glass Look"), QStringLiteral("Liquid Dark")),
                       actionCard(QStringLiteral("rectangle.3.group.fill"), kitRgb(0.95, 0.55, 0.2), QStringLiteral("Switch Layout"), QStringLiteral("Work"))})
            .alignment(HAlign::Leading)
            .spacing(10)
            .frame({.width = 380});
    case S::wishes:
        return castRow(QStringLiteral("wishes"), 16, 12);
    case S::readable:
        return castRow(QStringLiteral("readable"), 16, 12);
    case S::privacy: {
        const QString kind = WidgetShowcase::kindFor(Showcase::whatsNewScene, QStringLiteral("privacy"));
        // Built to read its rows and not shown; the scene draws them again in its own style. The
        // wording thus stays the same as on the real card.
        const WidgetPrivacyCard card(kind, Theme::appChromeDark(), WidgetPrivacy::Hosts{});
        Views rows{HStack({Symbol(QStringLiteral("hand.raised.fill")).foreground(kitAccent()),
                           Text(Lk("privacy.card.title", "What this widget reads")).font(Font::system(13, Weight::Bold)).foreground(Qt::white)})
                       .spacing(7)};
        // Symbol, label and value keep their roles from the card's row. The symbol's fixed column
        // of 16 lines the texts up, and a long value wraps to two lines.
        for (const WidgetPrivacyCard::Row& r : card.rows())
            rows.push_back(HStack({Symbol(r.symbol).font(Font::system(11, Weight::Semibold)).foreground(kitAccent()).frame({.width = 16}),
                                   VStack({Text(r.label).font(Font::system(11.5, Weight::Semibold)).foreground(Qt::white).lineLimit(1),
                                           Text(r.value).font(Font::system(11)).foreground(kitAlpha(Qt::white, 0.72)).lineLimit(2)})
                                       .alignment(HAlign::Leading)
                                       .spacing(2)})
                               .alignment(VAlign::Top)
                               .spacing(7));
        const View privacy = VStack(rows)
                                 .alignment(HAlign::Leading)
                                 .spacing(8)
                                 .padding(14)
                                 .frame({.width = 360, .alignment = Alignment::Leading})
                                 .background(RoundedRect(14).fill(kitAlpha(Qt::black, 0.55)))
                                 .overlay(RoundedRect(14).strokeBorder(kitAlpha(Qt::white, 0.18), 1));
        return fitted(HStack({castRow(QStringLiteral("privacy"), 0), privacy}).spacing(18));
    }
    case S::workflows: {
        const bool still = m_environment.snapshotMode || m_environment.reduceMotion;
        // A still scene needs no timer, because bob() then gives 0 at each paint.
        if (!still) {
            m_bobTimer = std::make_unique<QTimer>();
            m_bobTimer->setInterval(34); // at most 30 redraws a second
            QObject::connect(m_bobTimer.get(), &QTimer::timeout, m_holder.get(), [this] { repaint(); });
        }
        // A pile of photo cards that rises and sinks (still in pictures and with less motion).
        const View cards = ZStack({fileTile(QStringLiteral("photo"), std::nullopt).rotation(-16).offset(-11, -9),
                                   fileTile(QStringLiteral("photo"), std::nullopt).rotation(12).offset(11, -6),
                                   fileTile(QStringLiteral("photo.on.rectangle"), std::nullopt)})
                               .foreground(Qt::white);
        // The offset is read while painting, so a repaint alone moves the pile and the view tree
        // need not be rebuilt. The cards are laid out inside the canvas and shifted as one; the
        // capture is a copy, because painting happens after this method has returned.
        const View pile = Canvas([still, cards](QPainter& p, const QRectF& r) {
                              kit::Layout layout;
                              layout.run(cards, r.size());
                              p.save();
                              p.translate(r.topLeft() + QPointF(0, bob(referenceSeconds(), still)));
                              layout.paint(p);
                              p.restore();
                          }).frame(100, 100);
        // The accent mixed toward white, opaque even for a translucent accent.
        QColor result = ThemeColor::mix(kitAccent(), Qt::white, 0.48);
        result.setAlphaF(1);
        const View batch = HStack({pile, Symbol(QStringLiteral("arrow.right")).font(Font::system(19, Weight::Semibold)).foreground(kitAlpha(Qt::white, 0.75)),
                                   fileTile(QStringLiteral("checkmark"), std::optional<QString>(QStringLiteral("JPG"))).foreground(result)})
                               .spacing(25);
        // The tiles from castRow() stand outside the canvas, so they hold still while the pile
        // moves.
        return HStack({batch, castRow(QStringLiteral("workflows"), 0)}).spacing(31);
    }
    case S::weather:
        return castRow(QStringLiteral("weather"), 19, 10);
    case S::calendar:
        return castRow(QStringLiteral("calendar"), 0);
    case S::metrics:
        return castRow(QStringLiteral("metrics"), 18, 12);
    default:
        return View();
    }
}

// --- The fixed pages ----------------------------------------------------------

View UpdatePreviewScene::fixedScene(WhatsNewFixedPage page)
{
    using P = WhatsNewFixedPage;
    // Pages handled here either build their scene in place or hand over to a method of their own.
    // Many end in a fixed scale instead of fitted(), so a larger tile in the showcase means
    // adjusting the number by hand.
    switch (page) {
    case P::liquidDark: {
        // The same clock in light and in dark liquid glass.
        Views columns;
        const std::pair<GlassTint, const char*> tints[] = {{GlassTint::light, "Liquid"}, {GlassTint::dark, "Liquid Dark"}};
        const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("liquidDark"));
        // Stops at two because there are two tints; a showcase with one entry gives one column.
        for (int i = 0; i < cast.size() && i < 2; ++i) {
            // A fresh copy for each column, so that the tint of one tile does not reach the other
            // or the rest of the scene.
            ViewEnvironment e = m_environment;
            e.glassLiquidOverride = true;
            e.glassClearOverride = false;
            e.glassTintOverride = tints[i].first;
            columns.push_back(VStack({castTile(cast[i], e), kitCaption(i == 0 ? Lk("glass.liquid", "Liquid") : Lk("glass.liquidDark", "Liquid Dark"))}).spacing(9));
        }
        return HStack(columns).spacing(30).fixedSize().scale(0.92);
    }
    case P::weatherAhead:
        return castRow(QStringLiteral("weatherAhead"), 16).fixedSize().scale(0.86);
    case P::roomy:
        return castRow(QStringLiteral("roomy"), 14).fixedSize().scale(0.8);
    case P::partner:
        return partnerScene();
    case P::sharp: {
        const QSizeF size(262, 144.47);
        Views row;
        const double s = screenScale();
        // The first shot has too few pixels on purpose. On a screen with ratio 2 it is made at 0.8
        // and is 210 × 116 pixels, while the second is made at 2 and has 524 × 289. Both are drawn
        // at the same size, so the first looks stretched.
        const std::pair<double, std::pair<const char*, const char*>> shots[] = {
            {s / 2.5, {"whatsnew214.sharp.before", "Before: stretched"}}, {s, {"whatsnew214.sharp.now", "Now: sharp"}}};
        for (const auto& [scale, caption] : shots) {
            // The scale is part of the key, which keeps the two shots apart and gives a screen
            // with another ratio its own pair. The size is cut to whole points, so it reads
            // 262x144 here.
            const QString key = QStringLiteral("%1x%2@%3").arg(int(size.width())).arg(int(size.height())).arg(Formatters::shortestDecimal(scale));
            const QImage shot = comparisonShots().get(key, [this, scale, size] { return renderComparison(size, scale); });
            // A failed shot leaves a dark panel of the same size, so the row keeps its layout. The
            // cache has stored nothing, and the next showing tries again.
            View picture = shot.isNull() ? View(RoundedRect(14).fill(kitAlpha(Qt::black, 0.3)))
                                         : View(Canvas([shot](QPainter& p, const QRectF& r) {
                                               p.save();
                                               // Smooth scaling blends the few pixels of the first
                                               // shot into a blur instead of showing hard blocks.
                                               p.setRenderHint(QPainter::SmoothPixmapTransform);
                                               p.drawImage(r, shot);
                                               p.restore();
                                           }));
            row.push_back(VStack({picture.frame(size.width(), size.height())
                                      .clipShape(Shape::roundedRect(14))
                                      .overlay(RoundedRect(14).strokeBorder(kitAlpha(Qt::white, 0.18), 1))
                                      .shadow(kitAlpha(Qt::black, 0.35), 8, 0, 3),
                                  kitCaption(Lk(caption.first, caption.second))})
                              .spacing(9));
        }
        return HStack(row).spacing(26);
    }
    case P::free:
        return freeScene();
    case P::solid:
        return solidScene();
    case P::sizes: {
        const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("sizes"));
        // The layout below names three tiles by index, so a shorter cast falls back to a plain
        // row.
        if (cast.size() < 3)
            return castRow(QStringLiteral("sizes"), 16);
        // The order of the entries matters: the first is the tall tile on the left, the second and
        // third are stacked on the right, and the captions are bound to these places.
        const View left = VStack({castTile(cast[0]), kitCaption(Lk("size.tall", "Tall (1×2)"))}).spacing(6);
        const View right = VStack({VStack({castTile(cast[1]), kitCaption(Lk("size.panorama", "Panorama (4×2)"))}).spacing(6),
                                   VStack({castTile(cast[2]), kitCaption(Lk("size.banner", "Banner (3×1)"))}).spacing(6)})
                               .spacing(10);
        return HStack({left, right}).alignment(VAlign::Top).spacing(16).fixedSize().scale(0.8);
    }
    case P::looks: {
        const std::pair<const char*, const char*> captions[] = {{"sticky.look.paper", "Paper"}, {"sticky.look.frosted", "Frosted"}, {"sticky.look.clear", "Clear"}};
        Views row;
        const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("looks"));
        // The captions are matched by position, so the showcase entries must come in the order
        // paper, frosted, clear.
        for (int i = 0; i < cast.size() && i < 3; ++i)
            row.push_back(VStack({castTile(cast[i]), kitCaption(Lk(captions[i].first, captions[i].second))}).spacing(6));
        return HStack(row).alignment(VAlign::Top).spacing(18).fixedSize().scale(0.8);
    }
    case P::fixes:
        return HStack({kitCard(QStringLiteral("calendar"), Lk("widget.calendar.name", "Calendar"),
                               {kitLine(QStringLiteral("calendar.badge.checkmark"), Lk("perm.cal.allow", "Show my events")),
                                kitLine(QStringLiteral("gearshape"), Lk("perm.cal.settings", "Open Settings"))},
                               QStringLiteral("fixes.calendar")),
                       kitCard(QStringLiteral("square.resize"), Lk("whatsnew213.fixes.sizesCard", "Sizes"),
                               {kitLine(QStringLiteral("rectangle.dashed"), Lk("whatsnew213.fixes.sizes", "Sizes that looked empty are gone"))},
                               QStringLiteral("fixes.sizes"))})
            .alignment(VAlign::Top)
            .spacing(16)
            .fixedSize()
            .scale(0.95);
    case P::wallpaper:
        return wallpaperScene();
    case P::widgets: {
        const std::pair<const char*, const char*> captions[] = {{"battery.style.combo", "Dashboard"}, {"cal.view.agenda", "Agenda"},
                                                                {"widget.shortcut.name", "Shortcut"}, {"folder.mode.folders", "Folders"}};
        Views row;
        const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("widgets"));
        // Four captions, matched by position; a shorter cast shows fewer columns and a longer one
        // is cut at four.
        for (int i = 0; i < cast.size() && i < 4; ++i)
            row.push_back(VStack({castTile(cast[i]), kitCaption(Lk(captions[i].first, captions[i].second))}).spacing(6));
        return HStack(row).alignment(VAlign::Top).spacing(14).fixedSize().scale(0.8);
    }
    case P::look: {
        const View sky = VStack({castRow(QStringLiteral("look"), 0), kitCaption(Lk("weather.sky.fill", "Sky"))}).spacing(6);
        const View card = kitCard(QStringLiteral("paintbrush.fill"), Lk("widget.group.look", "Appearance"),
                                  {kitLine(QStringLiteral("circle.square"), Lk("appearance.corner", "Corner radius")),
                                   kitLine(QStringLiteral("cloud.sun.fill"), Lk("whatsnew212.look.sky", "Sky background for the Weather")),
                                   kitLine(QStringLiteral("square.grid.2x2.fill"), Lk("apps.iconSize", "Icon size"))},
                                  QStringLiteral("look.card"));
        return HStack({sky, card}).spacing(20).fixedSize().scale(0.9);
    }
    case P::tidy:
        return HStack({kitCard(QStringLiteral("sidebar.left"), Lk("whatsnew212.tidy.list", "Widget list"),
                               {kitLine(QStringLiteral("arrow.up.arrow.down"), Lk("whatsnew212.tidy.sort", "Sort by name or recently used")),
                                kitLine(QStringLiteral("eye.slash"), Lk("whatsnew212.tidy.hide", "Hide the widgets you never use"))},
                               QStringLiteral("tidy.list")),
                       kitCard(QStringLiteral("macwindow"), Lk("whatsnew212.tidy.desktop", "On the desktop"),
                               {kitLine(QStringLiteral("lock.fill"), Lk("widget.lock", "Lock Position")),
                                kitLine(QStringLiteral("square.dashed"), Lk("whatsnew212.tidy.lockHint", "A stray drag moves nothing"))},
                               QStringLiteral("tidy.desktop"))})
            .alignment(VAlign::Top)
            .spacing(16);
    case P::glass:
        return glassScene();
    case P::layered:
        return layeredStage();
    }
    // Reached by a value without a case, which then shows an empty scene.
    return View();
}

View UpdatePreviewScene::partnerScene()
{
    const QColor green = kitRgb(0.47, 0.90, 0.63);
    const QColor systemGreen = kitRgb(0.2, 0.78, 0.35);
    const auto money = [](const char* amount) {
        const QString text = Formatters::money(QString::fromLatin1(amount), QStringLiteral("EUR"), Formatters::MoneyForm::usual);
        // If the formatter gives nothing back, the plain amount with a euro sign is used, so the
        // card does not show a gap.
        return text.isEmpty() ? QString::fromLatin1(amount) + QStringLiteral(" €") : text;
    };
    // Takes just the host from the partner page's URL, so the sample link follows when that URL
    // changes.
    const QString host = QUrl(WhatsNewFixedPages::partnerURL()).host();
    const View header = HStack({Symbol3D(QStringLiteral("link"), 17).foreground(green),
                                Text(Lk("whatsnew215.partner.widget", "Partner")).font(Font::system(16, Weight::Bold)).foreground(Qt::white),
                                Text(Lk("whatsnew215.partner.example", "Example"))
                                    .font(Font::system(10, Weight::Bold))
                                    .foreground(kitAlpha(Qt::white, 0.7))
                                    .padding(Edge::Horizontal, 7)
                                    .padding(Edge::Vertical, 2)
                                    .overlay(Capsule().strokeBorder(kitAlpha(Qt::white, 0.3), 1)),
                                Spacer(0),
                                Text(QStringLiteral("20 %"))
                                    .font(Font::system(17, Weight::Heavy, Design::Rounded))
                                    .foreground(kitRgb(0.8, 1, 0.86))
                                    .padding(Edge::Horizontal, 12)
                                    .padding(Edge::Vertical, 4)
                                    .background(fill3D(InsettableShape::capsule(), kitAlpha(systemGreen, 0.42), 1, 2))})
                            .spacing(8);
    // 35.91 out of 50 is 0.7182. The arc and the rounded 72 % in the middle both come from this
    // value, but the amount printed beside the ring is written separately and has to be changed
    // with it.
    const double progress = 35.91 / 50;
    // A 10-point track and, from twelve o'clock clockwise, the progress in a green that deepens downwards.
    const View ring = ZStack({Circle().stroke(kitAlpha(Qt::white, 0.16), 10),
                              Canvas([progress, green, systemGreen](QPainter& p, const QRectF& r) {
                                  p.save();
                                  p.setRenderHint(QPainter::Antialiasing);
                                  QLinearGradient shade(r.topLeft(), r.bottomLeft());
                                  shade.setColorAt(0, green);
                                  shade.setColorAt(1, systemGreen);
                                  QPen pen(QBrush(shade), 10);
                                  pen.setCapStyle(Qt::RoundCap);
                                  p.setPen(pen);
                                  // Qt counts in sixteenths of a degree and anticlockwise from
                                  // three o'clock, so 90 × 16 is twelve o'clock and a negative
                                  // span runs clockwise. 0.7182 × 360 × 16 gives 4136, about 258.5
                                  // degrees. The inset of 5 is half the pen's width, which keeps
                                  // the stroke inside the frame.
                                  p.drawArc(r.adjusted(5, 5, -5, -5), 90 * 16, -int(progress * 360 * 16));
                                  p.restore();
                              }),
                              Text(L(QStringLiteral("whatsnew215.partner.ring"), QStringLiteral("%lld"), qint64(std::lround(progress * 100))) + QStringLiteral(" %"))
                                  .font(Font::system(16, Weight::Heavy, Design::Rounded))
                                  .foreground(Qt::white)})
                          .frame(88, 88);
    Views bars;
    const int clicks[] = {14, 22, 18, 31, 27, 40, 36};
    // The heights are scaled so that the largest value, 40, fills the row's 50 points, and 14
    // becomes 17.5. A larger number in the list would need a new divisor. The last bar is the
    // coloured one.
    for (int i = 0; i < 7; ++i)
        bars.push_back(fill3D(InsettableShape::rounded(3.5), i == 6 ? kitAlpha(kitRgb(0.2, 0.8, 0.95), 0.9) : kitAlpha(Qt::white, 0.32), 1, 1.5)
                           .frame(11, clicks[i] * 50.0 / 40));
    const View figures = HStack({ring,
                                 VStack({Text(money("35.91")).font(Font::system(36, Weight::Bold, Design::Rounded)).foreground(Qt::white).lineLimit(1).minimumScaleFactor(0.7),
                                         Text(Lk("whatsnew215.partner.toPayout", "of 50 € until the payout")).font(Font::system(11.5)).foreground(kitAlpha(Qt::white, 0.72))})
                                     .alignment(HAlign::Leading)
                                     .spacing(4),
                                 Spacer(0),
                                 VStack({Text(Lk("whatsnew215.partner.clicks", "Clicks this week")).font(Font::system(10.5, Weight::Semibold)).foreground(kitAlpha(Qt::white, 0.72)),
                                         HStack(bars).alignment(VAlign::Bottom).spacing(6).frame({.height = 50, .alignment = Alignment::Bottom})})
                                     .alignment(HAlign::Leading)
                                     .spacing(6)})
                             .spacing(18);
    // The link shrinks to 0.8 before it is cut, which leaves room for longer translations of the
    // sample name.
    const View link = HStack({Symbol(QStringLiteral("link")).font(Font::system(11, Weight::Bold)).foreground(green),
                              Text(host + QStringLiteral("/p/") + Lk("whatsnew215.partner.linkName", "yourname"))
                                  .font(Font::system(12, Weight::Semibold, Design::Monospaced))
                                  .foreground(kitAlpha(Qt::white, 0.92))
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.8)
                                  .id(QStringLiteral("partner.link")),
                              Spacer(0), Symbol(QStringLiteral("doc.on.doc")).font(Font::system(11, Weight::Semibold)).foreground(kitAlpha(Qt::white, 0.7))})
                          .spacing(8)
                          .padding(Edge::Horizontal, 12)
                          .padding(Edge::Vertical, 8)
                          .background(fill3D(InsettableShape::capsule(), kitAlpha(Qt::white, 0.14), 1, 1.5));
    // Both surfaces are liquid tile glass in the dark chrome, with the default theme's accent.
    GlassTileModifier glass;
    glass.theme = Theme::appChromeDark();
    glass.theme.accent = Theme::defaultTheme().accent;
    glass.strength = 0;
    glass.clear = false;
    glass.liquid = true;
    // Corner and outline follow the scene's store. Without a store the modifier keeps the values
    // it was created with.
    if (const ThemeStore* store = m_environment.themeStore) {
        glass.corner = store->tileCorner();
        glass.outlineWidth = store->outlineWidth();
        glass.outlineColorName = store->outlineColor();
    }
    glass.reduceTransparency = m_environment.reduceTransparency;
    glass.dark = m_environment.isDark();
    // Card and toast are given the same glass settings and the same glass space, so the two
    // surfaces match. The height follows the content, while the width is fixed at 470.
    const View card = glassChrome(VStack({header, figures, link}).alignment(HAlign::Leading).spacing(14).padding(8), glass, m_glassSpace)
                          .frame({.width = 470})
                          .fixedSize(Axes::Vertical)
                          .id(QStringLiteral("partner.card"));
    const View toast = glassChrome(HStack({Symbol(QStringLiteral("checkmark.circle.fill")).font(Font::system(13, Weight::Bold)).foreground(green),
                                           Text(QStringLiteral("+ ") + money("3.20")).font(Font::system(14, Weight::Heavy, Design::Rounded)).foreground(Qt::white),
                                           Text(Lk("whatsnew215.partner.sale", "New sale")).font(Font::system(11, Weight::Semibold)).foreground(kitAlpha(Qt::white, 0.78))})
                                       .spacing(6)
                                       .padding(Edge::Horizontal, 12)
                                       .padding(Edge::Vertical, 8),
                                   glass, m_glassSpace)
                           .fixedSize()
                           .offset(34, -16)
                           .id(QStringLiteral("partner.toast"));
    // The padding is applied first, so the toast is aligned to a box that starts 18 points above
    // the card. Its own offset then lifts it by 16 more and moves it 34 to the right, past the
    // card's corner.
    return card.padding(Edge::Top, 18).overlay(toast, Alignment::TopTrailing);
}

View UpdatePreviewScene::freeScene()
{
    const QColor orange = kitRgb(1, 0.72, 0.2);
    const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("free"));
    const View pill = HStack({Symbol(QStringLiteral("square.grid.3x3.slash")), Text(Lk("whatsnew214.free.pill", "Grid off")).lineLimit(1).fixedSize()})
                          .spacing(6)
                          .font(Font::system(12, Weight::Semibold))
                          .foreground(Qt::white)
                          .padding(Edge::Horizontal, 12)
                          .padding(Edge::Vertical, 5)
                          .background(Capsule().fill(kitAlpha(orange, 0.85)))
                          .id(QStringLiteral("free.pill"));
    // Where the clock, the weather, the dashed slot and the held battery sit on each screen.
    const QPointF places[2][4] = {{{22, 20}, {150, 14}, {146, 100}, {109, 63}}, {{18, 22}, {2, 112}, {212, 24}, {196, 62}}};
    const QSizeF screen(268, 168);
    // The tile's side of 96 at a scale of 0.46 gives 44.16. The dashed slot, the path's ends and
    // the cursor all use it, so it has to agree with the scale the showcase gives these tiles.
    const qreal slot = 96 * 0.46;
    const auto face = [&](bool lock) {
        Views layers;
        // Drawn later, after this method has returned, so what the canvas needs is captured by
        // copy; the outer lambda may use references because it is called before the return.
        layers.push_back(Canvas([screen, lock, orange, places, slot](QPainter& p, const QRectF& r) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            // From here on the coordinates count from the screen's own corner, the same origin as
            // the positions in places.
            p.translate(r.topLeft());
            p.setClipRect(QRectF(QPointF(), screen));
            PreviewWallpaper::paint(p, screen);
            p.setPen(QPen(kitAlpha(Qt::white, 0.16), 0.5));
            // The grid has vertical lines at 42, 84 and so on up to 252 and horizontal ones at 42,
            // 84 and 126.
            for (qreal x : gridLines(screen.width(), 42))
                p.drawLine(QPointF(x, 0), QPointF(x, screen.height()));
            for (qreal y : gridLines(screen.height(), 42))
                p.drawLine(QPointF(0, y), QPointF(screen.width(), y));
            const int i = lock ? 1 : 0;
            if (lock) {
                QFont f = p.font();
                // Pixel units fix the clock's size in the scene's own points, whatever the
                // resolution of the painter's device.
                f.setPixelSize(30);
                f.setBold(true);
                p.setFont(f);
                p.setPen(kitAlpha(Qt::white, 0.9));
                p.drawText(QRectF(0, 12, screen.width(), 36), Qt::AlignCenter, QStringLiteral("9:41"));
                // The face's box: a faint orange fill edged inside with an orange dash.
                const QRectF box(screen.width() / 2 - 36, 12 + 36 + 4 + 26 + 4, 72, 56);
                QPen edge(kitAlpha(orange, 0.7), 1);
                edge.setDashPattern({4, 3});
                p.setPen(edge);
                p.setBrush(kitAlpha(orange, 0.08));
                // Moved in by half the edge's width, so the whole dash lies inside the box.
                p.drawPath(kit::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10));
            }
            QPen dash(kitAlpha(Qt::white, 0.75), 1.2);
            // Qt measures dashes in pen widths, so the lengths in points are divided by the width:
            // 3 / 1.2 draws a dash of 3 points. A change of the width has to be made in both
            // places.
            dash.setDashPattern({3 / 1.2, 2.5 / 1.2});
            p.setPen(dash);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(places[i][2], QSizeF(slot, slot)).adjusted(0.6, 0.6, -0.6, -0.6), 7, 7);
            QPen path(kitAlpha(Qt::white, 0.95), 1.6);
            path.setCapStyle(Qt::RoundCap);
            path.setDashPattern({3 / 1.6, 3 / 1.6});
            p.setPen(path);
            // Adding half a slot to both corners joins the centres. On the desktop the line runs
            // from about (168, 122) to (131, 85).
            p.drawLine(places[i][2] + QPointF(slot / 2, slot / 2), places[i][3] + QPointF(slot / 2, slot / 2));
            p.restore();
        }).frame(screen.width(), screen.height()));
        for (int t = 0; t < cast.size() && t < 3; ++t) {
            // Place 2 is the dashed slot and not a tile, so the third tile takes place 3, where
            // the held battery sits.
            const int at = t == 2 ? 3 : t;
            // The frame as large as the screen pins the tile to the top left corner, and the
            // offset then counts from there. Without it the stack would centre the tile and the
            // offsets would be wrong.
            layers.push_back(castTile(cast[t]).frame(screen.width(), screen.height(), Alignment::TopLeading).offset(places[lock ? 1 : 0][at].x(), places[lock ? 1 : 0][at].y()));
        }
        // Puts the cursor on the lower right part of the held tile: 36.2 and 31.8 points in from
        // its corner, so at about (145, 95) on the desktop.
        const QPointF tip = places[lock ? 1 : 0][3] + QPointF(0.82 * slot, 0.72 * slot);
        layers.push_back(Symbol(QStringLiteral("cursorarrow"))
                             .font(Font::system(17, Weight::Semibold))
                             .foreground(Qt::white)
                             .shadow(kitAlpha(Qt::black, 0.6), 2, 0, 1)
                             .frame(screen.width(), screen.height(), Alignment::TopLeading)
                             .offset(tip.x(), tip.y()));
        return VStack({ZStack(layers)
                           .frame(screen.width(), screen.height())
                           .clipShape(Shape::roundedRect(14))
                           .overlay(RoundedRect(14).strokeBorder(kitAlpha(Qt::white, 0.18), 1))
                           .shadow(kitAlpha(Qt::black, 0.35), 8, 0, 3),
                       kitCaption(lock ? Lk("whatsnew214.free.lock", "Lock screen") : Lk("whatsnew214.free.desktop", "Desktop"))})
            .spacing(8);
    };
    // Each call casts the three tiles again, so the two screens have hosts of their own.
    return VStack({pill, HStack({face(false), face(true)}).alignment(VAlign::Top).spacing(24)}).spacing(12).fixedSize();
}

View UpdatePreviewScene::solidScene()
{
    const auto tiles = [this](bool dark) {
        // Each shade works on its own copy of the environment, with the glass tint and the colour
        // scheme switched together; a tile with one of them left over would mix dark text and dark
        // glass.
        ViewEnvironment e = m_environment;
        e.glassLiquidOverride = false;
        e.glassClearOverride = false;
        e.glassStrengthOverride = 1.0;
        e.glassTintOverride = dark ? GlassTint::dark : GlassTint::light;
        e.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
        Views row;
        for (const QList<View>& g : castGroups(QStringLiteral("solid"), e))
            row.push_back(g.size() == 1 ? g.first() : View(VStack(Views(g.begin(), g.end())).spacing(12)));
        // Both copies are scaled alike and centred in a frame as large as the stage, so a tile and
        // its light twin lie exactly on each other and the seam cuts through one apparent widget.
        return HStack(row).spacing(14).fixedSize().scale(0.82).frame(stageWidth, stageHeight);
    };
    const View dark = tiles(true);
    const View light = tiles(false);
    // The light copy shows only right of the diagonal; the seam is stroked along it.
    const View lightSide = Canvas([light](QPainter& p, const QRectF& r) {
                               // The canvas lays the light tiles out itself because they have to
                               // be painted under a clip.
                               kit::Layout layout;
                               layout.run(light, r.size());
                               p.save();
                               p.translate(r.topLeft());
                               // Intersects with the clip already set, so the stage's own limits
                               // stay in force. The path starts at the origin because the painter
                               // was moved to the rectangle's corner just before.
                               p.setClipPath(DiagonalSlab::path(QRectF(QPointF(), r.size()), DiagonalSlab::Side::trailing), Qt::IntersectClip);
                               layout.paint(p);
                               p.restore();
                           }).frame(stageWidth, stageHeight);
    const View seam = Canvas([](QPainter& p, const QRectF& r) {
                          p.save();
                          p.setRenderHint(QPainter::Antialiasing);
                          p.setPen(QPen(kitAlpha(Qt::white, 0.7), 1.5));
                          p.drawPath(DiagonalSlab::path(r, DiagonalSlab::Side::seam));
                          p.restore();
                      })
                          .shadow(kitAlpha(Qt::black, 0.4), 4)
                          .frame(stageWidth, stageHeight)
                          .id(QStringLiteral("solid.seam"));
    // The order is the effect: dark tiles at the bottom, the clipped light ones over them and the
    // seam on top to cover the edge.
    return ZStack({dark, lightSide, seam})
        .frame(stageWidth, stageHeight);
}

View UpdatePreviewScene::wallpaperScene()
{
    const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("wallpaper"));
    if (cast.isEmpty())
        return View();
    // The picture is made for the tile's size at scale 1; the whole scene is scaled down at the
    // end.
    const TileSpec spec = tileSpec(cast.first().kind, cast.first().slot.size, 1);
    const QSizeF size = spec.base;
    const QString key = QStringLiteral("%1x%2").arg(int(size.width())).arg(int(size.height()));
    const QImage wrong = wrongPictures().get(key, [size] {
        // Two pixels per point, matching the 2 passed along with the image below.
        QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        // A null image goes back to the cache, which does not store it, and the tile below then
        // gets no backdrop.
        if (image.isNull())
            return image;
        // Set before the painter starts, so that the gradients can be given in points while the
        // image has twice as many pixels each way.
        image.setDevicePixelRatio(2);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, kitRgb(0.86, 0.70, 0.56));
        g.setColorAt(0.5, kitRgb(0.66, 0.48, 0.40));
        g.setColorAt(1, kitRgb(0.42, 0.32, 0.34));
        p.fillRect(QRectF(QPointF(), size), g);
        // A warm spot centred a quarter in from the left and the top, fading to the same colour at
        // alpha 0 so that no edge shows.
        QRadialGradient glow(QPointF(size.width() * 0.25, size.height() * 0.25), size.width() * 0.6);
        glow.setColorAt(0, kitRgb(1.0, 0.84, 0.62, 0.7));
        glow.setColorAt(1, kitRgb(1.0, 0.84, 0.62, 0));
        p.fillRect(QRectF(QPointF(), size), glow);
        return image;
    });
    // The left tile's liquid glass refracts the wrong picture, laid over the tile's own frame.
    ViewEnvironment wrongGlass = m_environment;
    wrongGlass.liquidBackdrop = wrong.isNull() ? std::nullopt
                                               : std::optional(LiquidBackdropSource::fromImage(wrong, 2, QStringLiteral("whatsNewWrongPicture")));
    const View wrongTile = castTile(cast.first(), wrongGlass);
    // Has to follow the cast of the left tile directly: back() is the host just added, and after
    // the cast for the right tile it would be the wrong one. The name is the one given to the
    // backdrop above, which ties the tile's position to that picture.
    if (!m_hosts.empty() && m_hosts.back().view)
        m_hosts.back().view->setProperty("qvCoordinateSpace", QStringLiteral("whatsNewWrongPicture"));
    const View before = VStack({wrongTile, kitCaption(Lk("whatsnew212.wall.before", "Before: a picture that is not yours"))}).spacing(8);
    // Cast with the scene's own environment, so this tile refracts the real backdrop and the pair
    // shows the difference.
    const View now = VStack({castTile(cast.first()), kitCaption(Lk("whatsnew212.wall.now", "Now: your wallpaper"))}).spacing(8);
    return HStack({before,
                   Symbol(QStringLiteral("arrow.right")).font(Font::system(18, Weight::Bold)).foreground(kitAlpha(Qt::white, 0.85)).shadow(kitAlpha(Qt::black, 0.5), 3, 0, 1),
                   now})
        .spacing(26)
        .fixedSize()
        .scale(0.82);
}

View UpdatePreviewScene::glassScene()
{
    // The glass looks stage of the settings window, drawn into the stage.
    GlassLooksStage::Setup setup;
    setup.size = QSizeF(620, 300);
    setup.theme = m_environment.themeStore;
    // Asks the stage for its snapshot form, since it is drawn here as a picture and takes no
    // clicks.
    setup.snapshot = true;
    // The holder owns the stage. The resize follows before heldPicture(), which takes the view's
    // size from the widget.
    auto* stage = new GlassLooksStage(setup, m_holder.get());
    stage->resize(setup.size.toSize());
    return heldPicture(stage, QStringLiteral("glass.stage"));
}

QImage UpdatePreviewScene::renderComparison(const QSizeF& size, double scale)
{
    const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("sharp"));
    // A NaN scale is refused here as well, and the null image tells the caller to draw its dark
    // panel.
    if (cast.isEmpty() || !(scale > 0))
        return QImage();
    WidgetSettings settings = cast.first().slot.settings;
    const TileSpec spec = tileSpec(cast.first().kind, cast.first().slot.size, 1, settings);
    ViewEnvironment e = m_environment;
    e.widgetInstance.reset();
    // The tile is rendered once, off screen, so it must not depend on timers or live data. The
    // glass values are fixed too, so the cached shot does not depend on the user's glass settings.
    e.snapshotMode = true;
    e.showsDemoContent = true;
    e.glassClearOverride = false;
    e.glassLiquidOverride = true;
    e.glassStrengthOverride = 0.7;
    e.glassTintOverride = GlassTint::dark;
    // The tile refracts the wallpaper of its own picture: a holder in the
    // shot's space, at the tile's unscaled points, with the tile in its middle.
    const QSizeF nominal = spec.instance.pixelSize();
    // The tile will be drawn with 20 points free on each side, here 222 wide. A tile 444 wide
    // gives 0.5, so the space around it becomes 524 × 289: the shot's surroundings at the tile's
    // own scale. The lower bounds keep the divisions defined.
    const qreal fit = (size.width() - 40) / std::max<qreal>(1, nominal.width());
    const QSizeF space = size / std::max<qreal>(1e-3, fit);
    e.liquidBackdrop = WidgetWallpaper::liquidSource(space, QStringLiteral("whatsNewShot"), false);
    // Declared before the host, its child, so that the host is destroyed first and the holder has
    // no child left to delete. Being local, both are gone when the method returns.
    QWidget holder(m_holder.get());
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    // Carries the same name as the backdrop above, so the tile finds its place in that picture
    // from its position in the holder.
    holder.setProperty("qvCoordinateSpace", QStringLiteral("whatsNewShot"));
    holder.resize(space.toSize());
    WidgetHostView host(spec.instance, false, e, &holder);
    const QSizeF tile = host.tileSize();
    // Centred in the space, as the finished shot shows it; the glass then refracts the part of the
    // wallpaper that lies behind the tile.
    host.setGeometry(QRectF(QPointF((space.width() - tile.width()) / 2, (space.height() - tile.height()) / 2), tile).toRect());
    // Rendered at 1 pixel per point or more. For the coarse shot at 0.8 the tile is drawn at 1 and
    // reduced below.
    const QImage picture = host.picture(std::max(scale, 1.0));
    if (picture.isNull())
        return QImage();
    // The true number of pixels, without a device pixel ratio; the painter is scaled instead, so
    // the drawing below is in points.
    QImage shot((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (shot.isNull())
        return QImage();
    shot.fill(Qt::transparent);
    QPainter p(&shot);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    PreviewWallpaper::paint(p, size);
    // The same margin of 40 in all as in the fit above; the two must agree, or the refracted
    // wallpaper no longer matches the one around the tile.
    const qreal w = size.width() - 40;
    // Keeps the tile's proportions: a tile of 400 × 200 is drawn 222 × 111.
    const qreal h = w * tile.height() / std::max<qreal>(1, tile.width());
    p.drawImage(QRectF((size.width() - w) / 2, (size.height() - h) / 2, w, h), picture);
    return shot;
}

} // namespace qv
