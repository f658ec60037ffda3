/*
 * Draws the page dots itself and leaves the arrows to two sibling buttons that it places, shows,
 * hides and deletes. A change of state enters through set(), which switches the arrows' clicks at
 * once and then moves one shared opacity to its target, by a fade or a jump. The arrows read that
 * opacity when they paint, so dots and arrows fade together. Whether the widget is really shown
 * follows from the owner's wish, the shown state and the opacity, and is worked out again whenever
 * one of them changes.
 */
#include "parts/StackControls.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "parts/ReceivesOwnClicks.h"
#include "settings/LocalizedStringCache.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace qv {

namespace {

constexpr QSizeF arrowHit(22, 30);
constexpr QSizeF arrowCapsule(18, 26);
constexpr double edgePadding = 2;
constexpr double dot = 4;
constexpr double dotSpacing = 4;

// One round chevron; its whole 22 × 30 frame takes the click.
class StackArrow : public QAbstractButton {
public:
    StackArrow(QString symbol, const StackControls& controls, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
        , m_controls(controls)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        resize(arrowHit.toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double o = m_controls.opacity();
        if (o <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(o);
        const QRectF capsule(QPointF((width() - arrowCapsule.width()) / 2, (height() - arrowCapsule.height()) / 2),
                             arrowCapsule);
        const QPainterPath path = kit::continuousRoundedRect(capsule, arrowCapsule.width() / 2);
        kit::drawShapeShadow(p, path, QColor(0, 0, 0, int(0.30 * 255)), 3, QPointF(0, 1), 0x57ac);
        p.fillPath(path, QColor(0, 0, 0, int(0.42 * 255)));
        QPen edge(QColor(255, 255, 255, int(0.22 * 255)), 0.5);
        // The half-point pen straddles its path, so an inset of 0.25 keeps the whole edge inside
        // the capsule.
        p.strokePath(kit::continuousRoundedRect(capsule.adjusted(0.25, 0.25, -0.25, -0.25), arrowCapsule.width() / 2),
                     edge);
        // The glyph at the size of a 9-point black-weight symbol.
        const QRectF glyph(capsule.center() - QPointF(6, 6), QSizeF(12, 12));
        SymbolLibrary::instance().draw(p, m_symbol, glyph, Qt::white);
    }

private:
    QString m_symbol;
    // Read at every paint and never copied, so an arrow must not outlive its controls; their
    // destructor sees to that.
    const StackControls& m_controls;
};

} // namespace

StackControls::StackControls(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    auto make = [this, parent](const char* symbol, const char* key, const char* fallback, int step) {
        auto* arrow = new StackArrow(QString::fromLatin1(symbol), *this, parent);
        // Shown with the controls (showEvent), not with the parent: controls
        // hidden before they were ever shown hear no hideEvent.
        arrow->hide();
        arrow->setAccessibleName(LocalizedStringCache::string(QString::fromLatin1(key), QString::fromLatin1(fallback)));
        connect(arrow, &QAbstractButton::clicked, this, [this, step] {
            // Mouse transparency does not stop a click raised from code, so the state is tested
            // again here: no step is sent once the controls are off, even while they still fade.
            if (shown() && onStep)
                onStep(step);
        });
        return arrow;
    };
    m_previous = make("chevron.left", "stack.previousWidget", "Previous widget", -1);
    m_next = make("chevron.right", "stack.nextWidget", "Next widget", 1);
    // With a count of 0 nothing is shown yet, so this makes the new arrows let the mouse through
    // from the start.
    applyShown();
}

StackControls::~StackControls()
{
    // The arrows are children of the parent and would survive this widget. If the parent has
    // already deleted one, its QPointer is null and the delete does nothing.
    delete m_previous;
    delete m_next;
}

QString StackControls::positionText() const
{
    return LocalizedStringCache::string(QStringLiteral("stack.position"), QStringLiteral("%1 / %2"))
        .arg(m_index + 1)
        .arg(m_count);
}

void StackControls::set(int count, int index, bool visible)
{
    const bool visibleChanged = visible != m_visible;
    // Taken before the members change, since shown() is computed from them.
    const bool wasShown = shown();
    m_count = std::max(count, 0);
    m_index = index;
    m_visible = visible;
    // A hidden widget hears of its geometry only when shown: place the arrows now.
    placeArrows();
    applyShown();
    // Must come before the isVisible() test below: controls about to fade in are still hidden, and
    // would otherwise jump to full opacity.
    lieOverWhileDrawn();
    const double target = shown() ? 1 : 0;
    // Only a change of `visible` fades. A count falling from 2 to 1 jumps, and a call that leaves
    // shown() as it was, such as one with a new index, ends a running fade at its target.
    if (wasShown != shown() && visibleChanged && m_animated && isVisible()) {
        if (!m_fade) {
            m_fade = new QVariantAnimation(this);
            m_fade->setEasingCurve(QEasingCurve::InOutQuad);
            m_fade->setDuration(int(fadeSeconds * 1000));
            connect(m_fade, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant& v) { setOpacity(v.toDouble()); });
        }
        m_fade->stop();
        // Starting from the present opacity lets a fade turned round midway, say at 0.4, go back
        // from there without a flash.
        m_fade->setStartValue(m_opacity);
        m_fade->setEndValue(target);
        m_fade->start();
    } else {
        if (m_fade)
            m_fade->stop();
        setOpacity(target);
    }
    update();
}

void StackControls::applyShown()
{
    const bool on = shown();
    for (QAbstractButton* arrow : {m_previous.data(), m_next.data()}) {
        if (!arrow)
            continue;
        // Hidden controls take no clicks and claim nothing.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
        ReceivesOwnClicks::receivesOwnClicks(arrow, on);
        arrow->setAccessibleDescription(on ? positionText() : QString());
    }
}

void StackControls::setVisible(bool visible)
{
    // Records the owner's wish only. show() and hide() arrive here too, so show() on controls with
    // nothing to draw leaves them hidden until set() turns them on.
    m_placed = visible;
    lieOverWhileDrawn();
}

void StackControls::lieOverWhileDrawn()
{
    // The opacity keeps the widget up through a fade out, and shown() keeps it up at the start of
    // a fade in, when the opacity is still 0. `drawn == isHidden()` means the present state is the
    // wrong one. isHidden() is the widget's own flag, so a hidden parent does not disturb the
    // comparison.
    if (const bool drawn = m_placed && (shown() || m_opacity > 0); drawn == isHidden())
        QWidget::setVisible(drawn);
}

void StackControls::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    // When a fade out reaches 0, this hides the widget, and its hideEvent takes the arrows along.
    lieOverWhileDrawn();
    update();
    for (QAbstractButton* arrow : {m_previous.data(), m_next.data()}) {
        if (arrow)
            arrow->update();
    }
}

void StackControls::placeArrows()
{
    // geometry() is in the parent's coordinates, the same ones the sibling arrows are moved in.
    const QRect r = geometry();
    const int y = r.top() + int((r.height() - arrowHit.height()) / 2);
    if (m_previous)
        m_previous->move(r.left() + int(edgePadding), y);
    // QRect::right() is the last column inside, hence the + 1. For a left of 0 and a width of 160
    // the arrow starts at 160 - 24 = 136 and ends 2 short of the edge.
    if (m_next)
        m_next->move(r.right() + 1 - int(edgePadding + arrowHit.width()), y);
    for (QAbstractButton* arrow : {m_previous.data(), m_next.data()}) {
        if (arrow)
            arrow->raise();
    }
}

void StackControls::resizeEvent(QResizeEvent*)
{
    // Siblings do not travel with this widget, so each resize and each move has to place them
    // again.
    placeArrows();
}

void StackControls::moveEvent(QMoveEvent*)
{
    placeArrows();
}

void StackControls::showEvent(QShowEvent*)
{
    placeArrows();
    for (QAbstractButton* arrow : {m_previous.data(), m_next.data()}) {
        if (arrow)
            arrow->show();
    }
}

void StackControls::hideEvent(QHideEvent*)
{
    for (QAbstractButton* arrow : {m_previous.data(), m_next.data()}) {
        if (arrow)
            arrow->hide();
    }
}

void StackControls::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // The page dots in a pill 5 points above the bottom edge.
    const int dots = std::max(m_count, 1);
    // Three dots make a row of 3 * 4 + 2 * 4 = 20 and a pill of 34 × 12. The dots start 7, 15 and
    // 23 from its left, which leaves 7 after the last.
    const QSizeF row(dots * dot + (dots - 1) * dotSpacing, dot);
    const QSizeF pill(row.width() + 14, row.height() + 8);
    const QRectF pillRect(QPointF((width() - pill.width()) / 2, height() - 5 - pill.height()), pill);
    p.fillPath(kit::continuousRoundedRect(pillRect, pill.height() / 2), QColor(0, 0, 0, int(0.32 * 255)));
    for (int i = 0; i < dots; ++i) {
        const QRectF d(pillRect.left() + 7 + i * (dot + dotSpacing), pillRect.top() + 4, dot, dot);
        p.setPen(Qt::NoPen);
        // m_index is stored as given; a value outside the row leaves all dots dim.
        p.setBrush(QColor(255, 255, 255, int((i == m_index ? 0.95 : 0.30) * 255)));
        p.drawEllipse(d);
    }
}

} // namespace qv
