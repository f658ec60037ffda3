#include "StackDemoView.h"

#include "host/WidgetHostView.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "look/Metrics.h"
#include "look/ThemeStore.h"
#include "model/WidgetShowcase.h"
#include "parts/StackControls.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "ui/kit/UIStyle.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace qv {

namespace {

long long& demoPaints()
{
    static long long count = 0;
    return count;
}

constexpr double kCrossFade = 0.35; // seconds

} // namespace

StackDemoView::StackDemoView(const Setup& setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("StackDemoView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_environment.showsDemoContent = true;
    m_environment.fetchesLiveData = false;
    m_environment.hardwareSamplingAllowed = false;
    m_environment.animationPace = AnimationPace::efficient();
    m_environment.snapshotMode = setup.snapshot;
    m_environment.colorScheme = ColorScheme::dark;
    m_environment.themeStore = setup.theme;
    m_environment.tickerReference = setup.ticker;
    m_environment.services = ApplicationTileServices::forPreviews();
    if (setup.snapshot)
        m_environment.pinnedTime = SnapshotClock::pinned();
    // The controls draw off screen at the tile's size; their arrows are
    // siblings inside this stage.
    m_controlsStage = new QWidget(this);
    m_controlsStage->hide();
    m_controlsStage->resize(StackDemoPhase::tile.toSize());
    m_controls = new StackControls(m_controlsStage);
    m_controls->setAnimated(false);
    m_controls->resize(StackDemoPhase::tile.toSize());
}

QStringList StackDemoView::memberKinds() { return WidgetShowcase::kinds(Showcase::stackDemo); }

WidgetInstance StackDemoView::mockInstance(const QString& kind)
{
    static QHash<QString, QUuid> ids;
    auto it = ids.find(kind);
    if (it == ids.end())
        it = ids.insert(kind, QUuid::createUuid());
    std::optional<WidgetSettings> settings;
    for (const ShowcaseEntry& e : WidgetShowcase::cast(Showcase::stackDemo))
        if (e.kind == kind && !e.slot.settings.isEmpty())
            settings = e.slot.settings;
    return WidgetInstance(*it, kind, WidgetSize::wide, 0, 0, -1, -1, std::nullopt, std::nullopt, settings);
}

long long StackDemoView::paintCount() { return demoPaints(); }

void StackDemoView::setTime(double t)
{
    if (t == m_t)
        return;
    m_t = t;
    update();
}

void StackDemoView::setReduceMotion(bool reduce)
{
    if (reduce == m_setup.reduceMotion)
        return;
    m_setup.reduceMotion = reduce;
    update();
}

QSize StackDemoView::sizeHint() const
{
    const QSizeF canvas = StackDemoPhase::canvas(m_setup.scale);
    return QSize(int(std::ceil(canvas.width())), int(std::ceil(canvas.height())));
}

WidgetHostView* StackDemoView::host(const QString& kind)
{
    QPointer<WidgetHostView>& slot = m_hosts[kind];
    if (!slot) {
        slot = new WidgetHostView(mockInstance(kind), false, m_environment, this);
        slot->hide(); // drawn into pictures, never shown as a child
        slot->resize(StackDemoPhase::tile.toSize());
        // A hidden view hears of its size only when shown: lay the tile out now.
        QResizeEvent laidOut(slot->size(), QSize());
        QCoreApplication::sendEvent(slot, &laidOut);
    }
    return slot;
}

void StackDemoView::paintTile(QPainter& painter, const QString& kind, QPointF centre, double scale, double opacity)
{
    if (opacity <= 0.001)
        return;
    WidgetHostView* view = host(kind);
    // Text laid out below two pixels a point comes out wider and is cut: draw
    // at two or more and let the scaling down smooth it.
    const double ratio = painter.device()->devicePixelRatioF() * painter.worldTransform().m11() * scale;
    const QImage picture = view->picture(std::clamp(ratio, 2.0, 8.0));
    const QSizeF size = StackDemoPhase::tile * scale;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), picture);
    painter.restore();
}

void StackDemoView::paintControls(QPainter& painter, QPointF centre, int index, double opacity)
{
    if (opacity <= 0.001)
        return;
    m_controls->set(StackDemoPhase::memberCount, index, true);
    const double ratio = std::clamp(painter.device()->devicePixelRatioF() * painter.worldTransform().m11(), 2.0, 8.0);
    const QSize tile = StackDemoPhase::tile.toSize();
    QImage image(QSize(int(std::ceil(tile.width() * ratio)), int(std::ceil(tile.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        m_controlsStage->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QRectF(centre - QPointF(tile.width() / 2.0, tile.height() / 2.0), QSizeF(tile)), image);
    painter.restore();
}

void StackDemoView::paintEvent(QPaintEvent*)
{
    ++demoPaints();
    const StackDemoPhase s = phase();
    const QSizeF tile = StackDemoPhase::tile;
    const double park = tile.width() + StackDemoPhase::gap;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Centred in whatever room the host gives, scaled about that centre; the
    // canvas does not clip, so the parked tile may reach beyond it.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(m_setup.scale, m_setup.scale);
    const QPointF centre(0, 0);

    // 1. The top tile, cross-fading for 0.35 s after each change of member.
    const QStringList members = memberKinds();
    const QString top = s.controlsShown() ? members[s.index] : members[0];
    double fade = 1;
    QString previous;
    if (!m_setup.reduceMotion && m_setup.period > 0) {
        // Seconds since the member last changed: at phases 0.68 and 0.84, and
        // back to the clock when the cycle starts again.
        const double since = s.index == 1 ? (s.p - 0.68) : s.index == 2 ? (s.p - 0.84) : s.p;
        const double seconds = since * m_setup.period;
        // The cycle's start fades back from the calendar only after a cycle
        // went before: the first frame of a demonstration shows the clock.
        const bool wraps = s.index == 0 && !s.controlsShown();
        const bool cycleBefore = m_t < 0 || m_t >= m_setup.period;
        if (seconds >= 0 && seconds < kCrossFade && (!wraps || cycleBefore)) {
            fade = seconds / kCrossFade;
            previous = wraps ? members.last() : members[(s.index + members.size() - 1) % members.size()];
        }
    }
    if (!previous.isEmpty() && previous != top)
        paintTile(painter, previous, centre, 1, 1 - fade);
    paintTile(painter, top, centre, 1, previous.isEmpty() || previous == top ? 1 : fade);
    if (s.controlsShown())
        paintControls(painter, centre, s.index, s.merge);

    // 2. The dragged weather tile: lifted on a dark backing with a deepening shadow.
    const double d = s.drag;
    const double dragOpacity = 1 - s.merge;
    if (dragOpacity > 0.001) {
        const QPointF at(centre.x() + (1 - d) * park, centre.y());
        const double lift = 1 + 0.05 * d * (1 - s.merge);
        painter.save();
        painter.setOpacity(dragOpacity);
        painter.translate(at);
        painter.scale(lift, lift);
        const double corner = m_setup.theme ? m_setup.theme->tileCorner() : Metrics::defaultTileCornerRadius;
        const QPainterPath shape = kit::continuousRoundedRect(QRectF(QPointF(-tile.width() / 2, -tile.height() / 2), tile), corner);
        if (d > 0.001)
            UI::shadow(painter, shape, QColor::fromRgbF(0, 0, 0, float(0.45 * d)), 16 * d, QPointF(0, 8 * d));
        painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, float(0.42 * d)));
        paintTile(painter, WidgetShowcase::kindFor(Showcase::stackDemo, QStringLiteral("dragged")), QPointF(0, 0), 1, 1);
        painter.restore();
    }

    // 3. The pointer riding on the dragged tile.
    const double pointerOpacity = (1 - s.merge) * s.pointer;
    if (pointerOpacity > 0.001) {
        const QPointF at(centre.x() + (1 - d) * park + 18, centre.y() + 16);
        const double side = 15 * SymbolLibrary::kBoxPerPoint;
        const QRectF box(at - QPointF(side / 2, side / 2), QSizeF(side, side));
        painter.save();
        painter.setOpacity(pointerOpacity);
        // Its shadow is the glyph blurred by 2 points, a point lower.
        kit::drawContentShadow(
            painter, box, [&](QPainter& p) { SymbolLibrary::instance().draw(p, QStringLiteral("cursorarrow"), box, Qt::black); },
            QColor::fromRgbF(0, 0, 0, 0.6f), 2, QPointF(0, 1), 0, true);
        SymbolLibrary::instance().draw(painter, QStringLiteral("cursorarrow"), box, Qt::white);
        painter.restore();
    }

    // 4. The click ripple on the top tile's next arrow.
    if (s.ripple > 0.001) {
        const QPointF at(centre.x() + tile.width() / 2 - 13, centre.y());
        QRadialGradient glow(at, 13 + 6);
        const QColor white = QColor::fromRgbF(1, 1, 1, float(0.9 * s.ripple * s.ripple));
        glow.setColorAt(0, white);
        glow.setColorAt(13.0 / 19.0 * 0.7, white);
        glow.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(at, 19.0, 19.0);
    }
}

} // namespace qv
