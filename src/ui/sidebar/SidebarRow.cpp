/*
 * Paints the sidebar's rows, headings and cards by hand and turns mouse events on them into
 * callbacks. A row draws from its stored value: setValue() replaces it, starts the selection fade
 * and has placeMarks() create, drop and position the tag widgets, whose geometry textRight() then
 * reads to leave room for the text. The tweens only request repaints, and painting reads their
 * progress. Press, move and release share the press position and the drag flag, so one press ends
 * as a click or as a drag, not both. Callbacks that are not set are skipped.
 */
#include "SidebarRow.h"

#include "SidebarBadge.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "parts/BreathingDot.h"
#include "settings/Localization.h"
#include "ui/kit/AITag.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/Tween.h"
#include "ui/kit/UIStyle.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace qv {

namespace {

QFont rowFont(qreal points, QFont::Weight weight)
{
    QFont font;
    // Whole pixels keep the row text on even sizes: 14.8 becomes 15 and 11.5 becomes 12. The lower
    // bound is there because Qt rejects a pixel size of 0.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

// The same at a fractional size (a shrunk title, the card's 10.5 points).
QFont exactFont(qreal points, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(UI::font(points).pointSizeF());
    font.setWeight(weight);
    return font;
}

// The active fill: the dark chrome's own blue, else the chrome's accent.
QColor activeFill(const Theme& chrome) { return chrome.prominentFill(false, false).toQColor(); }

// `text` wrapped into `width` on up to `lines` lines, the last one cut short.
QStringList wrapped(const QString& text, const QFont& font, qreal width, int lines)
{
    const QFontMetricsF metrics(font);
    // A single line needs no layout pass; eliding alone fits it.
    if (lines <= 1)
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList parts;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text and elides it, so nothing is
        // dropped without an ellipsis. With two lines allowed, the first pass stores one part and
        // the second finds 1 + 1 == 2 and finishes.
        if (parts.size() + 1 == lines) {
            parts.append(metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        parts.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return parts;
}

// Uses the font already set on the painter, so set it before calling. The returned height lets the
// caller continue below the last line.
qreal drawLines(QPainter& painter, const QRectF& rect, const QStringList& lines)
{
    const qreal h = QFontMetricsF(painter.font()).height();
    qreal y = 0;
    for (const QString& line : lines) {
        painter.drawText(QRectF(rect.left(), rect.top() + y, rect.width(), h), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += h;
    }
    return y;
}

constexpr qreal kMarkGap = 3;

} // namespace

UpdatePill::UpdatePill(bool onAccent, bool still, QWidget* parent)
    : QWidget(parent)
    , m_onAccent(onAccent)
    , m_still(still)
    , m_dot(new BreathingDotView(ink(), this))
{
    setObjectName(QStringLiteral("updatePill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(L(QStringLiteral("updates.pending.a11y"), QStringLiteral("Update available")));
    // The dot's state is fixed here, including whether it is a still snapshot; changing that later
    // means building a new pill, as SidebarRow::setStill() does.
    BreathingDot dot;
    dot.color = ink();
    dot.size = 5;
    dot.reduceMotion = !UI::animates();
    dot.snapshot = still;
    m_dot->configure(dot);
    m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UpdatePill::setOnAccent(bool onAccent)
{
    // placeMarks() calls this on every resize, so an unchanged state must not cause a repaint.
    if (onAccent == m_onAccent)
        return;
    m_onAccent = onAccent;
    m_dot->setColor(ink());
    update();
}

QSize UpdatePill::sizeHint() const
{
    const QFontMetricsF m(UI::roundedFont(8.8));
    const QString text = L(QStringLiteral("sidebar.updates.pill"), QStringLiteral("Update"));
    // From the left: 5 inset, 5 dot, 3 gap, the text, 5 inset. paintEvent() starts the text at the
    // same 13, so the two must change together.
    return QSize(int(std::ceil(5 + 5 + 3 + m.horizontalAdvance(text) + 5)), int(std::ceil(m.height() + 3)));
}

void UpdatePill::resizeEvent(QResizeEvent*)
{
    // The dot's widget is larger than the dot by the outset on each side. Shifting it left by that
    // outset puts the visible dot itself at 5, centred vertically.
    const qreal side = 5 + 2 * BreathingDot::outset;
    m_dot->setGeometry(QRectF(5 - BreathingDot::outset, height() / 2.0 - side / 2, side, side).toRect());
}

void UpdatePill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_onAccent ? QColor::fromRgbF(0, 0, 0, 0.18f) : UI::withAlpha(orange(), 0.15));
    p.drawPath(kit::continuousRoundedRect(r, r.height() / 2));
    p.setFont(UI::roundedFont(8.8));
    p.setPen(ink());
    p.drawText(r.adjusted(5 + 5 + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               L(QStringLiteral("sidebar.updates.pill"), QStringLiteral("Update")));
}

SidebarRow::SidebarRow(SidebarRowValue value, const Theme& chrome, bool narrow, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_chrome(chrome)
    , m_narrow(narrow)
{
    accessible::install();
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(accessibleText());
    // The tween starts at its final value, so a row created as active appears selected at once
    // instead of fading in.
    m_activeEase = new UI::Tween([this] { update(); }, this, m_value.active ? 1 : 0);
    m_hoverEase = new UI::Tween([this] { update(); }, this, 0);
    UI::followChrome(this, m_chrome);
    // The marks are child widgets and depend on the value, so they are made last, once all members
    // are set.
    placeMarks();
}

SidebarRow::~SidebarRow() = default;

QWidget* SidebarRow::aiTag() const { return m_ai; }
QWidget* SidebarRow::betaTag() const { return m_beta; }

void SidebarRow::setValue(const SidebarRowValue& value)
{
    if (value == m_value)
        return;
    // Compared before the value is overwritten, since only a real change of selection may start
    // the fade and notify accessibility.
    const bool activeChanged = value.active != m_value.active;
    m_value = value;
    setAccessibleName(accessibleText());
    if (activeChanged) {
        // A hidden or still row jumps straight to the new state, as nobody would see the animation
        // or a picture would catch it halfway.
        m_activeEase->setTarget(value.active ? 1 : 0, UI::Curve::easeOut(activeSeconds), isVisible() && !m_still);
        accessible::chosenChanged(this);
    }
    placeMarks();
    updateGeometry();
    update();
}

void SidebarRow::setActive(bool active)
{
    // Goes through setValue() so that the fade, the marks and the accessibility notice all follow.
    SidebarRowValue v = m_value;
    v.active = active;
    setValue(v);
}

void SidebarRow::setStill(bool still)
{
    m_still = still;
    // The pill takes its still flag only at construction, so an existing one is thrown away and
    // made again by placeMarks().
    if (m_pill) {
        delete m_pill;
        placeMarks();
    }
}

QString SidebarRow::accessibleText() const
{
    // A title "Clock" with the subtitle "Time" is read as "Clock, Time".
    return m_value.subtitle ? m_value.title + QStringLiteral(", ") + *m_value.subtitle : m_value.title;
}

double SidebarRow::activeProgress() const { return m_activeEase->value(); }
double SidebarRow::hoverProgress() const { return m_hoverEase->value(); }

void SidebarRow::accessiblePress()
{
    if (action)
        action();
}

void SidebarRow::placeMarks()
{
    // The tags only in full-size rows; the update pill in every form.
    const bool tags = !m_value.compact;
    // Brings one mark in line with the value: made if wanted and absent, deleted if present and
    // unwanted, otherwise kept. The test after the delete relies on the mark's pointer clearing
    // itself when its widget dies.
    auto keep = [&](auto& mark, bool wanted, auto make) {
        if (wanted && !mark)
            mark = make();
        else if (!wanted && mark)
            delete mark.data();
        if (mark) {
            mark->setOnAccent(m_value.active);
            mark->show();
        }
    };
    keep(m_beta, tags && m_value.beta, [this] { return new BetaTag(m_value.active, this); });
    keep(m_ai, tags && m_value.ai, [this] { return new AITag(m_value.active, this); });
    keep(m_pill, m_value.update.has_value(), [this] { return new UpdatePill(m_value.active, m_still, this); });
    qreal right = width() - padH();
    // Placed from the right edge inwards, so the pill is outermost, then the AI tag, then the beta
    // tag. With the edge at 190 and a pill 50 wide, the pill covers 140 to 190 and the next mark
    // ends at 137.
    for (QWidget* mark : {static_cast<QWidget*>(m_pill), static_cast<QWidget*>(m_ai), static_cast<QWidget*>(m_beta)}) {
        if (!mark)
            continue;
        const QSize s = mark->sizeHint();
        mark->setGeometry(QRectF(right - s.width(), (height() - s.height()) / 2.0, s.width(), s.height()).toRect());
        // Mouse events pass through to the row, so pressing on a tag behaves like pressing beside
        // it.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        right -= s.width() + kMarkGap;
    }
}

qreal SidebarRow::textRight() const
{
    // Starts at the right padding and moves left to clear the leftmost mark. It reads the marks'
    // current geometry, so placeMarks() must have run for the present width.
    qreal left = width() - padH();
    for (QWidget* mark : {static_cast<QWidget*>(m_pill), static_cast<QWidget*>(m_ai), static_cast<QWidget*>(m_beta)})
        if (mark)
            left = std::min<qreal>(left, mark->geometry().left() - spacing());
    return left;
}

QFont SidebarRow::titleFont() const
{
    // The active row is bolder and therefore wider, so selecting a row can change its title scale.
    return rowFont(m_value.compact ? 12 : (m_narrow ? 13 : 14.8), m_value.active ? QFont::DemiBold : QFont::Medium);
}

qreal SidebarRow::titleScale() const
{
    // Small rows wrap their title onto a second line instead of shrinking it.
    if (small())
        return 1;
    const qreal room = textRight() - (padH() + badgeSize() + spacing());
    const qreal natural = QFontMetricsF(titleFont()).horizontalAdvance(m_value.title);
    // Leaves the title alone when it fits, and also when no room is left, where the division would
    // give a zero or negative scale.
    if (!(natural > room) || !(room > 0))
        return 1;
    // With 80 of room for a title 100 wide the scale is 0.8, unless the minimum is higher; a title
    // still too long at the minimum is elided when painted.
    return std::max(minimumTitleScale, room / natural);
}

QSize SidebarRow::sizeHint() const
{
    // The height depends on the form of the row and on whether it has a subtitle, not on how the
    // text wraps. Narrow and small forms reserve their second lines even when one is enough, so
    // the row does not change height with its width.
    const qreal padV = m_value.compact ? 4 : 5;
    qreal text = QFontMetricsF(titleFont()).height();
    if (small())
        text *= 2;
    if (m_value.subtitle && !m_value.compact)
        text += 1 + QFontMetricsF(rowFont(11.5, QFont::Normal)).height() * (m_narrow ? 2 : 1);
    return QSize(120, qCeil(qMax(badgeSize(), text) + 2 * padV));
}

QSize SidebarRow::minimumSizeHint() const { return QSize(40, sizeHint().height()); }

void SidebarRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The marks hang from the right edge and are centred vertically, so each new size moves them.
    placeMarks();
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // This fades what the row itself paints; the marks are separate child widgets and keep their
    // full strength.
    if (m_value.dimmed)
        painter.setOpacity(0.72);
    const QRectF bounds = QRectF(rect());
    const QPainterPath shape = kit::continuousRoundedRect(bounds, 8);
    const double a = m_activeEase->value();
    const double h = m_hoverEase->value();
    // Under the selection fill, what an unselected row shows; the fill eases over it.
    if (a < 1) {
        // Hovering strengthens the tint: the violet end goes from 0.13 at rest to 0.20 at full
        // hover, the pink end from 0.05 to 0.10. The outline is inset by 0.4, half its width, so
        // it is not clipped at the row's edge.
        if (m_value.ai) {
            QLinearGradient fill(bounds.topLeft(), bounds.topRight());
            fill.setColorAt(0, UI::withAlpha(AITag::violet(), 0.13 + 0.07 * h));
            fill.setColorAt(1, UI::withAlpha(AITag::pink(), 0.05 + 0.05 * h));
            painter.fillPath(shape, fill);
            painter.setPen(QPen(UI::withAlpha(AITag::violet(), 0.30), 0.8));
            painter.drawPath(kit::continuousRoundedRect(bounds.adjusted(0.4, 0.4, -0.4, -0.4), 8));
        } else if (h > 0) {
            painter.fillPath(shape, UI::withAlpha(m_chrome.textPrimary.toQColor(), 0.05 * h));
        }
    }
    if (a > 0)
        painter.fillPath(shape, UI::withAlpha(activeFill(m_chrome), a));

    const qreal badge = badgeSize();
    drawSidebarBadge(painter, QRectF(padH(), (height() - badge) / 2, badge, badge), m_value.symbol, m_value.badgeID);

    const qreal left = padH() + badge + spacing();
    const qreal width = std::max<qreal>(0, textRight() - left);
    QFont title = titleFont();
    const qreal scale = titleScale();
    // Rounded to whole pixels again: a 15-pixel title at scale 0.8 is drawn at 12.
    if (scale < 1)
        title.setPixelSize(std::max(1, int(std::lround(title.pixelSize() * scale))));
    const bool second = m_value.subtitle && !m_value.compact;
    const QFont sub = rowFont(11.5, QFont::Normal);
    const QStringList titleLines = wrapped(m_value.title, title, width, small() ? 2 : 1);
    const QStringList subLines = second ? wrapped(*m_value.subtitle, sub, width, m_narrow ? 2 : 1) : QStringList();
    const qreal usedTitle = QFontMetricsF(title).height() * titleLines.size();
    // Includes the 1-pixel gap above the subtitle, which is why the subtitle is drawn at y + 1
    // with one pixel less height.
    const qreal usedSub = second ? QFontMetricsF(sub).height() * subLines.size() + 1 : 0;
    qreal y = (height() - usedTitle - usedSub) / 2;
    painter.setFont(title);
    // The text colour moves with the fill, so it stays readable halfway through the fade.
    painter.setPen(UI::mix(m_chrome.textPrimary.toQColor(), Qt::white, a));
    y += drawLines(painter, QRectF(left, y, width, usedTitle), titleLines);
    if (second) {
        painter.setFont(sub);
        painter.setPen(UI::mix(m_chrome.textSecondary.toQColor(), QColor(255, 255, 255, 217), a));
        drawLines(painter, QRectF(left, y + 1, width, usedSub - 1), subLines);
    }
}

void SidebarRow::enterEvent(QEnterEvent*)
{
    m_hover = true;
    m_hoverEase->setTarget(1, UI::Curve::easeOut(hoverSeconds), !m_still);
}

void SidebarRow::leaveEvent(QEvent*)
{
    m_hover = false;
    m_hoverEase->setTarget(0, UI::Curve::easeOut(hoverSeconds), !m_still);
}

void SidebarRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Kept in global coordinates, like the drag callbacks, so the distance stays right even if the
    // row moves under the pointer, for instance by scrolling.
    m_pressAt = event->globalPosition().toPoint();
    m_dragging = false;
}

void SidebarRow::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so moves also arrive with no button held.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->globalPosition().toPoint();
    if (!m_dragging) {
        // Without a drag handler the row never starts dragging, and a release inside it still
        // counts as a click. Below the drag distance the movement is taken as an unsteady click.
        if (!dragStarted || QLineF(*m_pressAt, at).length() < dragDistance)
            return;
        m_dragging = true;
        dragStarted(at);
        // The starting position has already been reported, so dragMoved begins with the next
        // event.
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
    // A finished drag must not also trigger the action, even when it ends over the row it started
    // from.
    if (m_dragging) {
        m_dragging = false;
        if (dragEnded)
            dragEnded(event->globalPosition().toPoint());
        return;
    }
    // Letting go outside the row cancels the click.
    if (rect().contains(event->position().toPoint()) && action)
        action();
}

void SidebarRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!contextMenu)
        return;
    QMenu menu(this);
    // The menu is filled anew for each request, so its entries match the current state; if nothing
    // is added, no menu opens.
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
    accessible::markHeading(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    UI::followChrome(this, m_chrome);
}

QSize SidebarHeader::sizeHint() const
{
    // A header without a title is just a 10-pixel gap and paints nothing.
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
    // Leaves out the 14 above and 5 below that sizeHint() adds, so the text is centred in its own
    // line and not in the whole widget.
    const QRectF line(0, 14, width(), height() - 19);
    if (!m_symbol.isEmpty()) {
        SymbolLibrary::instance().draw(painter, m_symbol, QRectF(x + 2, line.center().y() - 6.5, 13, 13),
                                       m_tint.isValid() ? m_tint : m_chrome.textSecondary.toQColor());
        // The 13-wide symbol sits in a 17-wide slot followed by a gap of 7, so a title with a
        // symbol starts at 32 instead of 8.
        x += 17 + 7;
    }
    const QFont font = rowFont(13, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_chrome.textSecondary.toQColor());
    const qreal w = QFontMetricsF(font).horizontalAdvance(m_title);
    painter.drawText(QRectF(x, line.top(), w + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    x += w + 7;
    // The hairline fills what is left between the title and the right inset, and is dropped when a
    // long title leaves no space.
    if (x < width() - 8)
        painter.fillRect(QRectF(x, line.center().y(), width() - 8 - x, 0.5), m_chrome.separator.toQColor());
}

SidebarCard::SidebarCard(Look look, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_chrome(chrome)
{
    accessible::install();
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_look.title + QStringLiteral(", ") + m_look.subtitle);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the policy says so; without it a subtitle that
    // wraps in a narrow column would be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    UI::followChrome(this, m_chrome);
}

void SidebarCard::accessiblePress()
{
    if (action)
        action();
}

qreal SidebarCard::textHeight(qreal width, QStringList* subtitleLines) const
{
    // The same column as in paintEvent(): outer margins of 10, the tile, a gap of 10 on each side
    // of the text, and the arrow. At width 300 with a tile of 32 that is 228 less the arrow. If
    // the two differ, the measured height no longer fits the painted lines.
    const qreal column = std::max<qreal>(10, width - 2 * 10 - tileSide() - 2 * 10 - 10 * SymbolLibrary::kBoxPerPoint);
    const QFont sub = exactFont(m_look.subtitlePoints, QFont::Normal);
    const QStringList lines = wrapped(m_look.subtitle, sub, column, 6);
    if (subtitleLines)
        *subtitleLines = lines;
    return QFontMetricsF(exactFont(m_look.titlePoints, QFont::Bold)).height() + 2
           + QFontMetricsF(sub).height() * lines.size();
}

int SidebarCard::heightForWidth(int width) const
{
    // The taller of tile and text sets the height: a tile of 32, text of 42 and a padding of 10
    // give 62.
    return int(std::ceil(std::max(tileSide(), textHeight(width)) + 2 * m_look.padV));
}

QSize SidebarCard::sizeHint() const { return QSize(300, heightForWidth(300)); }
QSize SidebarCard::minimumSizeHint() const { return QSize(120, heightForWidth(120)); }

void SidebarCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect());
    const QPainterPath shape = kit::continuousRoundedRect(r, 11);
    p.fillPath(shape, UI::withAlpha(m_look.tint, m_pressed ? 0.16 : 0.10));
    p.setPen(QPen(UI::withAlpha(m_look.tint, 0.35), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width, with the radius reduced to match, so the outline follows the
    // filled shape.
    p.drawPath(kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10.5));

    const qreal side = tileSide();
    const QRectF tile(10, (r.height() - side) / 2, side, side);
    // A tile symbol takes precedence over a picture, and the fallback symbol is used only when
    // neither is there.
    if (!m_look.tileSymbol.isEmpty()) {
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, m_look.tileTop);
        g.setColorAt(1, m_look.tint);
        p.fillPath(kit::continuousRoundedRect(tile, 8), g);
        const qreal box = 14 * SymbolLibrary::kBoxPerPoint;
        SymbolLibrary::instance().draw(p, m_look.tileSymbol, QRectF(tile.center() - QPointF(box / 2, box / 2), QSizeF(box, box)),
                                       Qt::white);
    } else if (m_look.picture) {
        QPainterPath square;
        square.addRect(tile);
        UI::shadow(p, square, QColor::fromRgbF(0, 0, 0, 0.25f), 3, QPointF(0, 1.5));
        p.drawImage(tile, *m_look.picture);
    } else {
        // The symbol is drawn once to form its shadow and again in the tint on top, so the shadow
        // follows its outline, not the square tile.
        kit::drawContentShadow(
            p, tile, [&](QPainter& q) { SymbolLibrary::instance().draw(q, m_look.fallbackSymbol, tile, Qt::black); },
            QColor::fromRgbF(0, 0, 0, 0.25f), 3, QPointF(0, 1.5), 0, true);
        SymbolLibrary::instance().draw(p, m_look.fallbackSymbol, tile, m_look.tint);
    }

    const qreal arrow = 10 * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, m_look.arrow, QRectF(r.width() - 10 - arrow, (r.height() - arrow) / 2, arrow, arrow),
                                   m_look.tint);
    QStringList lines;
    // Painting reuses the lines wrapped during measuring, so the block centred here is exactly the
    // text drawn below.
    const qreal text = textHeight(r.width(), &lines);
    const qreal left = tile.right() + 10;
    const qreal column = std::max<qreal>(10, r.width() - left - 10 - arrow - 10);
    qreal y = (r.height() - text) / 2;
    const QFont title = exactFont(m_look.titlePoints, QFont::Bold);
    p.setFont(title);
    p.setPen(m_chrome.textPrimary.toQColor());
    const qreal th = QFontMetricsF(title).height();
    p.drawText(QRectF(left, y, column, th), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(title).elidedText(m_look.title, Qt::ElideRight, column));
    y += th + 2;
    p.setFont(exactFont(m_look.subtitlePoints, QFont::Normal));
    p.setPen(m_chrome.textSecondary.toQColor());
    drawLines(p, QRectF(left, y, column, r.height() - y), lines);
}

void SidebarCard::enterEvent(QEnterEvent*) { update(); }
void SidebarCard::leaveEvent(QEvent*)
{
    // Leaving the card drops the press, so a later release does not trigger the action.
    m_pressed = false;
    update();
}

void SidebarCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void SidebarCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the action runs, so the card is no longer marked as pressed while the action
    // does its work.
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()) && action)
        action();
}

} // namespace qv
