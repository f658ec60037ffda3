/*
 * Draws a scaled lock screen on which tiles are selected and dragged, and keeps a cached picture
 * of each tile. Painting a tile asks LockPaneStills for its picture and gets whatever is cached at
 * once; a missing or outdated one is rendered on a later queued call, and the rendered signal then
 * repaints the overlay, which asks again. The editor works on copies of the model's tiles and
 * centres that refresh() takes, so refresh() has to run after the model changes. Mouse input goes
 * from the overlay through press, move and release, and the model receives a new centre only on
 * release.
 */
#include "LockPaneEditor.h"

#include "LockPaneGeometry.h"
#include "LockPaneModel.h"
#include "model/LockScreenLayout.h"
#include "model/LockScreenPreviewPort.h"
#include "model/LockScreenSystemUI.h"
#include "host/WidgetHostView.h"
#include "look/ThemeStore.h"
#include "time/SnapshotClock.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

namespace {

const QColor kIllegal = QColor::fromRgbF(1.0f, 0.32f, 0.30f);
const QColor kRegion = QColor::fromRgbF(1.0f, 0.72f, 0.2f);

} // namespace

// --- Stills ----------------------------------------------------------------------

LockPaneStills::LockPaneStills(ViewEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    m_environment.snapshotMode = true;
    m_environment.animationPace = AnimationPace::paused();
    m_environment.isLiveSurface = false;
    m_environment.fetchesLiveData = true;
    if (ThemeStore* theme = m_environment.themeStore) {
        // Counted on a queued call, after the store has applied its change.
        connect(theme, &ThemeStore::currentChanged, this, [this] {
            // The revision is part of the key paintOverlay builds, so raising it makes each
            // painted tile ask for a new picture.
            QMetaObject::invokeMethod(
                this, [this] { ++m_themeRevision; emit rendered(); }, Qt::QueuedConnection);
        });
    }
    // Single shot, because armMinute works out the delay from the clock each time; a fixed
    // repeating interval could drift away from the minute boundary.
    m_minute.setSingleShot(true);
    connect(&m_minute, &QTimer::timeout, this, [this] {
        emit rendered(); // the views ask again with the new minute
        armMinute();
    });
    armMinute();
}

LockPaneStills::~LockPaneStills() = default;

// Whole minutes since the epoch, so a still stays valid for all seconds of one minute: 125 s gives
// 2, and so does 179 s. A pinned time makes the value constant.
qint64 LockPaneStills::minuteNow() const
{
    const QDateTime now = m_environment.pinnedTime.value_or(QDateTime::currentDateTimeUtc());
    return now.toSecsSinceEpoch() / 60;
}

// Aims 5 ms past the next minute boundary. At 42.300 s into a minute the delay is 60000 - 42300 +
// 5 = 17705 ms. A firing that comes early does no harm, since the rest of the same minute is then
// measured again. With a pinned time no timer runs.
void LockPaneStills::armMinute()
{
    if (m_environment.pinnedTime)
        return;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    m_minute.start(int(60000 - ms % 60000) + 5);
}

// Returns at once with the cached image, which is null before the first render and may belong to
// an older key. It runs during painting, so the render itself is left to renderPending.
QImage LockPaneStills::picture(const Key& key)
{
    std::shared_ptr<Still>& slot = m_stills[key.instance.id];
    if (!slot)
        slot = std::make_shared<Still>();
    // A key already rendered or already waiting is not asked for again; without this test the
    // repaint after each render would queue another one.
    if (slot->key != key && slot->wanted != key) {
        slot->wanted = key;
        // One queued call serves the requests of all tiles painted in the same pass.
        if (!m_scheduled) {
            m_scheduled = true;
            QMetaObject::invokeMethod(this, [this] { renderPending(); }, Qt::QueuedConnection);
        }
    }
    return slot->image;
}

void LockPaneStills::renderPending()
{
    // Cleared before rendering, so a request that comes in during the loop queues a pass of its
    // own.
    m_scheduled = false;
    bool any = false;
    for (const std::shared_ptr<Still>& still : std::as_const(m_stills)) {
        if (!still->wanted || still->wanted == still->key)
            continue;
        // A copy, so that a new request changing wanted during the render can't alter the key this
        // render records.
        const Key key = *still->wanted;
        render(*still, key);
        any = true;
    }
    if (any)
        emit rendered();
}

void LockPaneStills::render(Still& still, const Key& key)
{
    ViewEnvironment env = m_environment;
    env.colorScheme = key.dark ? ColorScheme::dark : ColorScheme::light;
    // The host is built once per tile and reused; later renders only hand it the new environment
    // and instance.
    if (!still.host)
        still.host = std::make_unique<WidgetHostView>(key.instance, false, env);
    else {
        still.host->setEnvironment(env);
        still.host->setInstance(key.instance);
    }
    // Laid out at the tile's unscaled size, rounded up so a fractional edge isn't cut: 169.2
    // becomes 170. The editor's scale enters only through the picture's pixel ratio below.
    still.host->resize(QSize(int(std::ceil(key.points.width())), int(std::ceil(key.points.height()))));
    ++m_renders;
    const QImage image = still.host->picture(LockPaneGeometry::stillRatio(key.displayRatio, key.scale));
    // Recorded even when the image is null, so renderPending skips this still until its key
    // changes instead of trying the same render in each pass.
    still.key = key;
    // A failed render keeps the picture there was.
    if (!image.isNull())
        still.image = image;
}

// The list names the tiles to keep; all other stills are dropped. A tile that returns later starts
// with an empty picture.
void LockPaneStills::forget(const QList<QUuid>& keep)
{
    for (auto it = m_stills.begin(); it != m_stills.end();) {
        if (keep.contains(it.key()))
            ++it;
        else
            it = m_stills.erase(it);
    }
}

// --- Editor ----------------------------------------------------------------------

class LockPaneEditor::Overlay : public QWidget {
public:
    // A transparent layer that hands its painting and left-button input to the editor, whose
    // coordinates it shares.
    explicit Overlay(LockPaneEditor* editor)
        : QWidget(editor)
        , m_editor(editor)
    {
        setObjectName(QStringLiteral("lockEditorCanvas"));
        setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_editor->paintOverlay(painter);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_editor->press(e->position());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // For a move event button() is Qt::NoButton; the held buttons are in buttons().
        if (e->buttons() & Qt::LeftButton)
            m_editor->move(e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_editor->release(e->position());
    }

private:
    LockPaneEditor* m_editor;
};

LockPaneEditor::LockPaneEditor(LockPaneModel& model, ViewEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("lockEditor"));
    m_design = m_model.design();
    // Without a port there is no backdrop, and the overlay works alone.
    if (LockScreenPreviewPort* port = LockScreenPreviewPort::current()) {
        m_backdrop = port->makeSurface({}, surfaceConfig(m_design), m_environment, m_model.context(), this);
        m_backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Created after the backdrop, because later siblings stack on top and the tiles have to show
    // over the surface.
    m_overlay = new Overlay(this);
    m_stills = std::make_unique<LockPaneStills>(m_environment);
    connect(m_stills.get(), &LockPaneStills::rendered, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_model, &LockPaneModel::selectionChanged, m_overlay, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Comes last, since refresh() uses both m_stills and m_overlay.
    refresh();
}

LockPaneEditor::~LockPaneEditor() = default;

LockScreenSurfaceConfig LockPaneEditor::surfaceConfig(const QSizeF& design)
{
    LockScreenSurfaceConfig config;
    config.showsSystemUI = true;
    // paintOverlay draws these regions itself when they are to be kept clear.
    config.showsSystemRegions = false;
    config.showsBackdrop = true;
    config.dim = dim;
    config.usesAppWallpaper = true;
    config.design = design;
    config.wallpaperPixelCap = 1200;
    config.fps = 0;
    return config;
}

void LockPaneEditor::refresh()
{
    const LockScreenContext context = m_model.context();
    m_design = LockScreenLayout::designScreen(context.screens);
    m_snaps = context.snapToGrid;
    m_keepsClear = context.keepSystemAreasClear;
    m_instances = m_model.visible();
    m_centres = LockScreenLayout::resolvedPositions(m_instances, m_design, context);
    QList<QUuid> ids;
    for (const WidgetInstance& i : std::as_const(m_instances))
        ids.append(i.id);
    m_stills->forget(ids);
    // A tile gone mid-drag ends the drag; nothing is written for it.
    if (m_dragging && !ids.contains(*m_dragging)) {
        // Clearing the press as well makes the moves and the release that still follow return
        // early.
        m_dragging.reset();
        m_pressed.reset();
        m_dragLegal = true;
    }
    m_overlay->update();
}

// Follows the design screen's proportions: a 1920 by 1200 design at width 560 gives 350. An empty
// design falls back to 1.6.
int LockPaneEditor::heightForWidth(int width) const
{
    const double ratio = m_design.height() > 0 ? m_design.width() / m_design.height() : 1.6;
    return int(std::lround(width / ratio));
}

QSize LockPaneEditor::sizeHint() const
{
    return QSize(560, heightForWidth(560));
}

void LockPaneEditor::resizeEvent(QResizeEvent*)
{
    if (m_backdrop)
        m_backdrop->setGeometry(rect());
    // Covers the whole editor, so the overlay's mouse positions can be compared with stageRect()
    // unconverted.
    m_overlay->setGeometry(rect());
}

QRectF LockPaneEditor::stageRect() const
{
    return LockPaneGeometry::stage(QSizeF(size()), m_design);
}

double LockPaneEditor::scale() const
{
    return LockPaneGeometry::editorScale(stageRect(), m_design);
}

QSizeF LockPaneEditor::tilePoints(const WidgetInstance& instance) const
{
    return LockScreenLayout::pixelSize(instance, m_model.context());
}

// Centres are stored as fractions of the stage: 0.25 on a stage 560 wide starting at 0 gives 140.
// The dragged tile uses its drag centre, so painting and hit testing follow the pointer. Empty for
// a tile without a known centre.
std::optional<QPointF> LockPaneEditor::tileCentre(const QUuid& id) const
{
    const QRectF stage = stageRect();
    QPointF unit;
    if (m_dragging == id)
        unit = m_dragCentre;
    else if (const auto at = m_centres.constFind(id); at != m_centres.constEnd())
        unit = *at;
    else
        return std::nullopt;
    return QPointF(stage.left() + unit.x() * stage.width(), stage.top() + unit.y() * stage.height());
}

std::optional<QUuid> LockPaneEditor::tileAt(const QPointF& at) const
{
    const double s = scale();
    // The last drawn lies on top.
    for (qsizetype n = m_instances.size() - 1; n >= 0; --n) {
        const WidgetInstance& i = m_instances[n];
        const auto centre = tileCentre(i.id);
        if (!centre)
            continue;
        const QSizeF size = tilePoints(i) * s;
        const QRectF r(*centre - QPointF(size.width() / 2, size.height() / 2), size);
        if (r.contains(at))
            return i.id;
    }
    return std::nullopt;
}

void LockPaneEditor::paintOverlay(QPainter& painter)
{
    const QRectF stage = stageRect();
    const double s = scale();
    if (m_snaps) {
        QPainterPath grid;
        for (const QLineF& line : LockPaneGeometry::gridLines(stage, s)) {
            grid.moveTo(line.p1());
            grid.lineTo(line.p2());
        }
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, m_dragging ? 0.16f : 0.06f), 0.5));
        painter.drawPath(grid);
    }
    if (m_keepsClear) {
        for (const LockScreenRegion& region : LockScreenSystemUI::allRegions(m_design)) {
            const QRectF r(region.rect.x() * width(), region.rect.y() * height(), region.rect.width() * width(),
                           region.rect.height() * height());
            QColor fill = kRegion;
            fill.setAlphaF(0.07f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(r, 9, 9);
            QColor line = kRegion;
            line.setAlphaF(0.55f);
            QPen pen(line, 1);
            pen.setDashPattern({5, 4});
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
        }
    }

    const double ratio = devicePixelRatioF();
    const bool dark = m_environment.colorScheme != ColorScheme::light;
    const QColor accent = m_environment.chrome ? m_environment.chrome->accent.toQColor() : QColor(10, 132, 255);
    for (const WidgetInstance& instance : std::as_const(m_instances)) {
        const auto centre = tileCentre(instance.id);
        if (!centre)
            continue;
        // The copy carries the size the layout gives the tile in this context, so the still is
        // rendered at that size and a change of it changes the key.
        WidgetInstance copy = instance;
        copy.size = LockScreenLayout::size(instance, m_model.context());
        const QSizeF points = copy.pixelSize();
        const QSizeF onScreen = points * s;
        const QRectF r(*centre - QPointF(onScreen.width() / 2, onScreen.height() / 2), onScreen);
        const bool dragged = m_dragging == instance.id;
        const bool selected = m_model.selection() == instance.id;
        // Keeps the reduced opacity of an illegal drag from reaching the tiles drawn after it.
        painter.save();
        if (dragged && !m_dragLegal)
            painter.setOpacity(0.55);
        // A soft shadow under the tile.
        const double radius = s * (dragged ? 22 : 14);
        // Three layers overlap under the tile, so each gets a quarter of the strength: alpha 38
        // while dragged, 28 at rest.
        QColor shade(0, 0, 0, int(255 * (dragged ? 0.6 : 0.45) / 4));
        painter.setPen(Qt::NoPen);
        // The widest layer comes first. At scale 0.5 a resting tile has radius 7, so the layers
        // reach 3.5, 2.3 and 1.2 beyond the shifted tile.
        for (int k = 3; k >= 1; --k) {
            painter.setBrush(shade);
            const double grow = radius * k / 3;
            painter.drawRoundedRect(r.translated(0, s * 5).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), s * 14 + grow,
                                    s * 14 + grow);
        }
        // Each value that affects the picture belongs in this key; one left out would leave an
        // outdated still on screen.
        LockPaneStills::Key key{copy, points, s, ratio, dark, m_stills->themeRevision(), m_stills->minuteNow()};
        const QImage image = m_stills->picture(key);
        if (image.isNull()) {
            painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.06f));
            painter.drawRoundedRect(r, s * 12, s * 12);
        } else {
            painter.drawImage(r, image);
        }
        // An illegal position takes precedence over the selection colour.
        std::optional<QColor> outline;
        if (dragged && !m_dragLegal)
            outline = kIllegal;
        else if (selected || dragged)
            outline = accent;
        if (outline) {
            const QRectF o = r.adjusted(-3, -3, 3, 3);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(*outline, 2));
            painter.drawRoundedRect(o.adjusted(1, 1, -1, -1), s * 10 + 4, s * 10 + 4);
        }
        painter.restore();
    }
}

// Adds the pointer's travel to the centre at the press, so a tile grabbed near its edge doesn't
// jump under the pointer. On a stage 560 wide, 56 to the right adds 0.1. The lower bound of 1
// avoids dividing by zero.
QPointF LockPaneEditor::pointerCentre(const QPointF& at) const
{
    const QRectF stage = stageRect();
    const QPointF moved = at - m_pressAt;
    return QPointF(m_pressCentre.x() + moved.x() / std::max(stage.width(), 1.0),
                   m_pressCentre.y() + moved.y() / std::max(stage.height(), 1.0));
}

// Pressing empty space clears the selection at once; a pressed tile is selected only when a drag
// starts or the button is released.
void LockPaneEditor::press(const QPointF& at)
{
    m_pressed = tileAt(at);
    m_pressAt = at;
    m_dragging.reset();
    if (!m_pressed) {
        m_model.select(std::nullopt);
        return;
    }
    m_pressCentre = m_centres.value(*m_pressed);
}

void LockPaneEditor::move(const QPointF& at)
{
    if (!m_pressed)
        return;
    // Travel under 2 still counts as a click. Once a drag runs the limit no longer applies, so the
    // tile can be brought back to its start.
    if (!m_dragging && QLineF(at, m_pressAt).length() < 2)
        return;
    const WidgetInstance* instance = nullptr;
    for (const WidgetInstance& i : std::as_const(m_instances))
        if (i.id == *m_pressed)
            instance = &i;
    if (!instance)
        return;
    m_dragging = m_pressed;
    m_model.select(*m_pressed);
    const LockScreenContext context = m_model.context();
    QPointF p = pointerCentre(at);
    // With the grid snap on, the tile follows the pointer freely until release.
    if (!m_snaps)
        p = LockScreenLayout::magnetised(p, *instance, m_design, m_instances, context);
    m_dragCentre = p;
    // Only steers how the tile is painted; release() settles the position whatever this says.
    m_dragLegal = LockScreenLayout::isFree(p, *instance, m_design, m_instances, context);
    m_overlay->update();
}

void LockPaneEditor::release(const QPointF& at)
{
    // Copied before the reset below, as the rest of the method still needs the id.
    const std::optional<QUuid> pressed = m_pressed;
    const bool dragged = m_dragging.has_value();
    m_pressed.reset();
    if (!pressed)
        return;
    if (!dragged) {
        m_model.select(*pressed);
        return;
    }
    const WidgetInstance* instance = nullptr;
    for (const WidgetInstance& i : std::as_const(m_instances))
        if (i.id == *pressed)
            instance = &i;
    if (instance) {
        const QPointF wanted = pointerCentre(at);
        const QPointF settled = LockScreenLayout::settle(wanted, *instance, m_design, m_instances, m_model.context());
        // Copied because instance points into m_instances, which refresh() replaces.
        const QUuid id = instance->id;
        // The drag ends before the write, so a refresh or repaint the write sets off uses the
        // stored centres and not the old drag position.
        m_dragging.reset();
        m_dragLegal = true;
        m_model.writeCentre(id, settled);
    }
    // Also covers a pressed tile that is no longer in the list, where nothing is written.
    m_dragging.reset();
    m_dragLegal = true;
    m_overlay->update();
}

} // namespace qv
