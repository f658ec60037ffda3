/*
 * Paints the play button, skip glyphs and volume track, and supplies a slider that draws nothing
 * itself but turns pointer positions into levels. The painters keep no state, so the tile must
 * paint the track and place the slider over it with the same level. A drag reports straight
 * through the callback and leaves the slider's own value alone; other value changes reach the same
 * callback through valueChanged.
 */
#include "widgets/nowplaying/NowPlayingControls.h"

#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/nowplaying/NowPlayingPieces.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace qv {

NPVolumeArea::NPVolumeArea(QWidget* parent, Change change)
    : QAbstractSlider(parent)
    , m_change(std::move(change))
{
    setObjectName(QStringLiteral("volume"));
    setOrientation(Qt::Horizontal);
    // The base class holds whole numbers, so the level is kept in hundredths and a step of 5 is
    // 0.05.
    setRange(0, 100);
    setSingleStep(5);
    setPageStep(5);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    ReceivesOwnClicks::receivesOwnDrags(this);
    const QString label = L(QStringLiteral("controls.outputVolume"), QStringLiteral("Output volume"));
    setAccessibleName(label);
    setToolTip(label);
    // Keyboard and assistive changes go the same way as a drag.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int v) {
        // Without the m_placing test, showing a level in place() would come back as if the user
        // had set it.
        if (!m_placing && m_change)
            m_change(v / 100.0);
    });
}

void NPVolumeArea::place(const QRectF& track, double level)
{
    setVisible(!track.isEmpty());
    setGeometry(track.toAlignedRect());
    m_placing = true;
    // A level that is not finite becomes 0 before the clamp, because NaN would pass through it and
    // has no defined rounding. A level of 0.456 is held as 46.
    setValue(int(std::lround(std::clamp(std::isfinite(level) ? level : 0.0, 0.0, 1.0) * 100)));
    m_placing = false;
}

void NPVolumeArea::pick(double x)
{
    if (m_change)
        m_change(NPPieces::sliderLevel(x, width()));
}

void NPVolumeArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pick(event->position().x());
    // Accepted for every button, so the press does not go on to the parent widget.
    event->accept();
}

void NPVolumeArea::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button of its own, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().x());
    event->accept();
}

void NPVolumeArea::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

namespace NPControls {

void paintPlayButton(QPainter& p, const QRectF& r, const QColor& brand, double shown)
{
    if (r.isEmpty())
        return;
    const double d = std::min(r.width(), r.height());
    const QRectF disc(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The brand's soft shadow below the disc.
    QRadialGradient glow(disc.center() + QPointF(0, 1), d / 2 + 5);
    // With d = 40 the radius is 25, so the stop at 0.8 lies 20 out, at the disc's edge, and the
    // glow fades over the last 5.
    glow.setColorAt(0.8, TileTheme::withOpacity(brand, 0.45));
    glow.setColorAt(1, TileTheme::withOpacity(brand, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(disc.adjusted(-5, -4, 5, 6));
    // From here on the disc's top left corner is the origin.
    p.translate(disc.topLeft());
    PlateMaterial{InsettableShape::circle(), QBrush(brand), true, 1, 1, p.device()->devicePixelRatioF(), true}.paint(p, disc.size());
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25f), 1));
    p.setBrush(Qt::NoBrush);
    // The half unit inset keeps the whole stroke inside the disc.
    p.drawEllipse(QRectF(0.5, 0.5, d - 1, d - 1));
    const double s = std::clamp(shown, 0.0, 1.0);
    const double glyph = d * 0.4 * SymbolLibrary::kBoxPerPoint;
    const auto draw = [&](const QString& name, double opacity, double scale, double dx) {
        if (opacity <= 0.001)
            return;
        p.save();
        p.setOpacity(opacity);
        // Moving to the centre before scaling makes the glyph grow and shrink about its middle.
        p.translate(d / 2 + dx, d / 2);
        p.scale(scale, scale);
        SymbolLibrary::instance().draw(p, name, QRectF(-glyph / 2, -glyph / 2, glyph, glyph), QBrush(Qt::white));
        p.restore();
    };
    // Halfway, at s = 0.5, both glyphs have opacity 0.5 and scale 0.7, so they swap at equal size.
    draw(QStringLiteral("pause.fill"), s, 0.4 + 0.6 * s, 0);
    draw(QStringLiteral("play.fill"), 1 - s, 1 - 0.6 * s, d * 0.035);
    p.restore();
}

void paintSkip(QPainter& p, const QRectF& r, const QString& symbol, const QColor& color)
{
    if (r.isEmpty())
        return;
    const double points = r.width() * 0.55, g = points * SymbolLibrary::kBoxPerPoint;
    kit::Symbol3DPictures::paint(p, symbol, points, QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g), QBrush(color));
}

void paintVolumeTrack(QPainter& p, const QRectF& r, double level, const QColor& brand, const QColor& base)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const double v = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    const double scale = p.device()->devicePixelRatioF();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double y = r.center().y() - 2;
    p.save();
    p.translate(r.left(), y);
    PlateMaterial{InsettableShape::capsule(), QBrush(TileTheme::withOpacity(base, 0.28)), false, 0, 0, scale, true}.paint(
        p, QSizeF(r.width(), 4));
    // The fill is at least as wide as it is high, so a tiny level still gives a round dot; level 0
    // draws none.
    if (v > 0)
        PlateMaterial{InsettableShape::capsule(), QBrush(brand), true, 1, 1, scale, false}.paint(p, QSizeF(std::max(v * r.width(), 4.0), 4));
    p.restore();
    // The knob travels the width less its own 10: in a track 110 wide, level 0.5 puts its centre
    // at 55. The fill's end, at v times the width, stays under the knob at both ends.
    const QRectF knob(r.left() + v * (r.width() - 10), r.center().y() - 5, 10, 10);
    QRadialGradient shadow(knob.center() + QPointF(0, 0.5), 6.5);
    shadow.setColorAt(0.7, QColor::fromRgbF(0, 0, 0, 0.25f));
    shadow.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(knob.adjusted(-1.5, -1, 1.5, 2));
    Sphere3D::paint(p, knob, QBrush(Qt::white));
    p.restore();
}

} // namespace NPControls
} // namespace qv
