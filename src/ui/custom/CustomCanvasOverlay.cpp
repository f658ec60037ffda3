/*
 * Handles painting, mouse gestures and arrow keys for a surface that holds only a copy of the rows
 * and no selection: changes go out through the binding's functions. The binding and the reported
 * frames together produce `m_layout`, which painting and hit testing use, so it is rebuilt
 * whenever either changes. A left press runs `begin`, moves run `changed`, and the release runs
 * `ended`, which treats a gesture that never reached the threshold as a click.
 * `CustomCanvasEditingModifier` creates, feeds and removes the surface.
 */
#include "CustomCanvasOverlay.h"

#include "CustomWidgetEditorModel.h"
#include "settings/Localization.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QLoggingCategory>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcCustomEditorView)

namespace qv {

namespace {

QPointF canvasPositionOf(const QList<CustomRow>& rows, const QList<int>& path)
{
    const CustomRow* row = CustomRowPaths::row(rows, path);
    if (!row)
        return {50, 50};
    return {row->x.value_or(50), row->y.value_or(50)};
}

QString canvasNumber(double v)
{
    // %g drops trailing zeros: 50.0 prints as 50, 33.34 as 33.3.
    return QString::asprintf("%g", std::round(v * 10) / 10);
}

} // namespace

CustomCanvasOverlay::CustomCanvasOverlay(CustomCanvasBinding canvas, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_canvas(std::move(canvas))
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("editorCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    m_layout = CustomCanvasMath::layout(m_canvas.rows, m_geometry);
}

void CustomCanvasOverlay::setCanvas(CustomCanvasBinding canvas)
{
    // A running drag is left alone: it keeps its own path, area and start, so a new binding can
    // arrive between two mouse moves without ending the gesture.
    m_canvas = std::move(canvas);
    m_layout = CustomCanvasMath::layout(m_canvas.rows, m_geometry);
    update();
}

void CustomCanvasOverlay::setFrames(const CustomCanvasGeometry& geometry)
{
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    m_layout = CustomCanvasMath::layout(m_canvas.rows, m_geometry);
    update();
}

void CustomCanvasOverlay::setScale(qreal scale)
{
    // `tilePoint` divides by this, so zero and negative values must not get in; the floor is 0.1
    // and a non-finite scale becomes 1.
    const qreal s = std::isfinite(scale) ? std::max(scale, 0.1) : 1.0;
    if (s == m_scale)
        return;
    m_scale = s;
    update();
}

std::optional<QList<int>> CustomCanvasOverlay::selection() const
{
    return m_canvas.selection ? m_canvas.selection() : std::nullopt;
}

void CustomCanvasOverlay::select(const std::optional<QList<int>>& path)
{
    if (m_canvas.select)
        m_canvas.select(path);
    update();
}

QPointF CustomCanvasOverlay::tilePoint(const QPointF& screen) const { return screen / m_scale; }

std::optional<CustomCanvasMath::Item> CustomCanvasOverlay::selectedItem() const
{
    const auto sel = selection();
    if (!sel)
        return std::nullopt;
    // The result is also empty when a row is selected but no frame was reported for it; then
    // neither outline nor label is drawn.
    for (const CustomCanvasMath::Item& item : m_layout.items)
        if (item.path == *sel)
            return item;
    return std::nullopt;
}

QString CustomCanvasOverlay::positionText(double x, double y)
{
    QString text = L(QStringLiteral("custom.canvas.position"), QStringLiteral("X %@  Y %@"));
    const int first = text.indexOf(QLatin1String("%@"));
    if (first >= 0)
        text.replace(first, 2, canvasNumber(x));
    const int second = text.indexOf(QLatin1String("%@"));
    if (second >= 0)
        text.replace(second, 2, canvasNumber(y));
    return text;
}

QString CustomCanvasOverlay::labelText() const
{
    return m_drag && m_drag->moving ? positionText(m_drag->x, m_drag->y) : QString();
}

QRectF CustomCanvasOverlay::labelRect() const
{
    if (!m_drag || !m_drag->moving || m_drag->path != selection())
        return {};
    const auto item = selectedItem();
    if (!item)
        return {};
    // Must match the font set in `paintEvent`, or the text would not fit the measured box.
    QFont f = font();
    f.setPointSizeF(10);
    f.setWeight(QFont::DemiBold);
    const QFontMetricsF fm(f);
    const QSizeF size(fm.horizontalAdvance(labelText()) + 10, fm.height() + 4);
    const QRectF frame(item->frame.topLeft() * m_scale, item->frame.size() * m_scale);
    // The label's centre sits 12 above the frame but never less than 8 from the top edge: a frame
    // at 30 gives 18, one at 5 gives 8.
    const qreal cy = std::max(frame.top() - 12, 8.0);
    return QRectF(QPointF(frame.center().x() - size.width() / 2, cy - size.height() / 2), size);
}

void CustomCanvasOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_chrome.accent.toQColor();
    // Drawn in screen points: the frames are scaled, line widths are not.
    if (m_drag && m_drag->moving && !m_drag->path.isEmpty()) {
        // Areas are keyed by the free row's path, which is the dragged path without its last
        // index.
        const auto area = m_layout.areas.constFind(m_drag->path.mid(0, m_drag->path.size() - 1));
        if (area != m_layout.areas.constEnd()) {
            const QRectF a(area->topLeft() * m_scale, area->size() * m_scale);
            QColor g = accent;
            g.setAlphaF(0.9f);
            if (m_drag->guideX)
                p.fillRect(QRectF(a.center().x() - 0.5, a.top(), 1, a.height()), g);
            if (m_drag->guideY)
                p.fillRect(QRectF(a.left(), a.center().y() - 0.5, a.width(), 1), g);
        }
    }
    if (const auto item = selectedItem()) {
        const QRectF frame(item->frame.topLeft() * m_scale, item->frame.size() * m_scale);
        // Grows the frame by 2, then pulls it in by half the pen width, so the outer edge of the
        // 1.5 line lies exactly 2 outside the frame.
        const QRectF outline = frame.adjusted(-2, -2, 2, 2).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(QPen(accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(outline, 4, 4);
        const QRectF label = labelRect();
        if (!label.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawRoundedRect(label, label.height() / 2, label.height() / 2);
            QFont f = font();
            f.setPointSizeF(10);
            f.setWeight(QFont::DemiBold);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(label, Qt::AlignCenter, labelText());
        }
    }
}

void CustomCanvasOverlay::begin(const QPointF& at)
{
    // Keeps an empty path when nothing under the pointer can be dragged; `changed` then returns at
    // once and the release counts as a click.
    Drag d;
    QList<QList<int>> candidates;
    for (const CustomCanvasMath::Item& hit : CustomCanvasMath::hits(at, m_layout.items)) {
        if (!CustomCanvasMath::isOnFreeCanvas(m_canvas.rows, hit.path))
            continue;
        if (!m_layout.areas.contains(hit.path.mid(0, hit.path.size() - 1)))
            continue;
        candidates << hit.path;
    }
    if (!candidates.isEmpty()) {
        const auto sel = selection();
        // `hits` lists deeper rows first, so the first candidate is the deepest; a selected row
        // under the pointer takes precedence, which lets a container be dragged although a child
        // covers it.
        d.path = sel && candidates.contains(*sel) ? *sel : candidates.first();
        d.area = m_layout.areas.value(d.path.mid(0, d.path.size() - 1));
        d.start = canvasPositionOf(m_canvas.rows, d.path);
        d.x = d.start.x();
        d.y = d.start.y();
    }
    m_drag = d;
}

void CustomCanvasOverlay::changed(const QPointF& t, Qt::KeyboardModifiers modifiers)
{
    if (!m_drag || m_drag->path.isEmpty())
        return;
    Drag& d = *m_drag;
    if (!d.moving) {
        // The translation is in tile units; times the scale it is screen distance, so the
        // threshold feels the same at different scales: at 0.5 a move of 6 tile units is needed.
        if (std::hypot(t.x(), t.y()) * m_scale < dragThreshold)
            return;
        d.moving = true;
        select(d.path);
        setFocus(Qt::MouseFocusReason);
    }
    // Some window managers take Alt+drag: Ctrl turns snapping off as well.
    const bool snapping = !(modifiers & (Qt::AltModifier | Qt::ControlModifier));
    // The translation counts from the press, not from the last event, so snapping offsets do not
    // add up. Starting at 50 in an area 200 wide, 20 units to the right give 60. The lower limit
    // of 1 prevents division by zero.
    const double nx = d.start.x() + t.x() / std::max(d.area.width(), 1.0) * 100;
    const double ny = d.start.y() + t.y() / std::max(d.area.height(), 1.0) * 100;
    const CustomCanvasMath::Snapped sx = CustomCanvasMath::snap(nx, snapping);
    const CustomCanvasMath::Snapped sy = CustomCanvasMath::snap(ny, snapping);
    d.guideX = sx.guide;
    d.guideY = sy.guide;
    // With snapping, many mouse moves end on the same step; only a new position is logged and sent
    // on.
    if (sx.value != d.x || sy.value != d.y) {
        d.x = sx.value;
        d.y = sy.value;
        const QList<int> path = d.path;
        qCInfo(lcCustomEditorView, "custom editor canvas moved: %s", qPrintable(positionText(d.x, d.y)));
        if (m_canvas.move)
            m_canvas.move(path, sx.value, sy.value);
    }
    update();
}

void CustomCanvasOverlay::ended(const QPointF& at)
{
    setFocus(Qt::MouseFocusReason);
    const bool moved = m_drag && m_drag->moving;
    m_drag.reset();
    if (!moved)
        select(CustomCanvasMath::pick(at, m_layout.items, selection()));
    update();
}

void CustomCanvasOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressAt = tilePoint(event->position());
    begin(m_pressAt);
}

void CustomCanvasOverlay::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed)
        return;
    changed(tilePoint(event->position()) - m_pressAt, event->modifiers());
}

void CustomCanvasOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    ended(tilePoint(event->position()));
}

void CustomCanvasOverlay::keyPressEvent(QKeyEvent* event)
{
    const auto sel = selection();
    if (event->key() == Qt::Key_Escape) {
        if (!sel) {
            event->ignore();
            return;
        }
        select(std::nullopt);
        event->accept();
        return;
    }
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Ignored keys go on to the parent widget, so arrows can still be used there when no row is
    // selected or the selected one is not on a free canvas.
    if (!arrow || !sel || !CustomCanvasMath::isOnFreeCanvas(m_canvas.rows, *sel)) {
        event->ignore();
        return;
    }
    const double step = event->modifiers() & Qt::ShiftModifier ? 5 : 1;
    const QPointF at = canvasPositionOf(m_canvas.rows, *sel);
    double x = at.x(), y = at.y();
    switch (key) {
    case Qt::Key_Left: x -= step; break;
    case Qt::Key_Right: x += step; break;
    case Qt::Key_Up: y -= step; break;
    default: y += step; break;
    }
    // Arrow keys bypass `snap`, so 50 goes to 51 instead of back to the centre; `tenth` also keeps
    // the result within 0 to 100.
    if (m_canvas.move)
        m_canvas.move(*sel, CustomCanvasMath::tenth(x), CustomCanvasMath::tenth(y));
    event->accept();
}

CustomCanvasEditingModifier::CustomCanvasEditingModifier(std::optional<CustomCanvasBinding> canvas, qreal scale)
    : m_canvas(std::move(canvas))
    , m_scale(std::isfinite(scale) ? std::max(scale, 0.1) : 1.0)
{
}

void CustomCanvasEditingModifier::apply(QWidget* host, QPointer<CustomCanvasOverlay>& overlay, const QRectF& tile,
                                        const CustomCanvasGeometry& geometry, const Theme& chrome) const
{
    if (!m_canvas) {
        // Deleting a null pointer is harmless, and the caller's QPointer clears itself, so a later
        // call with a canvas creates a new overlay.
        delete overlay.data();
        return;
    }
    if (!overlay) {
        overlay = new CustomCanvasOverlay(*m_canvas, chrome, host);
        overlay->show();
    } else {
        overlay->setCanvas(*m_canvas);
    }
    overlay->setScale(m_scale);
    overlay->setFrames(geometry);
    // Rounds outwards to whole pixels, so the overlay covers the full tile.
    const QRect r = tile.toAlignedRect();
    if (overlay->geometry() != r)
        overlay->setGeometry(r);
    // Siblings stacked above would otherwise take the mouse events and cover the outline.
    overlay->raise();
}

} // namespace qv
