/*
 * Paints one photos tile: the slideshow's current picture with drift, crossfade, caption and
 * position chip, or else a film, demo, loading or message view. content() chooses among them from
 * the environment and the slideshow's folder state. The slideshow pulls its inputs() through a
 * callback and reports back to slideshowChanged(), which keeps the old layer for a fade and clears
 * it so that paintStage() prepares the new one. Drift and fade have separate clocks;
 * updateMotion() pauses the drift when nothing may move. Messages and the loading view are child
 * widgets, kept by placeStateView() over a painted background.
 */
#include "widgets/photos/PhotosView.h"

#include "kit/IsolatedText.h"

#include "kit/Drawing.h"
#include "kit/Font.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/photos/DemoPictures.h"
#include "widgets/photos/PhotosOptions.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The threshold is warnings, so the debug line of logShown() stays off until logging rules turn it
// on.
Q_LOGGING_CATEGORY(lcPhotos, "quorvane.widgets.photos", QtWarningMsg)

bool oneRow(WidgetSize s) { return s == WidgetSize::small || s == WidgetSize::wide || s == WidgetSize::banner; }

// Keeps the milliseconds as a fraction: 1500 ms gives 1.5. An invalid date gives 0.
double seconds(const QDateTime& date) { return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0; }

// Lines of `text` laid out `width` font pixels wide, at most `lines`; the
// last one cut (in the middle or at its end) when the text needs more.
QStringList captionLines(const QString& text, const QFont& font, double width, int lines, bool middle, bool* cut)
{
    const QFontMetricsF metrics(font);
    *cut = false;
    // A limit of 0 or less is treated as one line, so the text is never dropped altogether.
    if (lines <= 1) {
        *cut = metrics.horizontalAdvance(text) > width;
        return {*cut ? metrics.elidedText(text, middle ? Qt::ElideMiddle : Qt::ElideRight, width) : text};
    }
    QTextLayout layout(text, font);
    QTextOption option;
    // File names often have no spaces; breaking anywhere as a last resort keeps such a name within
    // the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList out;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text and not just what the layout would
        // fit there, so the ellipsis stands for everything left over. With lines = 2 and text
        // enough for three, the second line is cut from the rest of the text.
        if (out.size() + 1 == lines) {
            const QString rest = text.mid(line.textStart());
            *cut = metrics.horizontalAdvance(rest) > width;
            out << (*cut ? metrics.elidedText(rest, middle ? Qt::ElideMiddle : Qt::ElideRight, width) : rest);
            break;
        }
        // The layout counts the space at a break as part of the line; trimming removes it.
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

} // namespace

// Takes the present folder, caption and film keys, so that the first setEnvironment() reacts only
// to real changes. The folder is not loaded yet; the first showEvent() does that.
PhotosView::PhotosView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setObjectName(QStringLiteral("photosTile"));
    // Inputs and time are passed as functions, so the slideshow reads the environment and ticker
    // of the moment, even after setEnvironment() replaced them.
    m_show = new PhotoSlideshow(
        PhotoSlideshow::standardAlbum(), [this] { return inputs(); },
        [this] { return TickCoordinator::orDetached(m_env.tickerReference).now(); }, this);
    connect(m_show, &PhotoSlideshow::changed, this, [this] { slideshowChanged(); });
    connect(&m_fadeClock, &PacedClock::nowChanged, this, [this] { fadeFrame(); });
    m_drift = new PacedTimelineView(1, true, {}, this, [this](const PacedContext& c) { driftFrame(c); });
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { scrollSteps(steps); });
    m_folderKey = PhotosWidget::folderKey(m_env);
    m_captionKey = QStringLiteral("%1|%2").arg(PhotosWidget::captionOn(current())).arg(PhotosWidget::captionMode(current()));
    m_shownFilm = PhotosWidget::filmPicture(current());
    follow();
    updateMotion();
    placeStateView();
}

PhotosView::~PhotosView() = default;

WidgetNotice* PhotosView::notice() const { return m_notice.data(); }
PacedTimelineView* PhotosView::driftTimeline() const { return m_drift.data(); }
WidgetWaiting* PhotosView::waiting() const { return m_waiting.data(); }

PhotoSlideshow::Inputs PhotosView::inputs() const
{
    PhotoSlideshow::Inputs in;
    in.live = m_env.isLiveSurface && !m_env.snapshotMode;
    in.folder = PhotosOptions::folder().text(current());
    in.shuffleSeed = PhotosWidget::shuffleSeed(current());
    in.captionMode = PhotosWidget::captionMode(current());
    in.interval = PhotosWidget::autoAdvanceSeconds(current());
    in.reduceMotion = m_env.reduceMotion;
    in.pacePaused = m_env.animationPace.kind() == AnimationPace::Kind::paused;
    // Until the tile has a real size the wanted pixels stay unset. The largest of the three scales
    // wins; m_drawnScale is the one paintStage() raises when the tile is drawn magnified.
    if (width() > 1 && height() > 1)
        in.shown = PhotoLayer::drawnPixels(QSizeF(size()), std::max({m_drawnScale, kit::publishedRenderScale(this),
                                                                      devicePixelRatioF()}));
    return in;
}

PhotosWidget::Content PhotosView::content() const { return PhotosWidget::content(m_env, m_show->folderState()); }

void PhotosView::follow()
{
    TickCoordinator& ticker = TickCoordinator::orDetached(m_env.tickerReference);
    // The same ticker keeps its subscription. For another one the old connection is cut first, or
    // the slideshow would be ticked by both.
    if (m_tick && m_followed == &ticker)
        return;
    disconnect(m_tick);
    m_followed = &ticker;
    m_tick = ticker.subscribe(this, [this](const QDateTime& now) { m_show->tick(now); });
}

// The environment is stored first, since the checks below and inputs() read it. Folder, caption
// and film picture are each compared with the last known value, so an unrelated change reloads
// nothing.
void PhotosView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    follow();
    const QString key = PhotosWidget::folderKey(m_env);
    // Before the first show a new folder is only left for showEvent(), which reads the key again
    // and starts the load.
    if (m_started && key != m_folderKey) {
        m_folderKey = key;
        startFolderTask();
    }
    const QString caption = QStringLiteral("%1|%2").arg(PhotosWidget::captionOn(current())).arg(PhotosWidget::captionMode(current()));
    // Covers both the switch and the mode. The slideshow just works out its caption again, with no
    // reload of the folder.
    if (caption != m_captionKey) {
        m_captionKey = caption;
        m_show->recomputeCaption();
    }
    const int film = PhotosWidget::filmPicture(current());
    if (film != m_shownFilm) {
        // The fade needs the old picture number, so it begins before m_shownFilm is overwritten. A
        // negative number means there was none to fade from.
        if (content() == PhotosWidget::Content::film && m_shownFilm >= 0 && PhotosWidget::fadeRate(m_env) > 0)
            beginFade({PhotoLayer(), m_shownFilm, PhotosWidget::filmFadeSeconds, {}});
        m_shownFilm = film;
    }
    updateMotion();
    placeStateView();
    update();
}

void PhotosView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // Loads on the first show only; hiding and showing the tile again keeps the slideshow where it
    // was.
    if (!m_started) {
        m_started = true;
        m_folderKey = PhotosWidget::folderKey(m_env);
        startFolderTask();
    }
    logShown();
}

void PhotosView::resizeEvent(QResizeEvent* event)
{
    LaidOutTileView::resizeEvent(event);
    placeStateView();
    logShown();
}

void PhotosView::startFolderTask()
{
    // Every tile of the program decodes at the largest scale any of them shows.
    PhotoAlbum::raiseDecodeScale(current() ? current()->scale() : 1.0);
    // Comes after the scale is raised, so that the reload can already use it.
    m_show->reloadFolder();
}

void PhotosView::slideshowChanged()
{
    // The token tells a new picture from other changes, such as a new caption or chip, which must
    // neither fade nor throw away the prepared layer.
    if (m_show->token() != m_shownToken) {
        const bool hadPhoto = m_layer.isReady();
        m_shownToken = m_show->token();
        // The first picture has nothing to fade from and appears at once. The fade takes its copy
        // of m_layer here, before the layer is cleared below.
        if (hadPhoto && content() == PhotosWidget::Content::photo && PhotosWidget::fadeRate(m_env) > 0)
            beginFade({m_layer, -1, PhotosWidget::fadeSeconds, {}});
        else
            m_fade.reset();
        // The new photo's pictures are made when it is first drawn.
        m_layer.clear();
    }
    updateMotion();
    placeStateView();
    logShown();
    update();
}

void PhotosView::beginFade(Fade fade)
{
    fade.started.start();
    m_fade = std::move(fade);
    // The clock takes an interval: a rate of 25 gives 0.04 seconds. The floor of 1 keeps a rate of
    // 0 from dividing by zero.
    m_fadeClock.run(1.0 / std::max(PhotosWidget::fadeRate(m_env), 1.0), false);
}

double PhotosView::fadeProgress() const
{
    if (!m_fade)
        return 1;
    // The clamp holds a late frame at 1. The easing starts and ends gently: a quarter of the way
    // through gives 0.156, half way gives 0.5.
    const double t = std::clamp(m_fade->started.elapsed() / 1000.0 / m_fade->seconds, 0.0, 1.0);
    // Ease in and out.
    return t * t * (3 - 2 * t);
}

void PhotosView::fadeFrame()
{
    // Once the time is up the fade is dropped and its clock stopped, yet update() still runs, so
    // that the last frame shows the new picture alone.
    if (!m_fade || !m_fade->started.isValid() || m_fade->started.elapsed() / 1000.0 >= m_fade->seconds) {
        m_fade.reset();
        m_fadeClock.stop();
    }
    update();
}

// Called after each change of environment or slideshow, as either can start or stop the movement.
void PhotosView::updateMotion()
{
    if (!m_drift)
        return;
    const PhotosWidget::Motion motion = PhotosWidget::motion(m_env);
    const bool moving = !motion.still && content() == PhotosWidget::Content::photo && m_show->current();
    // At 20 frames a second the interval is 0.05 seconds. The frame rate is used only while
    // moving, so a still tile never divides by it.
    m_drift->setInterval(moving ? 1.0 / motion.fps : 1.0);
    m_drift->setPaused(!moving);
    // The stop is passed to the scene clock here, without waiting for another drift frame, and the
    // tile then paints from this time.
    if (!moving)
        m_sceneTime = m_scene.time(seconds(QDateTime::currentDateTimeUtc()), true);
    // Fading may be switched off halfway through; the running fade is then dropped and the new
    // picture shows in full.
    if (m_fade && PhotosWidget::fadeRate(m_env) <= 0) {
        m_fade.reset();
        m_fadeClock.stop();
    }
}

void PhotosView::driftFrame(const PacedContext& context)
{
    const PhotosWidget::Motion motion = PhotosWidget::motion(m_env);
    const bool moving = !motion.still && content() == PhotosWidget::Content::photo && m_show->current();
    const double t = m_scene.time(seconds(context.date), !moving);
    // An unchanged scene time gives the same pose, so there is nothing to repaint.
    if (t == m_sceneTime)
        return;
    m_sceneTime = t;
    // Fitted, only the cover around the still photo moves.
    if (!m_fade && m_layer.isReady())
        update(m_layer.movingRegion());
    else
        update();
}

void PhotosView::scrollSteps(int steps)
{
    // Only a photo on the stage browses; the message and loading views take nothing.
    if (content() != PhotosWidget::Content::photo || !m_show->current())
        return;
    m_show->step(steps);
}

void PhotosView::placeStateView()
{
    // The key names what the child widget shows, and the child is rebuilt only when the key
    // changes. A notice fixes its theme when made, so the accent is part of its key; the loading
    // view gets the environment on each call and needs no more. For photo, demo and film the key
    // is empty, which removes both children.
    const PhotosWidget::Content c = content();
    const Theme theme = TileTheme::resolve(m_env);
    QString key;
    if (c == PhotosWidget::Content::empty || c == PhotosWidget::Content::unset)
        key = QStringLiteral("notice|%1|%2").arg(int(c)).arg(theme.accent.toQColor().name(QColor::HexArgb));
    else if (c == PhotosWidget::Content::loading)
        key = QStringLiteral("loading");
    if (key != m_stateKey) {
        m_stateKey = key;
        // Both are deleted whichever state comes next, so a notice and a loading view never stand
        // together.
        delete m_notice;
        delete m_waiting;
        if (c == PhotosWidget::Content::empty || c == PhotosWidget::Content::unset) {
            const bool empty = c == PhotosWidget::Content::empty;
            const QString title = empty ? L(QStringLiteral("photos.state.empty"), QStringLiteral("No images in this folder"))
                                        : L(QStringLiteral("photos.state.unset"), QStringLiteral("Choose a folder of photos"));
            const QString sub = empty
                ? L(QStringLiteral("photos.state.empty.sub"), QStringLiteral("Add photos or choose another folder."))
                : L(QStringLiteral("photos.state.unset.sub"), QStringLiteral("Open settings to pick a folder"));
            WidgetNotice::Content n;
            n.symbol = empty ? QStringLiteral("photo.badge.exclamationmark") : QStringLiteral("photo.on.rectangle.angled");
            n.theme = theme;
            n.ink = QColor(Qt::white);
            n.layout = WidgetNotice::Layout::column;
            // One-row sizes have no room for two texts, so the title alone goes in as the message.
            if (oneRow(m_size)) {
                n.size = 20;
                n.message = title;
            } else {
                n.size = 28;
                n.title = title;
                n.message = sub;
            }
            m_notice = new WidgetNotice(n, this);
            // Lets clicks and scrolling pass through to the tile beneath.
            m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child added to a parent already on screen stays hidden until it is shown.
            m_notice->show();
        } else if (c == PhotosWidget::Content::loading) {
            m_waiting = new WidgetWaiting({QStringLiteral("photo"), std::nullopt, theme, oneRow(m_size) ? 22.0 : 30.0, true,
                                           std::nullopt},
                                          m_env, this);
            m_waiting->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_waiting->show();
        }
    }
    // Placed on every call, not just when rebuilt, because resizeEvent() relies on this to fit the
    // child to the new size.
    if (m_notice)
        m_notice->setGeometry(oneRow(m_size) ? rect() : rect().adjusted(8, 8, -8, -8));
    if (m_waiting) {
        m_waiting->setEnvironment(m_env);
        m_waiting->setGeometry(rect());
    }
}

QString PhotosView::chipText() const
{
    if (content() == PhotosWidget::Content::film)
        return PhotosWidget::filmChip(current()) ? PhotosWidget::chipText(PhotosWidget::filmPicture(current()), 4) : QString();
    // This tests only whether a chip time is set, not whether it has passed; clearing it is left
    // to the slideshow. A folder with a single picture gets no chip.
    if (content() != PhotosWidget::Content::photo || !m_show->current() || !m_show->browseChipUntil()
        || m_show->files().size() < 2)
        return {};
    return PhotosWidget::chipText(m_show->index(), int(m_show->files().size()));
}

// Film and demo captions are made up here, the film's by number: picture 2 gives IMG_0430. A
// photo's caption comes from the slideshow.
std::optional<QString> PhotosView::shownCaption() const
{
    std::optional<QString> caption;
    switch (content()) {
    case PhotosWidget::Content::film:
        caption = QStringLiteral("IMG_04%1").arg(28 + PhotosWidget::filmPicture(current()));
        break;
    case PhotosWidget::Content::demo:
        caption = PhotosWidget::demoCaption(PhotosWidget::captionMode(current()),
                                            m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::now());
        break;
    case PhotosWidget::Content::photo:
        if (m_show->current())
            caption = m_show->current()->caption;
        break;
    default:
        return std::nullopt;
    }
    // One gate for all three sources. An empty caption counts as none, which makes paintScrim()
    // draw its plain shade instead of the caption band.
    if (!PhotosWidget::captionOn(current()) || !PhotosWidget::captionStyle(m_size).shown || !caption || caption->isEmpty())
        return std::nullopt;
    return caption;
}

void PhotosView::logShown()
{
    if (!lcPhotos().isDebugEnabled())
        return;
    // Positions and counts only: the folder and its names are the user's.
    static const char* const states[] = {"unset", "loading", "empty", "ready"};
    const QPoint at = mapTo(window(), QPoint(0, 0));
    // The state's number indexes the table above, so the table must keep the order of that enum.
    // Pictures count from 1, with 0 for none, and the chip loses its spaces so that the fields
    // stay separated by spaces.
    const QString line = QStringLiteral("state=%1 picture=%2 of %3 chip=%4 at=%5,%6 size=%7x%8")
                             .arg(QLatin1String(states[int(m_show->folderState())]))
                             .arg(m_show->current() ? m_show->index() + 1 : 0)
                             .arg(m_show->files().size())
                             .arg(chipText().isEmpty() ? QStringLiteral("none") : QString(chipText()).remove(u' '))
                             .arg(at.x())
                             .arg(at.y())
                             .arg(width())
                             .arg(height());
    // Show, resize and slideshow changes often come in a row; a line equal to the last one is not
    // written again.
    if (line == m_logged)
        return;
    m_logged = line;
    qCDebug(lcPhotos).noquote() << "Photos tile" << line;
}

void PhotosView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect(), Qt::IntersectClip);
    switch (content()) {
    case PhotosWidget::Content::film:
        paintFilm(p);
        break;
    case PhotosWidget::Content::demo:
        CatPortrait::paint(p, QSizeF(size()));
        paintScrim(p, shownCaption());
        break;
    case PhotosWidget::Content::photo:
        paintStage(p);
        break;
    default:
        paintStateBackground(p);
        break;
    }
}

void PhotosView::paintStage(QPainter& p)
{
    const auto& photo = m_show->current();
    // The folder can be ready before its first picture is, so the plain background stands in until
    // then.
    if (!photo) {
        paintStateBackground(p);
        return;
    }
    const double scale = kit::pictureScale(p);
    // Drawn a fifth larger than decoded for (a tile magnified): decoded again
    // for this scale, once; the photo meanwhile shows a little soft.
    const QSize drawn = PhotoLayer::drawnPixels(QSizeF(size()), scale);
    // With a picture decoded for 400 pixels, drawing at 480 still passes and 481 asks for a new
    // one. m_refitFor remembers the size last asked for, so repaints during the decoding do not
    // ask again. m_drawnScale only grows, and inputs() hands it on to the decoding.
    if (photo->shownFor.isValid() && drawn != m_refitFor
        && (drawn.width() > photo->shownFor.width() * 1.2 || drawn.height() > photo->shownFor.height() * 1.2)) {
        m_refitFor = drawn;
        m_drawnScale = std::max(m_drawnScale, scale);
        m_show->refit();
    }
    m_layer.prepare(photo->image, QSizeF(size()), scale, PhotosWidget::fits(current()));
    // One pose serves both layers, so the old and the new picture move together during a fade.
    const DriftPose pose = DriftPose::at(m_sceneTime, QSizeF(size()));
    kit::paintInBands(p, [&] {
        // The old picture is painted in full and the new one over it with growing opacity. Fading
        // both would let the background show through half way. Opacity goes back to 1 at the end,
        // so that neither another run of this body nor the scrim inherits it.
        if (m_fade && m_fade->from.isReady()) {
            m_fade->from.paint(p, pose);
            p.setOpacity(fadeProgress());
        }
        m_layer.paint(p, pose);
        p.setOpacity(1);
    });
    paintScrim(p, shownCaption());
    if (const QString chip = chipText(); !chip.isEmpty())
        paintChip(p, chip);
}

void PhotosView::paintFilm(QPainter& p)
{
    const QSizeF frame(size());
    const auto picture = [&](int n) {
        if (n == 0)
            CatPortrait::paint(p, frame);
        else
            FilmPicture::paint(p, frame, n);
    };
    // A fade between photos has filmFrom -1 and is passed over here; picture 0 is a valid start,
    // hence the test for 0 or more.
    if (m_fade && m_fade->filmFrom >= 0) {
        picture(m_fade->filmFrom);
        p.setOpacity(fadeProgress());
    }
    picture(PhotosWidget::filmPicture(current()));
    p.setOpacity(1);
    paintScrim(p, shownCaption());
    if (const QString chip = chipText(); !chip.isEmpty())
        paintChip(p, chip);
}

void PhotosView::paintStateBackground(QPainter& p) const
{
    const QColor accent = TileTheme::resolve(m_env).accent.toQColor();
    QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
    g.setColorAt(0, TileTheme::withOpacity(accent, 0.55));
    g.setColorAt(0.5, TileTheme::withOpacity(accent, 0.18));
    g.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.35f));
    p.fillRect(rect(), g);
}

// Draws a gradient along the bottom edge: a faint one without a caption, a taller or darker band
// with the text on it otherwise.
void PhotosView::paintScrim(QPainter& p, const std::optional<QString>& caption) const
{
    const PhotosWidget::CaptionStyle style = PhotosWidget::captionStyle(m_size);
    const double w = width(), h = height();
    if (!caption) {
        QLinearGradient shade(QPointF(0, h - style.shade), QPointF(0, h));
        shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0));
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.18f));
        p.fillRect(QRectF(0, h - style.shade, w, style.shade), shade);
        return;
    }
    QLinearGradient band(QPointF(0, h - style.band), QPointF(0, h));
    band.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0));
    band.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, 0.3f));
    band.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.7f));
    p.fillRect(QRectF(0, h - style.band, w, style.band), band);
    const QString mode = PhotosWidget::captionMode(current());
    // Names are cut in the middle, which keeps their end, where numbers and the extension stand:
    // IMG_0428.jpg and IMG_0429.jpg stay distinct. Dates are cut at the end.
    const bool middle = mode == QLatin1String("name") || mode == QLatin1String("none");
    // Leaves 10 on each side, matching the shift of 10 when the lines are drawn. A very narrow
    // tile still gets a width of 1.
    const double room = std::max(w - 20, 1.0);
    // Full size when it fits, else down to 0.9 of it before it is cut.
    for (const double shrink : {1.0, 0.9}) {
        // The font comes with a scale of its own: text is measured in font pixels and scaled when
        // drawn. With a scale of 0.5, a room of 180 becomes 360 font pixels.
        const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(style.fontSize * shrink, kit::Weight::Semibold));
        if (!rf.valid)
            return;
        bool cut = false;
        // A name from the user's folder is isolated, so that it shows its
        // characters in the order they are stored.
        const QString text = kit::isolatedName(*caption);
        // The direction is taken from the whole name and given to each line, so that the lines of
        // a wrapped name do not run in different directions.
        const bool rightToLeft = kit::isolatedRunsRightToLeft(text);
        QStringList lines = captionLines(text, *rf.font, room / rf.scale, style.lines, middle, &cut);
        for (QString& line : lines)
            line = kit::isolatedPart(line, rightToLeft);
        // The first pass gives up if it had to cut, and the second draws whatever it gets: a size
        // of 12 is tried again at 10.8, and only then is a cut accepted.
        if (cut && shrink == 1.0)
            continue;
        const double lineHeight = rf.ascent + rf.descent;
        // Counted up from the bottom so that the last line ends 8 above the edge. For a height of
        // 200, ascent 11, descent 3 and two lines, the baselines are 175 and 189, and the text
        // ends at 192.
        double baseline = h - 8 - rf.descent - lineHeight * (lines.size() - 1);
        p.save();
        p.setPen(Qt::white);
        p.setFont(*rf.font);
        for (const QString& line : lines) {
            p.save();
            p.translate(10, baseline);
            p.scale(rf.scale, rf.scale);
            // Names from the user's folder: drawn as they are, never read as markup.
            p.drawText(QPointF(0, 0), line);
            p.restore();
            baseline += lineHeight;
        }
        p.restore();
        return;
    }
}

void PhotosView::paintChip(QPainter& p, const QString& text) const
{
    const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(10, kit::Weight::Bold, kit::Design::Rounded).monospacedDigit());
    if (!rf.valid)
        return;
    // Measured in font pixels, then scaled to the tile's units, in which the box is laid out.
    const double tw = rf.metrics->horizontalAdvance(text) * rf.scale;
    const double th = rf.ascent + rf.descent;
    // Centred, with 8 of padding at each side and 3 above and below. In a tile 200 wide, a text of
    // 40 gives a box of 56 from 72 to 128, and the text starts at 80.
    const QRectF box(QPointF((width() - (tw + 16)) / 2, 8), QSizeF(tw + 16, th + 6));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.5f));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(Qt::white);
    p.setFont(*rf.font);
    p.translate(box.left() + 8, box.top() + 3 + rf.ascent);
    p.scale(rf.scale, rf.scale);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

} // namespace qv
