/*
 * Draws a 1600 × 1000 promotional picture: copy above a laptop whose screen shows the program's
 * lock-screen surface. install() registers a factory for the scene, and each view it makes builds
 * its own surface off screen from the widget list that arranged() keeps for the whole process.
 * That list comes from arrange(), which drops widgets the lock-screen policy hides and writes a
 * position into the settings of the others. Painting then lays out the copy and the laptop and
 * draws the surface scaled into the screen.
 */
#include "tools/promo/LockShot.h"

#include "desktop/LockScreenSurface.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetWallpaper.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "look/Theme.h"
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetShowcase.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "tools/PromoScenes.h"
#include "tools/promo/PromoBoard.h"
#include "tools/promo/PromoTiles.h"
#include "tools/promo/StoreShots.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QUuid>
#include <memory>

namespace qv::LockShot {

using namespace kit;

namespace {

// The surface is laid out at this size and drawn at kScreen, a factor of about 0.688 both ways
// (1040 / 1512 and 675 / 982). Changing the proportions of one alone would distort the picture.
const QSizeF kDesign(1512, 982);
const QSizeF kScreen(1040, 675);
int gArranged = 0;

QColor lockWhite(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor lockBlack(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }
QColor lockGrey(double v) { return QColor::fromRgbF(float(v), float(v), float(v)); }

// Describes a single screen of the design size at the origin. Placement in arrange() and the
// surface itself both use it, so they work from the same screen and the same size rules.
LockScreenContext context()
{
    return LockScreenContext::fromPreferences({QRectF(QPointF(), kDesign)}, &LockScreenContext::registryAllowedSizes);
}

QString pick(bool de, const char* german, const char* english) { return QString::fromUtf8(de ? german : english); }

// The padding is applied before the background and the border, so the capsule encloses the padded
// label and not just its text.
View chip(const QString& label)
{
    return Text(label)
        .font(Font::system(13, Weight::Semibold))
        .foreground(lockWhite(0.88))
        .lineLimit(1)
        .fixedSize()
        .padding({7, 14, 7, 14})
        .background(Capsule().fill(lockWhite(0.12)))
        .overlay(Capsule().strokeBorder(lockWhite(0.22), 1));
}

// The store shot: the copy column over a drawn laptop whose screen is the
// program's own lock-screen surface, a still frame.
class LockShotView : public QWidget {
public:
    explicit LockShotView(const PromoScenes::Inputs& in)
        : m_german(StoreShots::german(in.lang))
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        // The same 1600 × 1000 appears in the canvas frame and the layout run of paintEvent(); the
        // three must agree for the picture to fill the widget.
        resize(1600, 1000);
        ViewEnvironment env;
        env.snapshotMode = true;
        env.showsDemoContent = true;
        env.colorScheme = ColorScheme::dark;
        env.chrome = Theme::appChromeDark();
        env.glassClearOverride = true;
        // The time comes from the snapshot clock, not from the moment of drawing, so that pictures
        // can be repeated.
        env.pinnedTime = SnapshotClock::pinned();
        env.themeStore = in.theme;
        env.tickerReference = in.clock;
        env.gridStore = in.grid;
        env.services = ApplicationTileServices::forPreviews();
        LockScreenSurface::Config config;
        config.showsSystemUI = true;
        config.showsSystemRegions = false;
        config.showsBackdrop = true;
        config.dim = 0.16;
        config.usesAppWallpaper = true;
        // Must equal the size arranged() places the widgets for, since their stored positions were
        // worked out on that screen.
        config.design = kDesign;
        config.wallpaperPixelCap = 3200;
        config.fps = 0;
        // The first view built in the process triggers the arrangement here; later views reuse the
        // list with the same ids.
        m_surface = std::make_unique<LockScreenSurface>(arranged(), config, env, context());
        m_surface->setAttribute(Qt::WA_DontShowOnScreen);
        // At its design size, drawn scaled into the laptop's screen.
        m_surface->resize(kDesign.toSize());
    }

protected:
    // The whole view tree is rebuilt on each paint. Only the language flag and the surface carry
    // over from the constructor.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const bool de = m_german;
        Views chips;
        for (const QString& c : {pick(de, "Frei platzierbar", "Place Them Anywhere"), pick(de, "Privates bleibt verborgen", "Personal Widgets Stay Hidden"),
                                 pick(de, "Standbild spart Strom", "Still Frame Saves Power"),
                                 pick(de, "Nicht bedienbar im Sperrzustand", "Inert While Locked")})
            chips.push_back(chip(c));
        // The headline stays on one line at its natural size, while the paragraph below has no
        // line limit and may wrap, centred.
        const View copy =
            VStack({Text(pick(de, "SPERRBILDSCHIRM", "LOCK SCREEN")).font(Font::system(13, Weight::Bold).tracking(2.2)).foreground(lockWhite(0.6)).lineLimit(1).fixedSize(),
                    Text(pick(de, "Auch im Ruhezustand ablesbar.", "Readable while your computer is locked."))
                        .font(Font::system(54, Weight::Bold, Design::Rounded))
                        .foreground(QColor(Qt::white))
                        .lineLimit(1)
                        .fixedSize()
                        .shadow(lockBlack(0.45), 18, 0, 4),
                    Text(pick(de,
                              "Uhrzeit, Wetter, Akku und Systemwerte bleiben auf dem gesperrten Bildschirm sichtbar. Alles Persönliche bleibt "
                              "verborgen, bis du es freigibst.",
                              "Time, weather, battery and system readings stay visible on the locked screen. Anything personal stays hidden "
                              "until you allow it."))
                        .font(Font::system(20, Weight::Medium))
                        .foreground(lockWhite(0.76))
                        .multilineTextAlignment(TextAlign::Center)
                        .shadow(lockBlack(0.4), 12, 0, 3),
                    HStack(chips).alignment(VAlign::Center).spacing(8).padding(Edge::Top, 4)})
                .alignment(HAlign::Center)
                .spacing(10);
        const View column = VStack({copy.padding(Edge::Top, 30), Spacer(10), laptop(), Spacer(14)}).alignment(HAlign::Center).spacing(0);
        // Layers run from back to front: the wallpaper, a shade from 38 % black at the top to
        // clear at the centre that sets off the white copy, a faint darkening towards the edges,
        // then the column.
        const View canvas = ZStack({Canvas([](QPainter& p, const QRectF& r) {
                                        p.save();
                                        // The wallpaper painter gets only a size, so the origin is
                                        // moved to the layer's corner first and restored
                                        // afterwards for the layers that follow.
                                        p.translate(r.topLeft());
                                        WidgetWallpaper::paint(p, r.size());
                                        p.restore();
                                    }),
                                    Color(Fill::linear({lockBlack(0.38), lockBlack(0)}, Unit::Top, Unit::Center)),
                                    Color(Fill::radial({{0, lockBlack(0)}, {1, lockBlack(0.1)}}, QPointF(0.5, 0.62), 280, 1200)), column})
                                .alignment(Alignment::Top)
                                .frame(1600, 1000)
                                .clipped();
        // run() works out the positions that paint() draws, so it has to come first.
        Layout layout;
        layout.run(canvas, QSizeF(1600, 1000));
        layout.paint(painter);
    }

private:
    // The laptop of the promotional board at this screen's size.
    View laptop() const
    {
        // The lambda holds a QPointer and not an owning pointer: m_surface keeps ownership, and
        // the pointer turns null if the surface is destroyed before the lambda runs.
        const View screen = Canvas([view = QPointer<QWidget>(m_surface.get())](QPainter& p, const QRectF& r) { drawOffscreen(p, view, r); })
                                .frame(kScreen.width(), kScreen.height())
                                .clipShape(Shape::roundedRect(8));
        // The top corners stay square because the notch hangs from the screen's upper edge. The
        // lower ones are curves of 9 points with the rectangle's corner as control point.
        const View notch = Canvas([](QPainter& p, const QRectF& r) {
                               QPainterPath path;
                               path.moveTo(r.topLeft());
                               path.lineTo(r.topRight());
                               path.lineTo(r.right(), r.bottom() - 9);
                               path.quadTo(r.bottomRight(), QPointF(r.right() - 9, r.bottom()));
                               path.lineTo(r.left() + 9, r.bottom());
                               path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - 9));
                               path.closeSubpath();
                               p.fillPath(path, QColor(Qt::black));
                           }).frame(134, 22);
        // The notch is laid over the screen before the padding, so it touches the screen's edge
        // and not the bezel's. The padding of 10 makes the lid 1060 × 695, and the outer radius of
        // 18 less 10 gives the screen's radius of 8, which keeps the corners concentric.
        const View assembly = screen.overlay(notch, Alignment::Top)
                                  .padding(10)
                                  .background(RoundedRect(18).fill(lockGrey(0.04)))
                                  .overlay(RoundedRect(18).strokeBorder(lockWhite(0.22), 1.2));
        // At 1134 wide the base sticks out 37 points on either side of the 1060-wide lid.
        const View base = ZStack({Canvas([](QPainter& p, const QRectF& r) {
                                      QLinearGradient g(r.topLeft(), r.bottomLeft());
                                      g.setColorAt(0, lockGrey(0.82));
                                      g.setColorAt(1, lockGrey(0.5));
                                      // basePath() receives only a size, so its path is moved to
                                      // where the layout put this rectangle.
                                      p.fillPath(PromoBoard::basePath(r.size()).translated(r.topLeft()), g);
                                  }),
                                  Capsule().fill(lockGrey(0.34)).frame(150, 5)})
                              .alignment(Alignment::Top)
                              .frame(1134, 18);
        return VStack({assembly, base}).alignment(HAlign::Center).spacing(0).shadow(lockBlack(0.55), 40, 0, 24);
    }

    bool m_german = false;
    // Owned here and drawn only through laptop(), at its own design size.
    std::unique_ptr<LockScreenSurface> m_surface;
};

} // namespace

// Returns the visible widgets in their input order, each with its position in its settings. The
// result can be shorter than the input, because both the policy and the placement may leave
// widgets out.
QList<WidgetInstance> arrange(const QList<WidgetInstance>& instances, const QSizeF& screen)
{
    QList<WidgetInstance> shown;
    for (const WidgetInstance& instance : instances)
        if (LockScreenPolicy::shows(instance))
            shown.append(instance);
    // Hidden widgets are filtered out beforehand so that they take up no room. Centres are looked
    // up by id, so ids must be unique within the list.
    const QHash<QUuid, QPointF> centres = LockScreenLayout::autoArrange(shown, screen, context());
    QList<WidgetInstance> placed;
    // Taken by value, since the settings are changed on the copy while `shown` stays as it was.
    for (WidgetInstance instance : std::as_const(shown)) {
        const auto at = centres.constFind(instance.id);
        if (at == centres.constEnd())
            continue;
        // Written in the C locale whatever the process's locale, so the surface reads them back.
        instance.setSetting(LockScreenLayout::xKey, QString::number(at->x(), 'f', 4));
        instance.setSetting(LockScreenLayout::yKey, QString::number(at->y(), 'f', 4));
        placed.append(instance);
    }
    return placed;
}

const QList<WidgetInstance>& arranged()
{
    // The initialiser runs on the first call only. The ids are random, so they differ between
    // processes but stay the same within one, and the returned reference is valid until the
    // process ends.
    static const QList<WidgetInstance> list = [] {
        ++gArranged;
        QList<WidgetInstance> seven;
        const auto add = [&seven](const char* kind, WidgetSize size) {
            const QString name = QString::fromLatin1(kind);
            seven.append(WidgetInstance(QUuid::createUuid(), name, size, 0, 0, -1, -1, std::nullopt, std::nullopt,
                                        WidgetShowcase::pictureSettings(name)));
        };
        // This order is the one passed on to the automatic placement and, for the widgets that get
        // a place, the order of the result.
        add("weather", WidgetSize::large);
        add("worldclock", WidgetSize::wideTall);
        add("system", WidgetSize::wideTall);
        add("battery", WidgetSize::wide);
        add("network", WidgetSize::wide);
        add("clock", WidgetSize::small);
        add("timer", WidgetSize::small);
        return arrange(seven, kDesign);
    }();
    return list;
}

// 0 until arranged() is first called and 1 from then on, however many views are built.
int timesArranged() { return gArranged; }

// Only stores the factory; the view, its surface and the arranged list come into being when the
// factory is called.
void install()
{
    PromoScenes::install(PromoScenes::Scene::lockshot,
                         [](const PromoScenes::Inputs& in) -> std::unique_ptr<QWidget> { return std::make_unique<LockShotView>(in); });
}

} // namespace qv::LockShot
