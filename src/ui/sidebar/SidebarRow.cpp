#include "SidebarRow.h"

#include "SidebarBadge.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace qv {

namespace {

const QColor kAIViolet(140, 82, 255);
const QColor kAIPink(255, 85, 170);
const QColor kUpdateOrange = QColor::fromRgbF(1.0f, 0.55f, 0.16f);

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

QFont rowFont(qreal points, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

// The active fill: the dark chrome's own blue, else the chrome's accent.
QColor activeFill(const Theme& chrome)
{
    const Theme& dark = Theme::appChromeDark();
    if (chrome.id == dark.id && chrome.accent == dark.accent)
        return QColor("#096BD1");
    return chrome.accent.toQColor();
}

// Draws `text` elided into `rect` on up to `lines` lines; returns the height used.
qreal drawLines(QPainter& painter, const QRectF& rect, const QString& text, int lines)
{
    const QFontMetricsF metrics(painter.font());
    if (lines <= 1) {
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, rect.width()));
        return metrics.height();
    }
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    qreal y = 0;
    int drawn = 0;
    QStringList parts;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        ++drawn;
        if (drawn == lines) {
            parts.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width()));
            break;
        }
        parts.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    for (const QString& part : parts) {
        painter.drawText(QRectF(rect.left(), rect.top() + y, rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         part.trimmed());
        y += metrics.height();
    }
    return y;
}

} // namespace

SidebarRow::SidebarRow(SidebarRowValue value, const Theme& chrome, bool narrow, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_chrome(chrome)
    , m_narrow(narrow)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(accessibleText());
}

void SidebarRow::setValue(const SidebarRowValue& value)
{
    if (value == m_value)
        return;
    m_value = value;
    setAccessibleName(accessibleText());
    updateGeometry();
    update();
}

void SidebarRow::setActive(bool active)
{
    SidebarRowValue v = m_value;
    v.active = active;
    setValue(v);
}

QString SidebarRow::accessibleText() const
{
    return m_value.subtitle ? m_value.title + QStringLiteral(", ") + *m_value.subtitle : m_value.title;
}

QSize SidebarRow::sizeHint() const
{
    const qreal padV = m_value.compact ? 4 : 5;
    qreal text = QFontMetricsF(rowFont(m_value.compact ? 12 : (m_narrow ? 13 : 14.8), QFont::Medium)).height();
    if (small())
        text *= 2;
    if (m_value.subtitle && !m_value.compact)
        text += 1 + QFontMetricsF(rowFont(11.5, QFont::Normal)).height() * (m_narrow ? 2 : 1);
    return QSize(120, qCeil(qMax(badgeSize(), text) + 2 * padV));
}

QSize SidebarRow::minimumSizeHint() const { return QSize(40, sizeHint().height()); }

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_value.dimmed)
        painter.setOpacity(0.72);
    const QRectF bounds = QRectF(rect());
    const QPainterPath shape = kit::continuousRoundedRect(bounds, 8);
    if (m_value.active) {
        painter.fillPath(shape, activeFill(m_chrome));
    } else if (m_value.ai) {
        QLinearGradient fill(bounds.topLeft(), bounds.topRight());
        fill.setColorAt(0, withAlpha(kAIViolet, m_hover ? 0.20 : 0.13));
        fill.setColorAt(1, withAlpha(kAIPink, m_hover ? 0.10 : 0.05));
        painter.fillPath(shape, fill);
        painter.setPen(QPen(withAlpha(kAIViolet, 0.30), 0.8));
        painter.drawPath(kit::continuousRoundedRect(bounds.adjusted(0.4, 0.4, -0.4, -0.4), 8));
    } else if (m_hover) {
        painter.fillPath(shape, withAlpha(m_chrome.textPrimary.toQColor(), 0.05));
    }

    const qreal padH = m_value.compact || m_narrow ? 5 : 7;
    const qreal spacing = small() ? 6 : 10;
    const qreal badge = badgeSize();
    drawSidebarBadge(painter, QRectF(padH, (height() - badge) / 2, badge, badge), m_value.symbol, m_value.badgeID);

    qreal right = width() - padH;
    const QColor ink = m_value.active ? QColor(Qt::white) : m_chrome.textPrimary.toQColor();
    auto capsule = [&](const QString& text, const QColor& color, bool dot) {
        QFont font = rowFont(8.8, QFont::Bold);
        painter.setFont(font);
        const qreal w = QFontMetricsF(font).horizontalAdvance(text) + 10 + (dot ? 8 : 0);
        const QRectF box(right - w, height() / 2.0 - 7, w, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_value.active ? QColor(0, 0, 0, 46) : withAlpha(color, 0.15));
        painter.drawRoundedRect(box, 7, 7);
        const QColor fore = m_value.active ? QColor(Qt::white) : color;
        if (dot) {
            painter.setBrush(fore);
            painter.drawEllipse(QPointF(box.left() + 7.5, box.center().y()), 2.5, 2.5);
        }
        painter.setPen(fore);
        painter.drawText(box.adjusted(dot ? 11 : 5, 0, -5, 0), Qt::AlignCenter, text);
        right = box.left() - 3;
    };
    if (m_value.update)
        capsule(L(QStringLiteral("sidebar.updates.pill"), QStringLiteral("Update")), kUpdateOrange, true);
    if (m_value.ai && !m_value.compact)
        capsule(QStringLiteral("AI"), kAIViolet, false);

    const qreal left = padH + badge + spacing;
    const QRectF textBox(left, 0, qMax<qreal>(0, right - left), height());
    const QFont title = rowFont(m_value.compact ? 12 : (m_narrow ? 13 : 14.8), m_value.active ? QFont::DemiBold : QFont::Medium);
    const bool second = m_value.subtitle && !m_value.compact;
    const QFont sub = rowFont(11.5, QFont::Normal);
    const qreal titleH = QFontMetricsF(title).height() * (small() ? 2 : 1);
    const qreal subH = second ? QFontMetricsF(sub).height() * (m_narrow ? 2 : 1) + 1 : 0;
    // Measure the title as drawn so short titles centre with their row.
    painter.setFont(title);
    const int titleLines = small() && QFontMetricsF(title).horizontalAdvance(m_value.title) > textBox.width() ? 2 : 1;
    const qreal usedTitle = QFontMetricsF(title).height() * titleLines;
    qreal y = (height() - usedTitle - subH) / 2;
    Q_UNUSED(titleH);
    painter.setPen(ink);
    y += drawLines(painter, QRectF(textBox.left(), y, textBox.width(), usedTitle), m_value.title, titleLines);
    if (second) {
        painter.setFont(sub);
        painter.setPen(m_value.active ? QColor(255, 255, 255, 217) : m_chrome.textSecondary.toQColor());
        drawLines(painter, QRectF(textBox.left(), y + 1, textBox.width(), subH - 1), *m_value.subtitle, m_narrow ? 2 : 1);
    }
}

void SidebarRow::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void SidebarRow::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void SidebarRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressAt = event->globalPosition().toPoint();
    m_dragging = false;
}

void SidebarRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->globalPosition().toPoint();
    if (!m_dragging) {
        if (!dragStarted || QLineF(*m_pressAt, at).length() < dragDistance)
            return;
        m_dragging = true;
        dragStarted(at);
        return;
    }
    if (dragMoved)
        dragMoved(at);
}

void SidebarRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return QWidget::mouseReleaseEvent(event);
    m_pressAt.reset();
    if (m_dragging) {
        m_dragging = false;
        if (dragEnded)
            dragEnded(event->globalPosition().toPoint());
        return;
    }
    if (rect().contains(event->position().toPoint()) && action)
        action();
}

void SidebarRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!contextMenu)
        return;
    QMenu menu(this);
    contextMenu(menu);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

SidebarHeader::SidebarHeader(QString title, QString symbol, QColor tint, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_symbol(std::move(symbol))
    , m_tint(std::move(tint))
    , m_chrome(chrome)
{
    setAccessibleName(m_title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SidebarHeader::sizeHint() const
{
    if (m_title.isEmpty())
        return QSize(10, 10);
    return QSize(120, qCeil(QFontMetricsF(rowFont(13, QFont::DemiBold)).height()) + 14 + 5);
}

void SidebarHeader::paintEvent(QPaintEvent*)
{
    if (m_title.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = 8;
    const QRectF line(0, 14, width(), height() - 19);
    if (!m_symbol.isEmpty()) {
        SymbolLibrary::instance().draw(painter, m_symbol, QRectF(x + 2, line.center().y() - 6.5, 13, 13),
                                       m_tint.isValid() ? m_tint : m_chrome.textSecondary.toQColor());
        x += 17 + 7;
    }
    const QFont font = rowFont(13, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_chrome.textSecondary.toQColor());
    const qreal w = QFontMetricsF(font).horizontalAdvance(m_title);
    painter.drawText(QRectF(x, line.top(), w + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    x += w + 7;
    if (x < width() - 8)
        painter.fillRect(QRectF(x, line.center().y(), width() - 8 - x, 0.5), m_chrome.separator.toQColor());
}

} // namespace qv
