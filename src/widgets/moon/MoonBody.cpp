/*
 * Builds the Moon tile's view tree for one shown date. The constructor works out everything that
 * depends on the date and the place, and the view methods only read those results. view() stacks
 * the sky, the arrangement for the tile's size, the veil and the day badge; layout() chooses the
 * arrangement and calls disc() and, where there is room, details(). The canvases capture copies
 * and shared pointers instead of the body, and read the scene time when they paint, so an
 * animation can run without the tree being built again.
 */
#include "widgets/moon/MoonBody.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "parts/NightSky.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/moon/MoonArt.h"
#include "widgets/moon/MoonWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// Length of the mean lunar cycle in days. It turns a phase into an age: phase 0.5 gives about
// 14.77 days.
constexpr double kSynodicMonth = 29.530588853;

View moonText(const QString& text, const Font& font, const QColor& color, const QString& id)
{
    return Text(text).font(font).foreground(color).id(id);
}

} // namespace

// The input is moved into m_in first, so the body reads m_in and not the emptied parameter.
// Without a coordinate the Moon is shown as seen from the north and m_times stays empty. A
// latitude of exactly 0 counts as northern too.
MoonBody::MoonBody(Input input)
    : m_in(std::move(input))
{
    m_info = MoonMath::illumination(m_in.now);
    m_southern = m_in.coordinate && m_in.coordinate->x() < 0;
    if (m_in.coordinate)
        m_times = MoonMath::times(m_in.now, m_in.coordinate->x(), m_in.coordinate->y());
    m_name = MoonMath::name(m_info.phase);
}

// Must agree with layout(), which calls details() for wideTall and in its default branch.
bool MoonBody::hasDetails(WidgetSize s)
{
    return s == WidgetSize::large || s == WidgetSize::wideTall || s == WidgetSize::huge;
}

// The wide and banner layouts name the browsed date in their third line, so they need no badge.
bool MoonBody::hasBadge(WidgetSize s) { return s != WidgetSize::wide && s != WidgetSize::banner; }

// The time is left at 0 here; disc() sets it at each painting. With layers on, the halo is marked
// as live so that the canvas leaves it out.
MoonDisc MoonBody::discArt() const
{
    MoonDisc d;
    d.phase = m_info.phase;
    d.southern = m_southern;
    d.glow = 1;
    d.tint = MoonDisc::moonTint();
    d.liveHalo = m_in.layers;
    return d;
}

View MoonBody::disc() const
{
    // The lambda is mutable because it writes the time into its own copy of the disc. The scene
    // time is held by pointer and read at each painting; a copied number would freeze the halo.
    // With a face cache the still parts are reused between frames, without one the whole disc is
    // painted each time.
    return Canvas([d = discArt(), time = m_in.sceneTime, face = m_in.face](QPainter& p, const QRectF& r) mutable {
               d.time = time ? *time : 0.0;
               if (face)
                   face->paint(d, p, r);
               else
                   d.paint(p, r);
           })
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .id(QStringLiteral("disc"));
}

// The value keeps its full width while the title may shrink to three quarters, so a long
// translated title gives way before the figure does.
View MoonBody::row(const QString& symbol, const QString& title, const QString& value, const QString& id) const
{
    const Theme& t = m_in.theme;
    return HStack({Symbol3D(symbol, 12).foreground(t.accent.toQColor()).frame({.width = 18}),
                   Text(title).font(Font::system(12, Weight::Medium)).foreground(t.textSecondary.toQColor())
                       .lineLimit(1).minimumScaleFactor(0.75),
                   Spacer(6),
                   moonText(value, Font::system(13, Weight::Semibold).monospacedDigit(), t.textPrimary.toQColor(), id)
                       .lineLimit(1).fixedSize()})
        .spacing(6);
}

View MoonBody::details(bool centred) const
{
    const Theme& t = m_in.theme;
    const QColor primary = t.textPrimary.toQColor(), secondary = t.textSecondary.toQColor();
    const TextAlign align = centred ? TextAlign::Center : TextAlign::Leading;
    // Brings any page number into 0 to 2. The remainder of a negative number is negative in C++,
    // hence the added 3: page -1 becomes 2, and page 4 becomes 1.
    const int page = ((m_in.page % 3) + 3) % 3;
    Views lines;
    if (page == 0) {
        lines.push_back(moonText(m_name, Font::system(17, Weight::Bold), primary, QStringLiteral("name"))
                            .lineLimit(2).minimumScaleFactor(0.75).multilineTextAlignment(align));
        lines.push_back(moonText(L(QStringLiteral("moon.lit"), QStringLiteral("%@ lit"), MoonWidget::percent(m_info.fraction)),
                                 Font::system(12.5, Weight::Medium), secondary, QStringLiteral("lit"))
                            .lineLimit(1).minimumScaleFactor(0.75));
        lines.push_back(moonText(MoonWidget::ageText(m_info.phase * kSynodicMonth), Font::system(12, Weight::Medium),
                                 secondary, QStringLiteral("age"))
                            .lineLimit(1).minimumScaleFactor(0.75));
        MoonCycleStrip strip{m_info.phase, t.accent.toQColor(), secondary, m_in.solidWhiteTile};
        lines.push_back(Canvas([strip](QPainter& p, const QRectF& r) { strip.paint(p, r); })
                            .frame({.height = 22, .maxWidth = kInfinity})
                            .padding(Edge::Top, 6)
                            .padding(Edge::Horizontal, centred ? 6 : 0)
                            .id(QStringLiteral("strip")));
    } else if (page == 1) {
        // m_times is passed on even when it is empty, as it is without a coordinate; the flag asks
        // for the rise or the set.
        lines.push_back(row(QStringLiteral("moonrise.fill"), L(QStringLiteral("moon.rise"), QStringLiteral("Moonrise")),
                            MoonWidget::timeText(m_times, true), QStringLiteral("rise")));
        lines.push_back(row(QStringLiteral("moonset.fill"), L(QStringLiteral("moon.set"), QStringLiteral("Moonset")),
                            MoonWidget::timeText(m_times, false), QStringLiteral("set")));
        lines.push_back(moonText(m_in.placeName, Font::system(10), secondary, QStringLiteral("place")).lineLimit(1));
    } else {
        for (const MoonMath::Phase ph : MoonMath::allPhases()) {
            // The search starts from the shown date, not from today, so browsing moves these dates
            // along.
            const QDateTime at = MoonMath::next(ph, m_in.now);
            lines.push_back(HStack({Text(MoonMath::title(ph)).font(Font::system(12, Weight::Medium)).foreground(secondary)
                                        .lineLimit(1).minimumScaleFactor(0.75),
                                    Spacer(6),
                                    moonText(MoonWidget::dateText(QStringLiteral("d MMM"), at),
                                             Font::system(12, Weight::Semibold).monospacedDigit(), primary,
                                             QStringLiteral("next%1").arg(int(ph)))
                                        .lineLimit(1).fixedSize()})
                                .spacing(6));
        }
    }
    Views dots;
    // One dot for each page, the current one stronger. The count has to match the remainder taken
    // for `page` and the branches above.
    for (int i = 0; i < 3; ++i)
        dots.push_back(Canvas([on = i == page, primary](QPainter& p, const QRectF& r) {
                           Sphere3D::paint(p, r, TileTheme::withOpacity(primary, on ? 0.7 : 0.2));
                       }).frame(4, 4));
    lines.push_back(HStack(dots).spacing(4).padding(Edge::Top, 2).id(QStringLiteral("dots")));
    return VStack(lines)
        .alignment(centred ? HAlign::Center : HAlign::Leading)
        .spacing(3)
        .id(QStringLiteral("details"));
}

View MoonBody::layout() const
{
    using S = WidgetSize;
    const Theme& t = m_in.theme;
    const QColor primary = t.textPrimary.toQColor(), secondary = t.textSecondary.toQColor();
    const QString lit = MoonWidget::percent(m_info.fraction);
    // Sizes without a case of their own fall to the default, the disc above the details.
    switch (m_in.size) {
    case S::small:
    case S::tall:
        return VStack({disc().padding(Edge::Top, 2),
                       moonText(lit, Font::system(16, Weight::Bold, Design::Rounded).monospacedDigit(), primary,
                                QStringLiteral("percent"))
                           .lineLimit(1).fixedSize(),
                       moonText(m_name, Font::system(11, Weight::Medium), secondary, QStringLiteral("name"))
                           .lineLimit(2).multilineTextAlignment(TextAlign::Center).minimumScaleFactor(0.8)})
            .spacing(3)
            .padding(Edge::Horizontal, 4);
    case S::wide:
    case S::banner: {
        View third;
        // The wide sizes' browsing indicator; a scripted day keeps the next full moon.
        if (m_in.browsed) {
            third = moonText(MoonWidget::dateText(QStringLiteral("EEE d MMM"), m_in.now),
                             Font::system(11.5, Weight::Semibold).monospacedDigit(), t.labelInk(t.accent, m_in.keepPicked).toQColor(),
                             QStringLiteral("third"));
        } else {
            third = moonText(L(QStringLiteral("moon.full"), QStringLiteral("Full moon")) + QStringLiteral(" \u00B7 ")
                                 + MoonWidget::dateText(QStringLiteral("d MMM"), MoonMath::next(MoonMath::Phase::full, m_in.now)),
                             Font::system(11.5, Weight::Medium), secondary, QStringLiteral("third"));
        }
        // The disc gets a fixed width so that the text column starts at the same place whatever
        // its length; the closing spacer takes up the rest.
        return HStack({disc().frame({.width = m_in.size == S::wide ? 72.0 : 104.0, .maxHeight = kInfinity}),
                       VStack({moonText(m_name, Font::system(14, Weight::Bold), primary, QStringLiteral("name"))
                                   .lineLimit(2).minimumScaleFactor(0.8),
                               moonText(L(QStringLiteral("moon.lit"), QStringLiteral("%@ lit"), lit),
                                        Font::system(12, Weight::Medium), secondary, QStringLiteral("lit"))
                                   .lineLimit(1).minimumScaleFactor(0.75),
                               third.lineLimit(1).minimumScaleFactor(0.7)})
                           .alignment(HAlign::Leading)
                           .spacing(3),
                       Spacer(0)})
            .spacing(8)
            .padding(Edge::Horizontal, 6);
    }
    case S::wideTall:
        return HStack({disc().frame({.width = 140, .maxHeight = kInfinity}),
                       details(false).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})})
            .spacing(8)
            .padding(Edge::Horizontal, 8);
    default: {
        // Only the huge size sets its details flush left under the disc.
        const bool centred = m_in.size != S::huge;
        return VStack({disc(), details(centred).frame({.maxWidth = kInfinity,
                                                       .alignment = centred ? Alignment::Center : Alignment::Leading})})
            .spacing(4)
            .padding(Edge::Horizontal, 6)
            .padding(Edge::Bottom, 6);
    }
    }
}

View MoonBody::badge() const
{
    return Text(MoonWidget::browseText(m_in.now, m_in.offset))
        .font(Font::system(9, Weight::Bold).monospacedDigit())
        .foreground(QColor(Qt::white))
        // A narrow tile wraps the distance to a second line rather than cut it off.
        .multilineTextAlignment(TextAlign::Center)
        .padding(Edge::Horizontal, 7)
        .padding(Edge::Vertical, 2)
        .background(Fill(QColor(0, 0, 0, 128)), Shape::capsule())
        .padding(Edge::Top, 4)
        .id(QStringLiteral("badge"));
}

View MoonBody::view(const QSizeF& size) const
{
    // A width or height that is infinite, not a number or negative becomes 0, so the scene
    // descriptions and frames below get finite sizes.
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    const QSizeF area(w, h);
    Views layers;
    if (m_in.showsStars && !m_in.layers) {
        // The strength comes from the lit share: a half-lit Moon gives 1 - 0.6 * 0.5 = 0.7.
        const NightSkySpec spec = MoonSky::spec(area, skyStrength());
        // The key is computed while the view is built and captured, which spares each frame from
        // deriving it again.
        layers.push_back(Canvas([spec, key = spec.key(), time = m_in.sceneTime, frames = m_in.skyFrames, corner = m_in.corner](
                                    QPainter& p, const QRectF& r) {
                             p.save();
                             // The sky fills the content area and so takes its rounding;
                             // a plain clip, as a masked layer a frame would cost too much.
                             p.setClipPath(continuousRoundedRect(r, corner), Qt::IntersectClip);
                             // The move comes after the clip, because the clip path is given in
                             // the coordinates of `r` while the scene is drawn from its own
                             // origin. Moving first would shift the clip by the corner's offset a
                             // second time.
                             p.translate(r.topLeft());
                             const double t = time ? *time : 0.0;
                             if (frames)
                                 frames->draw(p, t, spec, key);
                             else
                                 NightSky::model(spec).draw(p, t);
                             p.restore();
                         })
                             .frame(w, h)
                             .id(QStringLiteral("sky")));
    }
    // Added between sky and veil: the stack's order puts the stars behind the disc and text and
    // the cloud in front of them.
    layers.push_back(layout().frame(w, h));
    if (m_in.showsStars && !m_in.layers) {
        const NightSkySpec spec = MoonSky::veilSpec(area);
        // The veil has its own frames object, since one holds a single key and model; sharing it
        // with the sky would set the two descriptions against each other on every frame.
        layers.push_back(Canvas([spec, key = spec.key(), time = m_in.sceneTime, frames = m_in.veilFrames, corner = m_in.corner](
                                    QPainter& p, const QRectF& r) {
                             p.save();
                             // The sky fills the content area and so takes its rounding;
                             // a plain clip, as a masked layer a frame would cost too much.
                             p.setClipPath(continuousRoundedRect(r, corner), Qt::IntersectClip);
                             p.translate(r.topLeft());
                             const double t = time ? *time : 0.0;
                             if (frames)
                                 frames->draw(p, t, spec, key);
                             else
                                 NightSky::model(spec).draw(p, t);
                             p.restore();
                         })
                             .frame(w, h)
                             .id(QStringLiteral("veil")));
    }
    // Tests the offset and not `browsed`, so a scripted day shows its distance as well. Being
    // added last, the badge lies above the veil.
    if (m_in.offset != 0 && hasBadge(m_in.size))
        layers.push_back(badge().frame({.width = w, .height = h, .alignment = Alignment::Top}));
    return ZStack(layers).frame(w, h);
}

} // namespace qv
