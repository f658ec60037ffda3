/*
 * Turns a theme and a button state into colours, and paints a push button that eases from one set
 * of colours to the next. Both public constructors wrap their style in a function and pass it to
 * the private one, so the drawing code does not depend on the style chosen. Events and the pressed
 * and released signals lead to restyle, which compares the live state with m_last and either jumps
 * to the new look or starts m_motion. Each tick blends from m_from towards the look of m_last into
 * m_shown, and paintEvent draws m_shown.
 */
#include "ui/kit/KitButton.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace qv {

ButtonLook SettingsButtonStyle::look(const Theme& chrome, ButtonState s) const
{
    ButtonLook l;
    l.borderWidth = 0.5;
    l.border = prominent ? QColor(Qt::transparent) : UI::color(chrome.separator, 0.8);
    // Disabled is tested first, so a disabled prominent button gets the plain grey fill; only its
    // border still differs.
    if (!s.enabled) {
        l.label = UI::color(chrome.textSecondary);
        l.fill = UI::color(chrome.textSecondary, 0.12);
    } else if (prominent) {
        l.label = chrome.prominentLabel().toQColor();
        l.fill = chrome.prominentFill(false, s.pressed).toQColor();
    } else {
        l.label = UI::color(chrome.textPrimary);
        l.fill = UI::color(chrome.textSecondary, s.pressed ? 0.23 : 0.12);
    }
    return l;
}

ButtonLook AccentButtonStyle::look(const Theme& theme, ButtonState s) const
{
    ButtonLook l;
    const bool glass = kind == Kind::glass;
    l.border = glass ? UI::color(theme.separator) : QColor(Qt::transparent);
    if (!s.enabled) {
        l.label = UI::color(theme.textSecondary);
        l.fill = UI::color(theme.textSecondary, 0.12);
    } else if (!glass) {
        l.label = theme.prominentLabel().toQColor();
        l.fill = theme.prominentFill(s.hovered, s.pressed).toQColor();
    } else {
        // A button held under the mouse is both pressed and hovered; pressed is tested first, so
        // it gets 0.24, not 0.2. The fill must be set before the label, whose ink is worked out
        // from it.
        l.fill = UI::color(theme.textSecondary, s.pressed ? 0.24 : (s.hovered ? 0.2 : 0.14));
        // Read against the fill as it lies on a card.
        l.label = UI::accentInk(theme, UI::over(UI::color(theme.surfaceElevated), l.fill));
    }
    return l;
}

// The hover time of 0 makes restyle jump instead of easing; this style's look ignores hovering
// anyway.
KitButton::KitButton(const QString& text, SettingsButtonStyle style, const Theme& chrome, QWidget* parent)
    : KitButton(text, [style](const Theme& t, ButtonState s) { return style.look(t, s); }, chrome,
                UI::font(12, QFont::Medium), QMarginsF(13, 5.5, 13, 5.5), 120, 0, parent)
{
}

KitButton::KitButton(const QString& text, AccentButtonStyle style, const Theme& theme, QWidget* parent)
    : KitButton(text, [style](const Theme& t, ButtonState s) { return style.look(t, s); }, theme,
                UI::font(12.5, QFont::Medium), QMarginsF(14, 7, 14, 7), 120, 140, parent)
{
}

KitButton::KitButton(const QString& text, Look look, const Theme& theme, QFont font, QMarginsF padding, int pressMs,
                     int hoverMs, QWidget* parent)
    : QPushButton(text, parent)
    , m_look(std::move(look))
    , m_theme(theme)
    , m_font(std::move(font))
    , m_padding(padding)
    , m_pressMs(pressMs)
    , m_hoverMs(hoverMs)
    , m_motion(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    setFont(m_font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_motion->setStartValue(0.0);
    m_motion->setEndValue(1.0);
    // OutCubic shows most of the change early: at half the time t is already 0.875.
    m_motion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const ButtonLook to = lookOf(m_last);
        const qreal t = v.toReal();
        m_shown = {UI::mix(m_from.label, to.label, t), UI::mix(m_from.fill, to.fill, t),
                   UI::mix(m_from.border, to.border, t), to.borderWidth};
        update();
    });
    // Gives the first restyle a true state to compare with and valid colours to ease from.
    m_last = state();
    m_shown = lookOf(m_last);
    // Drawn with the window's chrome, it takes the new one at once.
    UI::followChrome(this, m_theme, [this] {
        // A running ease would go on blending from colours of the old theme, so it stops before
        // m_shown is replaced.
        m_motion->stop();
        m_shown = lookOf(m_last);
    });
    // The space key presses the button through key events, which event() does not list; these
    // signals bring that change to restyle.
    connect(this, &QAbstractButton::pressed, this, &KitButton::restyle);
    connect(this, &QAbstractButton::released, this, &KitButton::restyle);
}

ButtonState KitButton::state() const
{
    // Hovered and pressed are forced off while disabled, so the mouse crossing a disabled button
    // changes nothing.
    return {isEnabled(), isEnabled() && underMouse(), isEnabled() && isDown()};
}

void KitButton::restyle()
{
    const ButtonState now = state();
    // One change can arrive through several events and a signal. The first call updates m_last and
    // the rest return here, so the ease is not restarted.
    if (now.enabled == m_last.enabled && now.hovered == m_last.hovered && now.pressed == m_last.pressed)
        return;
    // Must be worked out before m_last is overwritten. A press change decides the duration even
    // when hovering changed with it.
    const bool pressChange = now.pressed != m_last.pressed;
    m_last = now;
    const int ms = pressChange ? m_pressMs : m_hoverMs;
    m_motion->stop();
    if (ms <= 0 || !UI::animates() || !isVisible()) {
        m_shown = lookOf(now);
        update();
        return;
    }
    // Starts from the colours now on screen, not the last target, so a change in the middle of an
    // ease goes on without a jump.
    m_from = m_shown;
    m_motion->setDuration(ms);
    m_motion->start();
}

bool KitButton::event(QEvent* event)
{
    // The base class goes first so that isDown and isEnabled are up to date when restyle reads
    // them.
    const bool handled = QPushButton::event(event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::EnabledChange:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        restyle();
        break;
    default:
        break;
    }
    return handled;
}

namespace {

constexpr qreal kSymbolGap = 6;

qreal symbolSide(const QFont& font) { return QFontInfo(font).pixelSize() * SymbolLibrary::kBoxPerPoint; }

} // namespace

void KitButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

QSize KitButton::sizeHint() const
{
    const QFontMetricsF m(m_font);
    // The gap counts only between a symbol and a title. Sizes round up so nothing is cut: an
    // advance of 40.2 with 13 on each side makes 66.2, hence 67.
    const qreal symbol = m_symbol.isEmpty() ? 0 : symbolSide(m_font) + (text().isEmpty() ? 0 : kSymbolGap);
    return QSize(int(std::ceil(symbol + m.horizontalAdvance(text()) + m_padding.left() + m_padding.right())),
                 int(std::ceil(m.height() + m_padding.top() + m_padding.bottom())));
}

void KitButton::paintEvent(QPaintEvent*)
{
    // A state set without an event (a test, a picture) is drawn as it is.
    if (!m_motion->state() || m_motion->state() == QAbstractAnimation::Stopped) {
        // While an ease runs, its ticks own m_shown and this comparison is skipped.
        const ButtonState now = state();
        if (now.enabled != m_last.enabled || now.hovered != m_last.hovered || now.pressed != m_last.pressed) {
            m_last = now;
            m_shown = lookOf(now);
        }
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_shown.fill);
    p.drawPath(kit::continuousRoundedRect(r, 8));
    if (m_shown.border.alpha() > 0) {
        // A stroke is centred on its path, so half its width is taken off each side and off the
        // radius: a width of 0.5 gives an inset of 0.25 and a radius of 7.75.
        const qreal h = m_shown.borderWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_shown.border, m_shown.borderWidth));
        p.drawPath(kit::continuousRoundedRect(r.adjusted(h, h, -h, -h), 8 - h));
    }
    p.setFont(m_font);
    p.setPen(m_shown.label);
    if (m_symbol.isEmpty()) {
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
    } else {
        const qreal side = symbolSide(m_font);
        const qreal title = text().isEmpty() ? 0 : kSymbolGap + QFontMetricsF(m_font).horizontalAdvance(text());
        // Symbol, gap and title are centred as one block: in a width of 100, a side of 16 and a
        // title of 6 + 38 start at 20, with the text at 42.
        const qreal left = (r.width() - side - title) / 2;
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(left, (r.height() - side) / 2, side, side), m_shown.label);
        if (title > 0)
            p.drawText(QRectF(left + side + kSymbolGap, 0, title, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       text());
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(UI::withAlpha(m_shown.label, 0.35), 1));
        p.drawPath(kit::continuousRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 6.5));
    }
}

} // namespace qv
