#include "widgets/mirror/MirrorView.h"

#include "kit/View.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qv {

using namespace kit;

MirrorView::MirrorView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setProperty(videoStageMark, true); // the camera's picture is a video stage
    relayout();
}

// The camera's own destructor stops it: a tile removed without hiding first leaves no camera on.
MirrorView::~MirrorView() = default;

MirrorCamera* MirrorView::ensureCamera()
{
    if (!m_camera && m_env.services.cameraBackend) {
        m_camera = std::make_unique<MirrorCamera>(m_env.services.cameraBackend);
        connect(m_camera.get(), &MirrorCamera::statusChanged, this, [this] {
            relayout();
            update();
        });
        connect(m_camera.get(), &MirrorCamera::frameArrived, this, [this] {
            if (m_onScreen)
                update();
        });
    }
    return m_camera.get();
}

bool MirrorView::onDesktop() const { return m_env.isLiveSurface && !m_env.showsDemoContent; }

void MirrorView::appear()
{
    // Once each time the tile comes on screen (or turns into a desktop tile):
    // other changes of its surroundings do not ask again.
    if (!m_onScreen || m_env.snapshotMode || (m_asked && (m_askedOnDesktop || !onDesktop())))
        return;
    MirrorCamera* camera = ensureCamera();
    if (!camera)
        return;
    m_asked = true;
    m_askedOnDesktop = onDesktop();
    // A window drawn only for a picture (a capture of the settings window, the
    // page's preview stage) never turns a camera on; on the desktop the camera
    // starts; elsewhere only when it is already open to this user. A tile that
    // does not start it still says when there is no camera at all.
    if (!window()->testAttribute(Qt::WA_DontShowOnScreen) && (m_askedOnDesktop || camera->accessAuthorized()))
        camera->start();
    else
        camera->lookForCamera();
}

void MirrorView::setEnvironment(const ViewEnvironment& environment)
{
    const bool wasPicture = m_env.snapshotMode;
    m_env = environment;
    if (m_env.snapshotMode && !wasPicture && m_camera) {
        m_camera->stop();
        m_asked = false;
    } else {
        appear();
    }
    relayout();
    update();
}

void MirrorView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    m_onScreen = true;
    appear();
}

void MirrorView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    m_onScreen = false;
    m_asked = false;
    if (m_camera)
        m_camera->stop();
}

void MirrorView::resizeEvent(QResizeEvent* event)
{
    LaidOutTileView::resizeEvent(event);
    relayout();
}

std::optional<MirrorView::Message> MirrorView::message() const
{
    if (m_env.snapshotMode)
        return Message{shape() == MirrorWidget::Shape::circle ? QStringLiteral("person.crop.circle") : QStringLiteral("person.crop.square"),
                       L(QStringLiteral("widget.mirror.name"), QStringLiteral("Mirror")), std::nullopt,
                       L(QStringLiteral("mirror.picture"), QStringLiteral("The camera stays off while a picture is taken.")),
                       L(QStringLiteral("mirror.picture.short"), QStringLiteral("Camera off in pictures"))};
    const MirrorCamera::Status status = m_camera ? m_camera->status() : MirrorCamera::Status::idle;
    switch (status) {
    case MirrorCamera::Status::running:
        return std::nullopt;
    case MirrorCamera::Status::unavailable:
        return Message{QStringLiteral("video.slash"), L(QStringLiteral("mirror.none"), QStringLiteral("No camera found.")), std::nullopt};
    case MirrorCamera::Status::denied:
        return Message{QStringLiteral("video.slash"),
                       L(QStringLiteral("mirror.denied"),
                         QStringLiteral("Camera access is off. Add your user to the video group, then sign in again.")),
                       L(QStringLiteral("mirror.denied.short"), QStringLiteral("Camera off"))};
    case MirrorCamera::Status::idle:
        break;
    }
    return Message{QStringLiteral("video"), L(QStringLiteral("mirror.starting"), QStringLiteral("Starting the camera\u2026")),
                   std::nullopt};
}

void MirrorView::relayout()
{
    auto m = message();
    // Running, before the first picture: the camera is still starting.
    if (!m && m_camera && m_camera->frame().isNull())
        m = Message{QStringLiteral("video"), L(QStringLiteral("mirror.starting"), QStringLiteral("Starting the camera\u2026")),
                    std::nullopt};
    if (!m) {
        m_layout.run(View(), size());
        return;
    }
    const Theme theme = TileTheme::resolve(m_env);
    const MirrorWidget::Panel p = MirrorWidget::panel(size(), shape());
    const QColor ink = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    Views lines{Symbol(m->symbol).font(Font::system(p.symbolPoints, Weight::Medium)).foreground(ink),
                Text(p.compact && m->shortText ? *m->shortText : m->text)
                    .font(Font::system(p.textPoints, Weight::Semibold))
                    .foreground(QColor(Qt::white))
                    .multilineTextAlignment(TextAlign::Center)
                    .lineLimit(p.maxLines)
                    .minimumScaleFactor(0.7)
                    .id(QStringLiteral("panel.text"))};
    if (const auto reason = p.compact && m->shortReason ? m->shortReason : m->reason)
        lines.push_back(Text(*reason)
                            .font(Font::system(std::max(p.textPoints * 0.72, 9.0), Weight::Medium))
                            .foreground(QColor::fromRgbF(1, 1, 1, 0.86f))
                            .multilineTextAlignment(TextAlign::Center)
                            .lineLimit(p.compact ? 2 : 3)
                            .minimumScaleFactor(0.8)
                            .id(QStringLiteral("panel.reason")));
    const View body = VStack(lines).spacing(p.compact ? 3 : 8).frame(p.inner.width(), p.inner.height());
    m_layout.run(body, size());
}

void MirrorView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF frame = rect();
    const MirrorWidget::Shape s = shape();
    p.save();
    p.setClipPath(MirrorWidget::clip(frame, s));
    const QImage picture = m_camera && !m_env.snapshotMode ? m_camera->frame() : QImage();
    if (!picture.isNull()) {
        // Filled and cut, never letterboxed; flipped as a drawing only.
        const double scale = std::max(frame.width() / picture.width(), frame.height() / picture.height());
        const QSizeF drawn(picture.width() * scale, picture.height() * scale);
        QRectF target(frame.center().x() - drawn.width() / 2, frame.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
        if (mirrored())
            p.setTransform(QTransform(-1, 0, 0, 1, frame.width(), 0), true);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture);
        ++m_framesPainted;
    } else {
        const Theme theme = TileTheme::resolve(m_env);
        QLinearGradient g(frame.topLeft(), frame.bottomRight());
        g.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.58f));
        g.setColorAt(0.34, TileTheme::withOpacity(TileTheme::mix(theme.accent.toQColor(), Qt::black, 0.66), 0.82));
        g.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.76f));
        p.fillRect(frame, g);
        m_layout.paint(p);
    }
    p.restore();
    if (s == MirrorWidget::Shape::circle) {
        // The ring lies inside the circle's edge and takes no clicks.
        const double d = std::min(frame.width(), frame.height());
        const QRectF circle(frame.center().x() - d / 2 + 0.5, frame.center().y() - d / 2 + 0.5, d - 1, d - 1);
        QLinearGradient ring(frame.topLeft(), frame.bottomRight());
        ring.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.46f));
        ring.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.07f));
        ring.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.22f));
        p.setPen(QPen(QBrush(ring), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }
}

} // namespace qv
