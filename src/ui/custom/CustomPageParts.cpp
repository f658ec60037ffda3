/*
 * Draws and builds the small widgets shared by the page: capsule buttons, a folding box, labels
 * and symbol marks. A Capsule paints itself from its colours and symbols, and its size hint and
 * painting use the same measures. A FoldBox turns a tween's value into its height: each step calls
 * place(), which asks the parent layout to measure again. The builders that take a UI::Ink
 * register the new widget for chrome changes, while those that take a plain colour leave it fixed.
 */
#include "CustomPageParts.h"

#include "kit/SymbolLibrary.h"
#include "look/ThemeColor.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/Tween.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv {

using CustomPageParts::Capsule;
using CustomPageParts::FoldBox;

Capsule::Capsule(QString symbol, const QString& text, qreal points, QFont::Weight weight, QColor ink, QColor fill,
                 QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_ink(std::move(ink))
    , m_fill(std::move(fill))
{
    setText(text);
    QFont f = font();
    // The size is set in pixels and rounded, so 11.5 gives 12.
    f.setPixelSize(qRound(points));
    f.setWeight(weight);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

Capsule::~Capsule() = default;

void Capsule::setColors(QColor ink, QColor fill)
{
    m_ink = ink;
    m_fill = fill;
    update();
}

void Capsule::setWeight(QFont::Weight weight)
{
    if (font().weight() == weight)
        return;
    QFont f = font();
    f.setWeight(weight);
    setFont(f);
    // Another weight changes the text's width, and with it the size hint.
    updateGeometry();
    update();
}

// No value goes back to the flat fill.
void Capsule::setGradientTop(std::optional<QColor> top)
{
    m_top = std::move(top);
    update();
}

void Capsule::setTrailing(const QString& symbol, qreal points)
{
    m_trailing = symbol;
    m_trailingPoints = points;
    // The tween is made once, on the first trailing symbol, and kept when the symbol changes.
    // Before that turnTrailing() does nothing and trailingTurn() is 0.
    if (!m_turn)
        m_turn = new UI::Tween([this] { update(); }, this);
    updateGeometry();
    update();
}

void Capsule::turnTrailing(qreal halfTurns, const UI::Curve& curve, bool animate)
{
    if (!m_turn)
        return;
    m_turn->setTarget(halfTurns, curve, animate);
}

qreal Capsule::trailingTurn() const { return m_turn ? m_turn->value() : 0; }

// Each symbol brings a gap of 6, and 24 leaves 12 on either side. With a font height of 15, text
// 60 wide and a trailing symbol of 8: 60 + (15 + 6) + (12 + 6) + 24 = 123 wide and 29 high. The
// gaps and symbol sizes must match those in paintEvent(), or the content no longer fits.
QSize Capsule::sizeHint() const
{
    const QFontMetrics fm(font());
    const int symbol = m_symbol.isEmpty() ? 0 : fm.height() + 6;
    const int trailing = m_trailing.isEmpty() ? 0 : int(std::ceil(m_trailingPoints * 1.4)) + 6;
    return {fm.horizontalAdvance(text()) + symbol + trailing + 24, fm.height() + 14};
}

void Capsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    // Half a pixel inwards, so the one-pixel focus outline is not cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // The radius is 8, or half the height when the shape is lower than 16.
    path.addRoundedRect(r, std::min<qreal>(r.height() / 2, 8), std::min<qreal>(r.height() / 2, 8));
    const auto pressed = [this](QColor c) {
        // Pressing strengthens the fill by its alpha: 0.08 becomes 0.144, and anything above about
        // 0.56 ends at 1.
        if (isDown())
            c.setAlphaF(std::min<float>(1.f, c.alphaF() * 1.8f));
        return c;
    };
    if (m_top) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, pressed(*m_top));
        g.setColorAt(1, pressed(m_fill));
        p.fillPath(path, g);
    } else {
        p.fillPath(path, pressed(m_fill));
    }
    if (hasFocus())
        p.strokePath(path, QPen(QColor(m_ink.red(), m_ink.green(), m_ink.blue(), 120), 1));
    const QFontMetrics fm(font());
    const int symbol = m_symbol.isEmpty() ? 0 : fm.height();
    const qreal trailing = m_trailing.isEmpty() ? 0 : std::ceil(m_trailingPoints * 1.4);
    const int content = fm.horizontalAdvance(text()) + (symbol ? symbol + 6 : 0) + (trailing > 0 ? int(trailing) + 6 : 0);
    // Centres symbol, text and trailing symbol as one block.
    qreal x = (width() - content) / 2.0;
    if (symbol) {
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(x, (height() - symbol) / 2.0, symbol, symbol), m_ink);
        x += symbol + 6;
    }
    p.setPen(m_ink);
    p.setFont(font());
    const int textWidth = fm.horizontalAdvance(text());
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (trailing > 0) {
        x += textWidth + 6;
        const QRectF box(x, (height() - trailing) / 2.0, trailing, trailing);
        p.save();
        // Moves the origin to the symbol's centre and back, so it turns in place; a value of 1 is
        // 180 degrees.
        p.translate(box.center());
        p.rotate(180.0 * trailingTurn());
        p.translate(-box.center());
        SymbolLibrary::instance().draw(p, m_trailing, box, m_ink);
        p.restore();
    }
}

// The fixed vertical policy makes a layout give the box exactly its hinted height, which is what
// the fold changes.
FoldBox::FoldBox(QWidget* parent)
    : QWidget(parent)
    , m_fold(new UI::Tween([this] { place(); }, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

FoldBox::~FoldBox() = default;

// Takes ownership of the content. Setting the same widget again does not delete it, and null
// leaves the box hidden even when open.
void FoldBox::setContent(QWidget* content)
{
    if (m_content && m_content != content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    place();
}

void FoldBox::setOpen(bool open, const UI::Curve& curve, bool animate)
{
    // Set before the tween starts, as place() reads it: an opening box is shown at once, while a
    // closing one stays visible until unfolded() reaches 0.
    m_open = open;
    m_fold->setTarget(open ? 1 : 0, curve, animate);
    place();
}

// Clamped because a curve may overshoot; 1.05 would otherwise make the box taller than its
// content.
qreal FoldBox::unfolded() const { return std::clamp(m_fold->value(), 0.0, 1.0); }

bool FoldBox::isMoving() const { return m_fold->isMoving(); }

int FoldBox::naturalHeight(int width) const
{
    if (!m_content)
        return 0;
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
}

// Content 120 high at a quarter open gives 30.
int FoldBox::heightForWidth(int width) const { return qRound(naturalHeight(width) * unfolded()); }

QSize FoldBox::sizeHint() const
{
    const int w = m_content ? m_content->sizeHint().width() : 0;
    // A box without a width yet measures at the content's own preferred width.
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

// No minimum width, but the full current height, so a tight layout cannot squash the fold.
QSize FoldBox::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FoldBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The content keeps its natural height even while the box is lower. The box clips it, so it is
    // uncovered from the top and not squeezed.
    if (m_content)
        m_content->setGeometry(0, 0, width(), naturalHeight(width()));
}

// Runs on each tween step and after a change of content or target, and brings visibility, content
// geometry and the layout's view of the height into line.
void FoldBox::place()
{
    const bool shown = m_open || unfolded() > 0;
    setVisible(shown && m_content);
    if (m_content)
        m_content->setGeometry(0, 0, width(), naturalHeight(width()));
    updateGeometry();
}


QColor CustomPageParts::violet() { return QColor::fromRgbF(0.55f, 0.42f, 1.0f); }
QColor CustomPageParts::warning() { return QColor::fromRgbF(0.93f, 0.55f, 0.15f); }

QLabel* CustomPageParts::label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wrap,
                               QWidget* parent)
{
    auto* l = new QLabel(parent);
    // QLabel would otherwise detect markup and render it, so a name with tags in it would not show
    // as written.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(wrap);
    QFont f = l->font();
    f.setPixelSize(qRound(points));
    f.setWeight(weight);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

Capsule* CustomPageParts::capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                                          const QColor& ink, const QColor& fill, QWidget* parent)
{
    return new Capsule(symbol, text, points, weight, ink, fill, parent);
}

QLabel* CustomPageParts::label(const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink, bool wrap,
                               QWidget* parent)
{
    QLabel* l = label(text, points, weight, ink.color(), wrap, parent);
    UI::followInk(l, ink, [l](const QColor& color) { UI::setLabelColor(l, color); });
    return l;
}

Capsule* CustomPageParts::capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                                          const UI::Ink& ink, const UI::Ink& fill, QWidget* parent)
{
    auto* button = new Capsule(symbol, text, points, weight, ink.color(), fill.color(), parent);
    // One handler serves both colours. The inks are copied and the lambda is mutable, so each
    // change starts from the chrome reached by the one before.
    UI::followChrome(button, [button, ink = ink, fill = fill](const UI::ChromeChangeEvent& change) mutable {
        ink.chrome = change.follow(ink.chrome);
        fill.chrome = change.follow(fill.chrome);
        button->setColors(ink.color(), fill.color());
    });
    return button;
}

SymbolMark* CustomPageParts::mark(const QString& symbol, const UI::Ink& ink, qreal points, QWidget* parent)
{
    SymbolMark* mark = SymbolMark::atPoints(symbol, ink.color(), points, parent);
    UI::followInk(mark, ink, [mark](const QColor& color) { mark->setInk(color); });
    return mark;
}

// A given hex value wins even if it matches no chrome; only a missing one falls back to the
// accent.
QColor CustomPageParts::accentOf(const std::optional<QString>& hex, const Theme& chrome)
{
    return hex ? ThemeColor::fromHex(*hex).toQColor() : chrome.accent.toQColor();
}

} // namespace qv
