/*
 * Builds the store screenshots as 1600×1000 widgets: a caption block above a group of widget
 * tiles, over the wallpaper. install() registers makeStoreShot(), which picks a scene by its shot
 * name, creates a StoreShotView and lets a showcase builder compose tiles through it. The tiles
 * are hidden host widgets kept by that view, and the showcase holds only guarded pointers to them,
 * so a showcase has to be built with the view that will paint it. setScene() stores the result,
 * and paintEvent() lays out captions and showcase together and paints them.
 */
#include "tools/promo/StoreShots.h"

#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "model/WidgetShowcase.h"
#include "parts/StackControls.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "tools/PromoScenes.h"
#include "tools/promo/PromoTiles.h"
#include "tools/promo/ThemesShot.h"

#include <QPainter>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <vector>

namespace qv::StoreShots {

using namespace kit;

namespace {

using S = WidgetSize;

// Opacity runs from 0 to 1, here and in the two helpers below; the float casts match what fromRgbF
// takes.
QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }
QColor shade(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Filled by position in makeStoreShot(). The first three members share a type, so reordering them
// would still compile and put texts in the wrong place.
struct Captions {
    QString kicker, head, body;
    QStringList chips;
};

// scale enlarges the composed tiles, while slot is the height the column reserves for them. The
// two are set separately, so a larger scale does not by itself take room from the captions.
struct Showcase {
    double scale = 1.26;
    double slot = 600;
};

// One store screenshot: the copy column over a showcase of real tiles, all in
// clear glass on the application's wallpaper. Its tiles run in hidden hosts.
class StoreShotView : public QWidget {
public:
    // Fills the environment completely before any tile exists, because tile() hands m_env to a
    // host at construction.
    explicit StoreShotView(const PromoScenes::Inputs& in)
        : m_in(in)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(1600, 1000);
        // A separate top-level widget rather than a child of this view: hosts parented to the view
        // would be shown and rendered along with it, on top of the painted canvas.
        m_holder = std::make_unique<QWidget>();
        m_holder->setAttribute(Qt::WA_DontShowOnScreen);
        m_env.snapshotMode = true;
        m_env.showsDemoContent = true;
        m_env.colorScheme = ColorScheme::dark;
        m_env.glassClearOverride = true;
        m_env.pinnedTime = SnapshotClock::pinned();
        m_env.themeStore = in.theme;
        m_env.tickerReference = in.clock;
        m_env.gridStore = in.grid;
        m_env.services = ApplicationTileServices::forPreviews();
    }

    // Only stores the scene and requests no repaint, so it belongs before the first paint. The
    // showcase must come from this view's own tile() and controls(), whose widgets live as long as
    // m_holder.
    void setScene(Captions captions, View showcase, Showcase params)
    {
        m_captions = std::move(captions);
        m_showcase = std::move(showcase);
        m_params = params;
    }

    // A tile with the settings its kind shows in the program's pictures.
    View pictured(const QString& kind, WidgetSize size) { return tile(kind, size, WidgetShowcase::pictureSettings(kind)); }

    // A real tile at its span, drawn through a hidden host.
    View tile(const QString& kind, WidgetSize size, const std::optional<WidgetSettings>& settings = std::nullopt)
    {
        // A fresh id per call keeps tiles apart even when one scene shows the same kind twice, as
        // the weather or clock tiles could be.
        const WidgetInstance instance(QUuid::createUuid(), kind, size, 0, 0, -1, -1, std::nullopt, std::nullopt, settings);
        // Owned by m_holder through Qt parenting, so it is freed with the view and must not be
        // deleted here.
        auto* host = new WidgetHostView(instance, false, m_env, m_holder.get());
        const QSizeF t = host->tileSize();
        // Rounded up because widgets have whole-pixel sizes: a tile 150.2 wide gets a 151 pixel
        // host instead of losing its last fraction.
        host->resize(int(std::ceil(t.width())), int(std::ceil(t.height())));
        // Two sizes are in play: the host has its own tile size, while the layout reserves the
        // instance's span. Spacing between tiles is therefore measured from the span.
        const QSizeF span = instance.pixelSize();
        // The closure runs at paint time, long after this call. QPointer turns null if the host is
        // destroyed first, where a raw pointer would dangle.
        return Canvas([view = QPointer<WidgetHostView>(host)](QPainter& p, const QRectF& r) { drawTile(p, view, r); })
            .frame(span.width(), span.height());
    }

    // A stack's page dots, the desktop's own control over the front tile.
    View controls(WidgetSize size, int count, int index)
    {
        // A temporary instance used only to turn the size into pixels; no clock is drawn.
        const QSizeF span = WidgetInstance(QUuid(), QStringLiteral("clock"), size).pixelSize();
        // The controls sit inside a plain widget of the full span, and that outer widget is what
        // gets drawn. Its size matches the frame of tile(), so the overlay lines up with the tile
        // beneath.
        auto* holder = new QWidget(m_holder.get());
        holder->resize(span.toSize());
        auto* c = new StackControls(holder);
        // Switched off before set(), so the picture does not depend on how far a transition has
        // come.
        c->setAnimated(false);
        c->resize(span.toSize());
        // index counts from 0: the callers pass 1 of 3, 0 of 4 and 2 of 3, the last being the
        // final dot.
        c->set(count, index, true);
        return Canvas([view = QPointer<QWidget>(holder)](QPainter& p, const QRectF& r) { drawOffscreen(p, view, r); })
            .frame(span.width(), span.height());
    }

    // Cards and borders drawn around tiles use this radius so that they follow the theme's tile
    // corners; 18 stands in when the inputs carry no theme.
    double corner() const { return m_in.theme ? m_in.theme->tileCorner() : 18; }

protected:
    // Rebuilds the caption tree on each paint but reuses the stored showcase, so repainting
    // creates no new hosts.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        Views chips;
        for (const QString& label : m_captions.chips)
            chips.push_back(chip(label));
        // Kicker and headline are held to one line at their natural width, so a longer translation
        // grows sideways instead of wrapping. Only the body may wrap, which makes it the text that
        // changes the height of this block. The chips sit 14 below it: 10 of spacing plus 4 of
        // padding.
        const View copy =
            VStack({Text(m_captions.kicker).font(Font::system(13, Weight::Bold).tracking(2.2)).foreground(white(0.6)).lineLimit(1).fixedSize(),
                    Text(m_captions.head)
                        .font(Font::system(54, Weight::Bold, Design::Rounded))
                        .foreground(QColor(Qt::white))
                        .lineLimit(1)
                        .fixedSize()
                        .shadow(black(0.45), 18, 0, 4),
                    Text(m_captions.body)
                        .font(Font::system(20, Weight::Medium))
                        .foreground(white(0.76))
                        .multilineTextAlignment(TextAlign::Center)
                        .shadow(black(0.4), 12, 0, 3),
                    HStack(chips).alignment(VAlign::Center).spacing(8).padding(Edge::Top, 4)})
                .alignment(HAlign::Center)
                .spacing(10);
        // The height budget is 1000. With a slot of 600, the 36 on top and the spacers of 20 and
        // 28 leave 316 for the captions; a slot of 620 leaves 296. fixedSize() comes first so the
        // showcase keeps its natural size instead of being squeezed into the slot, then it is
        // scaled, and the frame fixes the height the column counts.
        const View column = VStack({copy.padding(Edge::Top, 36), Spacer(20),
                                    m_showcase.fixedSize().scale(m_params.scale).frame({.height = m_params.slot}), Spacer(28)})
                                .alignment(HAlign::Center)
                                .spacing(0);
        // Painted back to front: wallpaper, a shade that fades from 0.38 black at the top to
        // nothing at mid-height, then the column. The shade keeps the white captions readable on
        // bright wallpaper and leaves the lower half untouched.
        const View canvas = ZStack({Canvas([](QPainter& p, const QRectF& r) {
                                        p.save();
                                        // The wallpaper painter receives a size but no position,
                                        // so the origin is moved to the canvas rectangle; save and
                                        // restore keep that shift away from the layers painted
                                        // next.
                                        p.translate(r.topLeft());
                                        WidgetWallpaper::paint(p, r.size());
                                        p.restore();
                                    }),
                                    Color(Fill::linear({black(0.38), black(0)}, Unit::Top, Unit::Center)), column})
                                .alignment(Alignment::Top)
                                .frame(1600, 1000)
                                .clipped();
        // run() has to come before paint(), as it computes the positions that paint() uses.
        Layout layout;
        layout.run(canvas, QSizeF(1600, 1000));
        layout.paint(painter);
    }

private:
    // Padding is applied before the background, so the capsule encloses the 7 above and below and
    // the 14 at the sides instead of hugging the text.
    static View chip(const QString& label)
    {
        return Text(label)
            .font(Font::system(13, Weight::Semibold))
            .foreground(white(0.88))
            .lineLimit(1)
            .fixedSize()
            .padding({7, 14, 7, 14})
            .background(Capsule().fill(white(0.12)))
            .overlay(Capsule().strokeBorder(white(0.22), 1));
    }

    PromoScenes::Inputs m_in;
    ViewEnvironment m_env;
    // Owns the tile hosts. Members are destroyed in reverse order, so m_showcase goes before the
    // hosts it draws, and m_env outlives the hosts built with it; keep this declaration order.
    std::unique_ptr<QWidget> m_holder;
    Captions m_captions;
    View m_showcase;
    Showcase m_params;
};

// Decodes as UTF-8 because the literals hold umlauts, dashes and the × sign, which a Latin-1
// conversion would garble.
QString pick(bool de, const char* german, const char* english) { return QString::fromUtf8(de ? german : english); }

// Two columns aligned at the top. On the left, the row under the four-cell-wide weather tile is 1
// + 1 + 2 cells, so both rows span four cells; on the right, the lower rows are 2 + 2.
View liveWidgets(StoreShotView& v)
{
    // Larger tiles get a deeper, softer shadow so that they seem to float higher than the small
    // ones.
    const auto lifted = [](View t, bool big) { return big ? t.shadow(black(0.4), 16, 0, 8) : t.shadow(black(0.3), 12, 0, 6); };
    const View left = VStack({lifted(v.pictured(QStringLiteral("weather"), S::grand), true),
                              HStack({lifted(v.tile("starfield", S::small), false), lifted(v.tile("timer", S::small), false),
                                      lifted(v.tile("clock", S::wide), false)})
                                  .alignment(VAlign::Center)
                                  .spacing(16)})
                          .alignment(HAlign::Center)
                          .spacing(16);
    const View right = VStack({lifted(v.tile("system", S::wideTall), true),
                               HStack({lifted(v.tile("nowplaying", S::wide), false), lifted(v.tile("battery", S::wide), false)})
                                   .alignment(VAlign::Center)
                                   .spacing(16),
                               HStack({lifted(v.tile("worldclock", S::wide), false), lifted(v.tile("network", S::wide), false)})
                                   .alignment(VAlign::Center)
                                   .spacing(16)})
                           .alignment(HAlign::Center)
                           .spacing(16);
    return HStack({left, right}).alignment(VAlign::Top).spacing(20);
}

View modularGrid(StoreShotView& v, bool de)
{
    const double corner = v.corner();
    // The tag is plain text and not derived from size, so a changed size needs its tag changed
    // too. The last padding(6) lies outside the capsule and insets the tag from the tile's corner;
    // the shadow comes last so that it applies to the finished tile.
    const auto tagged = [&](const char* kind, WidgetSize size, const QString& tag) {
        return v.tile(QString::fromLatin1(kind), size)
            .overlay(RoundedRect(corner).strokeBorder(Fill::linear({white(0.38), white(0.08)}, Unit::TopLeading, Unit::BottomTrailing), 1))
            .overlay(Text(tag)
                         .font(Font::system(9, Weight::Black, Design::Rounded))
                         .foreground(white(0.95))
                         .lineLimit(1)
                         .fixedSize()
                         .padding({3.5, 7, 3.5, 7})
                         .background(Capsule().fill(black(0.65)))
                         .overlay(Capsule().strokeBorder(white(0.25), 0.5))
                         .padding(6),
                     Alignment::TopTrailing)
            .shadow(black(0.35), 14, 0, 6);
    };
    const QString one = QString::fromUtf8("1×1"), wide = pick(de, "2×1 Breit", "2×1 Wide");
    // By their tags, this column is 3 + 1 cells high and the next 2 + 1 + 1, so both reach four.
    // The three 1×1 tiles span one cell less than the tile above and are centred beneath it.
    const View c1 = VStack({tagged("weather", S::grand, QString::fromUtf8("4×3 Grand")),
                            HStack({tagged("clock", S::small, one), tagged("battery", S::small, one), tagged("crypto", S::small, one)})
                                .alignment(VAlign::Center)
                                .spacing(14)})
                        .alignment(HAlign::Center)
                        .spacing(14);
    const View c2 = VStack({tagged("calendar", S::large, pick(de, "2×2 Groß", "2×2 Large")), tagged("nowplaying", S::wide, wide),
                            tagged("network", S::wide, wide)})
                        .alignment(HAlign::Center)
                        .spacing(14);
    // Both rows are three cells wide, 1 + 2 above and 2 + 1 below, so their edges roughly meet. At
    // 2 + 1 cells high the column is shorter than its neighbours, and the top alignment below
    // keeps the upper edges level.
    const View c3 = VStack({HStack({tagged("reminders", S::tall, pick(de, "1×2 Hoch", "1×2 Tall")),
                                    tagged("stickynote", S::large, pick(de, "2×2 Notiz", "2×2 Note"))})
                                .alignment(VAlign::Top)
                                .spacing(14),
                            HStack({tagged("btdevices", S::wide, QString::fromUtf8("2×1 Bluetooth")), tagged("timer", S::small, one)})
                                .alignment(VAlign::Center)
                                .spacing(14)})
                        .alignment(HAlign::Center)
                        .spacing(14);
    return HStack({c1, c2, c3}).alignment(VAlign::Top).spacing(20);
}

View widgetStacks(StoreShotView& v, bool de)
{
    const double corner = v.corner();
    // The front card has an opaque fill, so cards behind it cannot show through the glass tile;
    // rear cards are slightly translucent with a fainter, thinner border.
    const auto card = [corner](View t, bool top) {
        return t.background(RoundedRect(corner).fill(top ? shade(0.10, 0.12, 0.18) : shade(0.08, 0.10, 0.16, 0.85)))
            .overlay(RoundedRect(corner).strokeBorder(
                top ? Fill::linear({white(0.8), white(0.3), white(0.12)}, Unit::TopLeading, Unit::BottomTrailing)
                    : Fill::linear({white(0.45), white(0.12)}, Unit::TopLeading, Unit::BottomTrailing),
                top ? 1.5 : 1));
    };
    // Describes one card of a pile: offset and degrees place it, and the last three members shape
    // its shadow. pile() reads offset and degrees only for rear cards, which is why front layers
    // pass {} and 0.
    struct Layer {
        const char* kind;
        WidgetSize size;
        QPointF offset;
        double degrees;
        QColor shadow;
        double radius, y;
    };
    // Rear cards are added first and the front card last, since later layers are painted over
    // earlier ones. count and index feed only the page dots and are independent of the cards
    // drawn: the wide pile shows two cards but four dots. Keep count equal to the number in the
    // pile's label.
    const auto pile = [&](const QList<Layer>& backs, const Layer& front, int count, int index) {
        Views layers;
        for (const Layer& l : backs)
            layers.push_back(card(v.pictured(QString::fromLatin1(l.kind), l.size), false)
                                 .offset(l.offset.x(), l.offset.y())
                                 .rotation(l.degrees)
                                 .shadow(l.shadow, l.radius, 0, l.y));
        // The dots are laid over the tile before card() wraps it, so the border is drawn above
        // both.
        layers.push_back(card(v.tile(QString::fromLatin1(front.kind), front.size).overlay(v.controls(front.size, count, index)), true)
                             .shadow(front.shadow, front.radius, 0, front.y));
        return ZStack(layers);
    };
    // Most parameters are doubles passed by position, so a swapped pair compiles unnoticed. ink is
    // the opacity of the white text and fill that of the black capsule.
    const auto pill = [](const char* symbol, double symbolSize, const QColor& tint, const QString& text, double textSize,
                         double ink, double padH, double padV, double fill, bool border) {
        View p = HStack({Symbol(QString::fromLatin1(symbol)).font(Font::system(symbolSize, Weight::Bold)).foreground(tint),
                         Text(text).font(Font::system(textSize, Weight::Semibold, Design::Rounded)).foreground(white(ink)).lineLimit(1).fixedSize()})
                     .alignment(VAlign::Center)
                     .spacing(6)
                     .padding({padV, padH, padV, padH})
                     .background(Capsule().fill(black(fill)));
        return border ? p.overlay(Capsule().strokeBorder(white(0.2), 0.5)) : p;
    };
    const QColor amber = shade(1.0, 0.78, 0.25), sky = shade(0.35, 0.78, 1.0), green = shade(0.45, 0.90, 0.55);
    // The rear cards mirror each other, 46 to either side and tilted by 6 degrees in opposite
    // directions, both raised by 16 so they fan out behind the calendar. Index 1 of 3 marks the
    // middle dot.
    const View large = pile({{"stickynote", S::large, {-46, -16}, -6, black(0.4), 16, 8},
                             {"weather", S::large, {46, -16}, 6, black(0.4), 16, 8}},
                            {"calendar", S::large, {}, 0, black(0.55), 24, 12}, 3, 1);
    // One rear card, shifted 12 right and 12 up without a tilt, is enough to suggest a pile; the
    // smaller one below does the same with 10.
    const View wide = pile({{"worldclock", S::wide, {12, -12}, 0, black(0.3), 10, 4}},
                           {"nowplaying", S::wide, {}, 0, black(0.5), 18, 9}, 4, 0);
    const View compact = pile({{"clock", S::small, {10, -10}, 0, black(0.3), 10, 4}},
                              {"battery", S::small, {}, 0, black(0.5), 16, 8}, 3, 2);
    // A single card in the rear style, outlined as the place where a widget would be dropped. The
    // canvas captures corner by value because it runs at paint time, when this function's locals
    // are gone.
    const View target =
        card(v.tile(QStringLiteral("reminders"), S::tall), false)
            .overlay(Canvas([corner](QPainter& p, const QRectF& r) {
                QPen pen(white(0.85), 2.2);
                // Qt measures dashes in pen widths, hence the division: 8 / 2.2 times a 2.2 pen
                // gives a dash of 8, and likewise a gap of 6, before line caps are added.
                pen.setDashPattern({8 / 2.2, 6 / 2.2});
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // Inset by 1.1, half the pen width, so the stroke's outer edge falls on the card's
                // edge instead of beyond it.
                p.drawRoundedRect(r.adjusted(1.1, 1.1, -1.1, -1.1), corner, corner);
            }))
            .shadow(black(0.35), 16, 0, 8);
    // The final offset moves the badge 20 right and 16 down from the corner where the ZStack below
    // aligns it, so it overhangs the card like something being dragged in.
    const View badge = HStack({Symbol(QStringLiteral("cursorarrow")).font(Font::system(15, Weight::Bold)),
                               Text(pick(de, "Einfach draufziehen", "Drop to stack")).font(Font::system(14, Weight::Bold, Design::Rounded)).lineLimit(1).fixedSize()})
                           .alignment(VAlign::Center)
                           .spacing(6)
                           .foreground(QColor(Qt::white))
                           .padding({8, 14, 8, 14})
                           .background(Capsule().fill(QColor(0x0a, 0x84, 0xff)))
                           .shadow(black(0.55), 12, 0, 5)
                           .offset(20, 16);
    const View drop = ZStack({target, badge}).alignment(Alignment::BottomTrailing);
    return HStack({VStack({large, pill("square.stack.3d.up.fill", 14, amber, pick(de, "Großer 2×2 Stapel (3 Widgets)", "Large 2×2 Stack (3 Widgets)"),
                                       14, 0.95, 16, 7, 0.5, true)})
                       .alignment(HAlign::Center)
                       .spacing(16),
                   VStack({VStack({wide, pill("square.stack.fill", 13, sky, pick(de, "Breiter 2×1 Stapel (4 Widgets)", "Wide 2×1 Stack (4 Widgets)"),
                                          14, 0.9, 14, 6, 0.45, false)})
                               .alignment(HAlign::Center)
                               .spacing(12),
                           VStack({compact, pill("square.stack.fill", 12, green,
                                                 pick(de, "Kompakter 1×1 Stapel (3 Widgets)", "Compact 1×1 Stack (3 Widgets)"), 13, 0.9, 14, 6,
                                                 0.45, false)})
                               .alignment(HAlign::Center)
                               .spacing(12)})
                       .alignment(HAlign::Center)
                       .spacing(34),
                   VStack({drop, Text(pick(de, "Intuitives Drag & Drop", "Intuitive Drag & Drop"))
                                     .font(Font::system(14, Weight::Semibold))
                                     .foreground(white(0.8))
                                     .lineLimit(1)
                                     .fixedSize()})
                       .alignment(HAlign::Center)
                       .spacing(16)})
        .alignment(VAlign::Center)
        .spacing(52);
}

// Returns the widget for in.shot, or null for an unknown name; names are matched exactly,
// including case. The view is created before the scene is known because the builders need it to
// make their tiles.
std::unique_ptr<QWidget> makeStoreShot(const PromoScenes::Inputs& in)
{
    const bool de = german(in.lang);
    auto view = std::make_unique<StoreShotView>(in);
    if (in.shot == QLatin1String("live")) {
        view->setScene({pick(de, "ECHTZEIT-ANIMATIONEN", "REAL-TIME DYNAMICS"), pick(de, "Lebendig statt statisch.", "Live, not static."),
                        pick(de, "Wetter mit animiertem Regen und Sonnenbogen, fließende System-Wellen und Musiksteuerung — kristallklar auf deinem Schreibtisch.",
                             "Weather that actually rains, moving system waves, and live media controls — crystal clear on your desktop."),
                        {pick(de, "Kristallklares Liquid-Glass", "Crystal Clear Liquid-Glass"), pick(de, "Live-Wetter mit Niederschlag", "Live Weather with Rain"),
                         pick(de, "Audio-Waveform & Steuerung", "Audio Waveform & Controls"), pick(de, "CPU & GPU in Bewegung", "Live CPU & GPU Waves")}},
                       liveWidgets(*view), {1.26, 600});
    } else if (in.shot == QLatin1String("grid")) {
        view->setScene({pick(de, "MODULARES RASTER", "MODULAR SNAP-GRID"), pick(de, "Von 1×1 bis 4×3. Perfekt ausgerichtet.", "From 1×1 to 4×3. Perfectly aligned."),
                        pick(de, "Neun Größen für jedes Setup — in kristallklarem Glas mit magnetischem Einrasten.",
                             "Nine sizes for every desk, in crystal-clear glass with a magnetic snap grid."),
                        {pick(de, "Kristallklar & Randlos", "Crystal Clear & Borderless"), pick(de, "1×1 Klein", "1×1 Small"), pick(de, "2×1 Breit", "2×1 Wide"),
                         pick(de, "1×2 Hoch", "1×2 Tall"), pick(de, "2×2 Groß", "2×2 Large"), QString::fromUtf8("3×2 Big"), QString::fromUtf8("4×3 Grand")}},
                       modularGrid(*view, de), {1.3, 600});
    } else if (in.shot == QLatin1String("stacks")) {
        // The fanned and overhanging cards get a smaller scale and a slot of 550, which leaves 366
        // of the canvas height for the captions.
        view->setScene({pick(de, "WIDGET-STAPEL", "WIDGET STACKS"), pick(de, "Mehrere Widgets. Ein Platz.", "Multiple widgets. One slot."),
                        pick(de, "Staple Widgets per Drag & Drop übereinander — in kristallklaren Glas-Ebenen, die deinen Schreibtisch durchscheinen lassen.",
                             "Stack widgets via Drag & Drop — in crystal-clear glass layers that let your wallpaper shine through."),
                        {pick(de, "Kristallklare Glas-Ebenen", "Crystal Clear Glass Layers"), pick(de, "Einfaches Drag & Drop", "Simple Drag & Drop"),
                         pick(de, "Bis zu 10 Widgets pro Stapel", "Up to 10 Widgets per Stack"),
                         pick(de, "Flüssiges Blättern per Pfeil & Gesten", "Flick with Arrows or Gestures")}},
                       widgetStacks(*view, de), {1.24, 550});
    } else if (in.shot == QLatin1String("themes")) {
        // Captions and showcase of this scene come from ThemesShot; passing the view along lets
        // its tiles be made with the same environment and holder.
        const ThemesShot::Copy c = ThemesShot::copy(de);
        view->setScene({c.kicker, c.head, c.body, c.chips}, ThemesShot::showcase(in, de, *view), {1.34, 620});
    } else {
        return nullptr;
    }
    // Moves into a pointer to the base class; QWidget's virtual destructor makes the later
    // deletion run StoreShotView's own cleanup.
    return view;
}

} // namespace

// An exact match: "de_DE" or "DE" counts as not German and yields the English texts.
bool german(const QString& lang) { return lang == QLatin1String("de"); }

// Passes the function itself and not a finished widget, so a view with its own hosts is made per
// call.
void install() { PromoScenes::install(PromoScenes::Scene::store, makeStoreShot); }

} // namespace qv::StoreShots
