/*
 * Renders a scene as a numbered series of PNG frames by moving two process-wide clocks forward and
 * drawing a still picture at each step. For each frame the film loop sets both clocks first, then
 * picks the renderer from the scene's name; the renderers take the time from those clocks, not
 * from an argument. Once the clocks are pinned, each return first resets them, so later captures
 * are not drawn at a film's time.
 */
#include "tools/SnapshotFilm.h"

#include "host/WidgetWallpaper.h"
#include "tools/CaptureStores.h"
#include "tools/FilmBoards.h"
#include "tools/FilmScenes.h"
#include "tools/GalleryPictures.h"
#include "tools/PromoCaptures.h"
#include "tools/PromoScenes.h"
#include "tools/PictureWriter.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "ui/stacks/StackDemoView.h"

#include <QDir>
#include <QPainter>

namespace qv::SnapshotFilm {

namespace {

constexpr double kStacksScale = 1.6;
constexpr double kStacksPeriod = 6;
const QSize kStacksCanvas(460, 320);

// The painted wallpaper under the demonstration, centred.
class StacksFrame : public QWidget {
public:
    StacksFrame(const StackDemoView::Setup& setup) : QWidget(nullptr)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(kStacksCanvas);
        // The frame is the parent and so owns the demonstration, which fills it.
        m_demo = new StackDemoView(setup, this);
        m_demo->setGeometry(rect());
    }
    StackDemoView* demo() const { return m_demo; }
    // The picture writer draws at the size hint, so scale 2 gives 920 × 640 pixels.
    QSize sizeHint() const override { return kStacksCanvas; }

protected:
    // Qt paints a parent before its children, which puts the wallpaper underneath.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        WidgetWallpaper::paint(p, QSizeF(size()));
    }

private:
    StackDemoView* m_demo;
};

QDateTime filmAnchor()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Films start at 9:41 today whenever they are run. Should that local time not be valid, the
    // current time stands in.
    const QDateTime anchor(now.date(), QTime(9, 41, 0));
    return anchor.isValid() ? anchor : now;
}

void resetClocks()
{
    SceneClock::setSnapshotTime(std::nullopt);
    SnapshotClock::setPinned(std::nullopt);
}

} // namespace

// Sorts a name into a scene, with fixed names tested before prefixes. A "custom:" or "w:" name
// counts only if its remainder can be resolved, which renderFilm relies on when it dereferences
// the same lookup.
Scene sceneOf(const QString& name)
{
    if (name == QLatin1String("stacks"))
        return Scene::stacks;
    if (name == QLatin1String("gallery"))
        return Scene::gallery;
    if (name == QLatin1String("picker"))
        return Scene::picker;
    if (FilmBoards::isBoardScene(name))
        return Scene::board;
    static const QStringList known{"lock", "lockmac", "lockweb", "lockfilm"};
    if (known.contains(name))
        return Scene::notBuilt;
    if (name.startsWith(QLatin1String("custom:")))
        return FilmScenes::customScene(name) ? Scene::custom : Scene::unrecognised;
    // Only the presence of a maker is checked here; the number in the name is read when a frame is
    // drawn.
    if (name.startsWith(QLatin1String("shot:")))
        return PromoScenes::available(PromoScenes::Scene::shot) ? Scene::shot : Scene::notBuilt;
    if (name.startsWith(QLatin1String("w:")))
        return FilmScenes::widgetScene(name) ? Scene::widget : Scene::unrecognised;
    return Scene::unrecognised;
}

bool writeStacks(const QString& path, const std::optional<QString>& themeID, double scale, QString* why)
{
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    std::optional<CaptureStores> stores = CaptureStores::make(spec, why);
    if (!stores)
        return false;
    StackDemoView::Setup setup;
    setup.scale = kStacksScale;
    setup.period = kStacksPeriod;
    setup.reduceMotion = false;
    setup.snapshot = true;
    setup.theme = stores->theme.get();
    setup.ticker = stores->clock.get();
    StacksFrame frame(setup);
    // Without a scene time, as when called outside a film, the demonstration is drawn at its
    // beginning.
    frame.demo()->setTime(SceneClock::snapshotTime().value_or(0));
    return PictureWriter::writePNG(&frame, path, scale, true, why);
}

bool renderFilm(const Request& request, QString* why)
{
    if (!QDir().mkpath(request.dir)) {
        if (why)
            *why = QStringLiteral("the folder cannot be made");
        return false;
    }
    SnapshotClock::setPinned(filmAnchor());
    if (request.frames < 0) {
        if (why)
            *why = QStringLiteral("negative frame count");
        resetClocks();
        return false;
    }
    // Zero frames is a success that leaves just the folder.
    for (int n = 0; n < request.frames; ++n) {
        const double offset = n / request.fps;
        SceneClock::setSnapshotTime(request.start + offset);
        // The start shifts the scene time alone. With a start of 2 and an offset of 0.5, the scene
        // is at 2.5 s while the pinned clock reads 9:41:00.500.
        SnapshotClock::setPinned(filmAnchor().addMSecs(qint64(offset * 1000)));
        // Padding to five digits, as in frame-00012.png, keeps name order equal to frame order up
        // to number 99999.
        const QString path = request.dir + QStringLiteral("/frame-") + QString::asprintf("%05d", n) + QStringLiteral(".png");
        bool ok = false;
        switch (sceneOf(request.scene)) {
        case Scene::stacks: ok = writeStacks(path, request.themeID, request.scale, why); break;
        case Scene::gallery: {
            const CaptureResult r = GalleryPictures::renderGallery(path, request.themeID, request.scale, true);
            // Renderers that return a result need their reason copied into why; the others are
            // handed why directly.
            ok = r.ok;
            if (!ok && why)
                *why = r.reason;
            break;
        }
        case Scene::picker: {
            const CaptureResult r = GalleryPictures::renderPicker(path, request.themeID, request.scale);
            ok = r.ok;
            if (!ok && why)
                *why = r.reason;
            break;
        }
        case Scene::shot: {
            const CaptureResult r = PromoCaptures::renderShot(path, FilmScenes::shotNumber(request.scene), request.themeID,
                                                              true, false, request.scale);
            ok = r.ok;
            if (!ok && why)
                *why = r.reason;
            break;
        }
        case Scene::board:
            ok = FilmBoards::writeBoard(path, request.dir, n, request.scene,
                                        {request.themeID, request.scale, request.clear, request.strength}, why);
            break;
        case Scene::custom:
            // The lookup cannot be empty here, since sceneOf chose this case by making the same
            // one.
            ok = FilmScenes::writeCustom(path, *FilmScenes::customScene(request.scene), request.themeID, request.scale,
                                         {request.clear, request.strength}, why);
            break;
        case Scene::widget:
            ok = FilmScenes::writeWidget(path, *FilmScenes::widgetScene(request.scene), request.themeID, request.scale,
                                         {request.clear, request.strength}, request.settings, why);
            break;
        case Scene::notBuilt:
        case Scene::unrecognised:
            if (why)
                *why = QStringLiteral("unknown scene");
            break;
        }
        // The first failed frame ends the film; frames already written stay in the folder.
        if (!ok) {
            resetClocks();
            return false;
        }
    }
    resetClocks();
    return true;
}

} // namespace qv::SnapshotFilm
