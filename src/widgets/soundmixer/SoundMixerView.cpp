/*
 * Draws the mixer tile and keeps its real controls in step with the drawing. relayout() takes the
 * current applications, status and theme into a MixerLayout, lays out its view tree, then has
 * placeControls() set child widgets on the frames it finds by part id. A drag or click goes
 * through setLevel(), which changes either the tile's own examples or the shared mixer. Resizing,
 * a new environment and the mixer's change callback all lead back to relayout(), so the controls
 * are rebuilt from state and not patched one by one.
 */
#include "widgets/soundmixer/SoundMixerView.h"
#include "kit/Symbol3D.h"

#include "kit/Font.h"
#include "kit/IsolatedText.h"
#include "kit/View.h"
#include "parts/LevelSlider.h"
#include "parts/RingGauge.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LauncherExamples.h"
#include "widgets/common/TileMotion.h"
#include "widgets/soundmixer/SoundMixerWidget.h"

#include <QIcon>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// These ids tie the view tree to placeControls(): a part whose id doesn't match has no frame
// there, and so gets no control.
const QString kRing = QStringLiteral("ring");
const QString kFooter = QStringLiteral("footer");
const QString kSliderOf = QStringLiteral("slider.");

// One pass's copy of all that the drawing needs, filled by relayout(). The icon function must be
// set before body() runs, as appIcon() calls it without a test and an empty std::function throws.
struct MixerLayout {
    WidgetSize size = WidgetSize::large;
    Theme theme;
    QList<MixerApp> apps;
    AppVolumeMixer::Status status;
    bool demo = true;
    bool canAdjust = true;
    std::function<QImage(const MixerApp&)> icon;
    kit::Motion* motion = nullptr;

    QColor accent() const { return theme.accent.toQColor(); }
    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }

    View appIcon(const MixerApp& app, double side) const
    {
        // A null image falls back to a speaker symbol at 0.55 of the side, 12.1 for a row's 22. An
        // application that isn't playing is dimmed but keeps its place.
        const QImage image = icon(app);
        View face = image.isNull() ? View(Symbol3D(QStringLiteral("speaker.wave.2.fill"), side * 0.55).foreground(accent()))
                                   : View(Image(image).resizable());
        return face.frame(side, side).opacity(app.isPlaying ? 1 : 0.55);
    }

    View readOnlyBar(float level) const
    {
        // std::clamp lets a NaN through, so non-finite levels become 0 first; otherwise the NaN
        // would reach the width of the fill. A level of 1.5 draws as a full bar.
        const double f = std::isfinite(level) ? std::clamp(double(level), 0.0, 1.0) : 0.0;
        const QColor track = TileTheme::withOpacity(secondary(), 0.22), fill = accent();
        return Canvas([f, track, fill](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(Qt::NoPen);
                   const QRectF bar(r.left(), r.center().y() - 2, r.width(), 4);
                   p.setBrush(track);
                   p.drawRoundedRect(bar, 2, 2);
                   if (f > 0) {
                       p.setBrush(fill);
                       p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * f, bar.height()), 2, 2);
                   }
                   p.restore();
               })
            .frame({.height = LevelSlider::controlHeight, .maxWidth = kInfinity});
    }

    View row(const MixerApp& app) const
    {
        // The spacer only reserves room: placeControls() lays a LevelSlider over the frame found
        // under this id. The read-only bar has the same height, so rows don't shift when adjusting
        // becomes possible or stops, and it has no slider id, which is what makes placeControls()
        // drop the slider.
        View control = canAdjust ? Spacer(0).frame({.height = LevelSlider::controlHeight, .maxWidth = kInfinity}).id(kSliderOf + app.id)
                                 : readOnlyBar(app.level);
        // The level text keeps its full width, so a long name is the one to give way, cut in the
        // middle.
        return HStack({appIcon(app, 22),
                       VStack({HStack({Text(kit::isolatedName(app.name))
                                           .font(Font::system(10.5, Weight::Semibold))
                                           .foreground(primary())
                                           .lineLimit(1)
                                           .truncationMode(Truncation::Middle)
                                           .id(QStringLiteral("name.") + app.id),
                                       Spacer(2),
                                       Text(SoundMixerWidget::levelText(app.level))
                                           .font(Font::system(9, Weight::Bold).monospacedDigit())
                                           .foreground(secondary())
                                           .lineLimit(1)
                                           .fixedSize(Axes::Horizontal)
                                           .id(QStringLiteral("level.") + app.id)})
                                   .spacing(4),
                               control})
                           .alignment(HAlign::Leading)
                           .spacing(0)})
            .spacing(8)
            .id(QStringLiteral("row.") + app.id);
    }

    View empty() const
    {
        return VStack({Symbol3D(QStringLiteral("speaker.slash"), 18).foreground(secondary()),
                       Text(L(QStringLiteral("mixer.silent"), QStringLiteral("Nothing is playing")))
                           .font(Font::system(10.5, Weight::Medium))
                           .foreground(secondary())
                           .lineLimit(2)
                           .multilineTextAlignment(TextAlign::Center)
                           .id(QStringLiteral("empty"))})
            .spacing(4)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    std::optional<View> footer() const
    {
        // Examples need no permission and can't fail, so they have no footer.
        if (demo)
            return std::nullopt;
        const std::optional<SoundMixerWidget::Footer> f = SoundMixerWidget::footer(status);
        if (!f)
            return std::nullopt;
        // A plain notice shares its id with the button below; placeControls() tells them apart by
        // the button flag, not by the id.
        if (!f->button)
            return Text(f->text).font(Font::system(9.5)).foreground(secondary()).lineLimit(f->lines).id(kFooter);
        // This is only the look of the button. The clicks are taken by m_footer, placed over this
        // frame when the footer is enabled.
        return HStack({Symbol(f->symbol).font(Font::system(9.5, Weight::Semibold)).foreground(accent()),
                       Text(f->text)
                           .font(Font::system(9.5, Weight::Semibold))
                           .foreground(accent())
                           .lineLimit(size == WidgetSize::small ? 2 : 1)
                           .multilineTextAlignment(size == WidgetSize::small ? TextAlign::Center : TextAlign::Leading)})
            .spacing(4)
            .opacity(f->enabled ? 1 : 0.5)
            .id(kFooter);
    }

    View rows(int limit, bool header) const
    {
        Views stack;
        if (header)
            stack.push_back(HStack({Symbol3D(QStringLiteral("slider.horizontal.3"), 10).foreground(accent()),
                                    Text(L(QStringLiteral("widget.soundmixer.name"), QStringLiteral("Sound Mixer")))
                                        .font(Font::system(11, Weight::Bold))
                                        .foreground(primary())
                                        .lineLimit(1)
                                        .id(QStringLiteral("header")),
                                    Spacer(0)})
                                .spacing(6));
        if (apps.isEmpty()) {
            stack.push_back(empty());
        } else {
            // Applications past the limit are left out without a sign: with six on a large tile,
            // the first four get rows, with three stretching gaps between them.
            for (int i = 0; i < std::min<int>(limit, int(apps.size())); ++i) {
                // A roomy tile spreads its rows over its height, not under its top alone.
                if (i > 0)
                    stack.push_back(Spacer(0).frame({.maxHeight = 22}));
                stack.push_back(row(apps[i]));
            }
            // Takes the height left over, which holds the rows at the top and the footer at the
            // bottom.
            stack.push_back(Spacer(0));
        }
        if (const auto f = footer())
            stack.push_back(*f);
        return VStack(stack).alignment(HAlign::Leading).spacing(6).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    // With no room for both, a needed permission takes the whole tile, ahead of any application.
    // The other statuses show no footer here; read-only just dims the ring. Only a level of
    // exactly 0 reads "Muted": 0.004 reads "0%".
    View small() const
    {
        if (status.kind == AppVolumeMixer::Status::Kind::needsPermission && !demo)
            return footer().value_or(View()).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        if (apps.isEmpty())
            return empty();
        const MixerApp& app = apps.constFirst();
        const QColor tint = accent(), track = TileTheme::withOpacity(secondary(), 0.2);
        // The ring glides to a new level (a mute, a change in the mixer).
        return VStack({ZStack({RingGauge::drawn(motion, QStringLiteral("ringGlide"), app.level, 5, tint, track),
                               appIcon(app, 24)})
                           .frame(44, 44)
                           .opacity(canAdjust ? 1 : 0.6)
                           .id(kRing),
                       Text(kit::isolatedName(app.name))
                           .font(Font::system(9, Weight::Semibold))
                           .foreground(primary())
                           .lineLimit(1)
                           .truncationMode(Truncation::Middle)
                           .minimumScaleFactor(0.65)
                           .id(QStringLiteral("name")),
                       Text(app.level == 0 ? L(QStringLiteral("audio.muted"), QStringLiteral("Muted")) : SoundMixerWidget::levelText(app.level))
                           .font(Font::system(9, Weight::Bold).monospacedDigit())
                           .foreground(secondary())
                           .lineLimit(1)
                           .id(QStringLiteral("level"))})
            .spacing(3)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View body() const
    {
        // The default case serves large and wideTall, the two remaining sizes that metadata()
        // allows.
        switch (size) {
        case WidgetSize::small:
            return small();
        case WidgetSize::wide:
            return rows(2, false);
        default:
            return rows(4, true);
        }
    }
};

} // namespace

// Both button areas must exist before relayout(), because placeControls() uses them without a null
// test. The ring starts with no action, as its action depends on which application is first and is
// set there on each pass.
SoundMixerView::SoundMixerView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_examples(SoundMixerWidget::demoApps())
{
    m_ring = new DrawnButtonArea(this, kRing, {});
    m_ring->hide();
    m_footer = new DrawnButtonArea(this, kFooter, [this] { permissionAction(); });
    m_footer->hide();
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

SoundMixerView::~SoundMixerView() = default;

// A missing mixer counts as a demo, which is what lets the other methods use mixer() without a
// null test once demo() is false. Keep that term if the condition changes.
bool SoundMixerView::demo() const { return m_env.snapshotMode || !m_env.fetchesLiveData || !mixer(); }

QList<MixerApp> SoundMixerView::apps() const
{
    // Comes before the demo test, since a snapshot is both. The seeds are laid over fresh example
    // levels, not over m_examples, so a picture doesn't depend on earlier drags in the tile.
    if (seedsRead())
        return SoundMixerWidget::seeded(SoundMixerWidget::demoApps(), instance());
    if (demo())
        return m_examples;
    return mixer()->apps();
}

AppVolumeMixer::Status SoundMixerView::status() const { return demo() ? AppVolumeMixer::Status::ready() : mixer()->status(); }

bool SoundMixerView::canAdjust() const { return SoundMixerWidget::canAdjust(demo(), status()); }

void SoundMixerView::setLevel(double level, const MixerApp& app)
{
    // Only the copy in m_examples changes, and nothing else reports that change, so the tile
    // redraws itself here.
    if (demo()) {
        for (MixerApp& e : m_examples)
            if (e.id == app.id) {
                e.level = float(level);
                relayout();
                break;
            }
        return;
    }
    // No redraw here: on a live tile it comes from the callback given to m_live in follow().
    mixer()->setLevel(float(level), app.id);
}

void SoundMixerView::toggleMute(const MixerApp& app)
{
    // Muting at 0.45 stores 0.45 and sets 0; the next click takes it back out and sets 0.45. An
    // application already at 0 when first clicked has nothing stored and goes to 1.0. Each mute
    // overwrites the stored level, so one left behind after the slider was raised does no harm.
    std::optional<float> remembered;
    if (app.level > 0) {
        m_levelsBeforeMute.insert(app.id, app.level);
    } else if (m_levelsBeforeMute.contains(app.id)) {
        remembered = m_levelsBeforeMute.take(app.id);
    }
    setLevel(SoundMixerWidget::toggledLevel(app.level, remembered), app);
}

void SoundMixerView::permissionAction()
{
    // No consent is asked on this system, so there is no settings page to open.
}

void SoundMixerView::setEnvironment(const ViewEnvironment& environment)
{
    // The environment is stored first, since demo(), mixer() and the theme are all read from m_env
    // by the calls below.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

// Takes or gives up the use of the mixer to fit the present state. It must run again whenever the
// visibility or the environment changes, as the condition is worked out only at the call.
void SoundMixerView::follow()
{
    m_live.follow(this, mixer(), !demo() && isVisible(), [this] {
        // Examples don't depend on the mixer, so its changes needn't redraw them.
        if (!demo())
            relayout();
    });
}

void SoundMixerView::showEvent(QShowEvent* event)
{
    // Qt has already marked the widget visible when this event arrives, so follow() sees the new
    // state.
    LaidOutTileView::showEvent(event);
    follow();
}

void SoundMixerView::hideEvent(QHideEvent* event)
{
    // After hide(), isVisible() is already false here, so follow() passes false for a tile that is
    // no longer shown.
    LaidOutTileView::hideEvent(event);
    follow();
}

void SoundMixerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

QImage SoundMixerView::iconOf(const MixerApp& app) const
{
    // Example ids are the launcher examples' paths, not names in an icon theme, so they have a
    // lookup of their own.
    if (demo() || seedsRead()) {
        return LauncherExamples::icon(app.id, 24);
    }
    if (app.iconName.isEmpty())
        return {};
    const auto cached = m_icons.constFind(app.iconName);
    if (cached != m_icons.constEnd())
        return *cached;
    // Names come from other programs: only looked up in the icon theme.
    QImage image;
    const QIcon icon = QIcon::fromTheme(app.iconName);
    if (!icon.isNull())
        image = icon.pixmap(QSize(48, 48)).toImage();
    // A failed lookup is stored too, as a null image, so a name the theme lacks is searched for
    // once and not on every relayout. Entries stay for the life of the view.
    m_icons.insert(app.iconName, image);
    return image;
}

void SoundMixerView::relayout()
{
    MixerLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    // This one list serves both the drawing and placeControls(), so the frames and the controls
    // speak of the same applications.
    l.apps = apps();
    l.status = status();
    l.demo = demo();
    l.motion = &m_motion;
    l.canAdjust = canAdjust();
    // Capturing this is enough: the icons are fetched while body() builds the tree, within this
    // call.
    l.icon = [this](const MixerApp& app) { return iconOf(app); };
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    // Must come before placeControls(), which reads the frames of this run.
    m_layout.run(l.body().padding(2).frame(w, h), size());
    placeControls(l.apps);
    update();
}

// Matches the child widgets to the layout just run: makes or updates a slider for each row that
// reserved room for one, removes the rest, then sets up the ring and the footer.
void SoundMixerView::placeControls(const QList<MixerApp>& shown)
{
    const QColor accent = TileTheme::resolve(m_env).accent.toQColor();
    const QColor track = TileTheme::withOpacity(TileTheme::resolve(m_env).textSecondary.toQColor(), 0.22);
    QSet<QString> placed;
    for (const MixerApp& app : shown) {
        const std::optional<QRectF> frame = m_layout.frame(kSliderOf + app.id);
        // There is no frame for an application past the row limit, for a read-only bar or on the
        // small size; its slider, if it had one, is removed below.
        if (!frame)
            continue;
        // Looking up a new id inserts a null pointer, and the reference lets the block below fill
        // that entry in place. Existing sliders are reused, so one being dragged survives the
        // redraws its own drag causes.
        LevelSlider*& s = m_sliders[app.id];
        if (!s) {
            s = new LevelSlider(this);
            s->setBarHeight(5);
            // Set once: a change redraws the tile while this handler runs.
            s->setOnChange([this, id = app.id](double level) {
                // Only the id is captured, so the handler always works with the current entry. If
                // the application has gone from the list meanwhile, the change is dropped.
                for (const MixerApp& a : apps())
                    if (a.id == id) {
                        setLevel(level, a);
                        return;
                    }
            });
        }
        s->setLabel(L(QStringLiteral("audio.appLevel"), QStringLiteral("Volume for %@"), app.name));
        s->setColors(accent, track);
        s->setValue(app.level);
        s->place(*frame);
        placed.insert(app.id);
    }
    for (auto it = m_sliders.begin(); it != m_sliders.end();) {
        if (placed.contains(it.key())) {
            ++it;
            continue;
        }
        // Later: the slider may be the one whose drag is being handled.
        it.value()->hide();
        it.value()->deleteLater();
        // erase() returns the next entry, so the loop must not advance the iterator itself here.
        it = m_sliders.erase(it);
    }

    const std::optional<QRectF> ring = m_layout.frame(kRing);
    // The ring acts on the first application, the same one small() draws. The other sizes have no
    // part with this id and take the other branch.
    if (ring && canAdjust() && !shown.isEmpty()) {
        const MixerApp first = shown.constFirst();
        // A click redraws the tile while the action runs: it looks the
        // application up again rather than keeping it.
        m_ring->setAction([this, id = first.id] {
            for (const MixerApp& a : apps())
                if (a.id == id) {
                    toggleMute(a);
                    return;
                }
        });
        // Names what a click will do, not the present state, with the same test for 0 that the
        // drawn "Muted" uses.
        m_ring->setAccessibleName(first.level == 0 ? L(QStringLiteral("controls.unmute"), QStringLiteral("Unmute"))
                                                   : L(QStringLiteral("controls.mute"), QStringLiteral("Mute")));
        m_ring->setAccessibleDescription(first.name);
        m_ring->place(*ring);
    } else {
        m_ring->place(QRectF());
    }
    const std::optional<SoundMixerWidget::Footer> f = demo() ? std::nullopt : SoundMixerWidget::footer(status());
    // The click area is there only for an enabled button: the "Waiting for your answer…" footer is
    // drawn as a button but gets an empty rectangle.
    m_footer->place(f && f->button && f->enabled ? m_layout.frame(kFooter).value_or(QRectF()) : QRectF());
    if (f)
        m_footer->setAccessibleName(f->text);
}

} // namespace qv
