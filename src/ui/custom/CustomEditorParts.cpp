/*
 * Paints the editor's framed plate, symbol button, spinner and status symbol by hand, and lays out
 * the status line around a label. Setters store the new value and ask for a repaint, and the
 * button's also announce a new size. The button's sizeHint and paintEvent work out the content
 * width separately with the same terms, so a change to the gap or the symbol box must be made in
 * both. The spinner's timer runs only between its show and hide events.
 */
#include "CustomEditorParts.h"

#include "kit/SymbolLibrary.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv::CustomEditorParts {

// The content is moved under this frame, which then deletes it as its Qt parent.
TextFrame::TextFrame(QWidget* content, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_chrome(chrome)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    content->setParent(this);
    l->addWidget(content);
}

void TextFrame::setError(const std::optional<QColor>& color)
{
    // The JSON column calls this on every sync, so an unchanged colour must not cost a repaint.
    if (m_error == color)
        return;
    m_error = color;
    update();
}

void TextFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_chrome.textPrimary.toQColor();
    fill.setAlphaF(0.05f);
    // Half a point in on each side, so that the 1-point border, drawn centred on its path, lies
    // wholly inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_error.value_or(m_chrome.separator.toQColor()), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 9, 9);
}

TextButton::TextButton(const QString& symbol, const QString& text, qreal points, QFont::Weight weight, const QColor& ink,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_points(points)
    , m_weight(weight)
    , m_ink(ink)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab but not by clicking, so a click leaves the focus in the field being edited.
    setFocusPolicy(Qt::TabFocus);
}

void TextButton::setSymbol(const QString& symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    // A symbol that appears or goes changes the width sizeHint gives, so the layout has to ask
    // again.
    updateGeometry();
    update();
}

void TextButton::setCapsule(const QColor& fill, const QMarginsF& padding)
{
    m_fill = fill;
    m_padding = padding;
    updateGeometry();
    update();
}

QFont TextButton::textFont() const
{
    QFont f = font();
    f.setPointSizeF(m_points);
    f.setWeight(m_weight);
    return f;
}

// A text 40 wide with a symbol box of 14 and no padding gives 40 + 14 + 5 = 59, and 60 with the
// spare point that keeps rounding from clipping the last letter. The height counts the box even
// without a symbol, so both sorts of button come out equally tall.
QSize TextButton::sizeHint() const
{
    const QFontMetricsF fm(textFont());
    qreal w = m_padding.left() + m_padding.right() + fm.horizontalAdvance(text());
    const qreal box = m_points * SymbolLibrary::kBoxPerPoint;
    if (!m_symbol.isEmpty())
        w += box + (text().isEmpty() ? 0 : 5);
    const qreal h = std::max(fm.height(), box) + m_padding.top() + m_padding.bottom();
    return QSizeF(std::ceil(w) + 1, std::ceil(h)).toSize();
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // The default fill is transparent, which means no capsule.
    if (m_fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? m_fill.darker(115) : m_fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
    QColor c = m_ink;
    if (!isEnabled())
        c.setAlphaF(c.alphaF() * 0.4f);
    const QRectF inner = r.marginsRemoved(m_padding);
    const QFont f = textFont();
    const QFontMetricsF fm(f);
    const qreal box = m_points * SymbolLibrary::kBoxPerPoint;
    qreal contentW = fm.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        contentW += box + (text().isEmpty() ? 0 : 5);
    // Centred in the padded area; when the button is narrower than its content, it starts at the
    // left padding instead of running out past it.
    qreal x = inner.left() + std::max(0.0, (inner.width() - contentW) / 2);
    if (!m_symbol.isEmpty()) {
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(x, inner.center().y() - box / 2, box, box), c);
        x += box + 5;
    }
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(x, inner.top(), inner.right() - x + 1, inner.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

Spinner::Spinner(const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(size, size);
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_turn.setInterval(80);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor track = m_color;
    track.setAlphaF(track.alphaF() * 0.25f);
    p.setPen(QPen(track, 1.6));
    p.drawEllipse(r);
    p.setPen(QPen(m_color, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so the minus
    // sign turns it clockwise: step 3 starts at -90 degrees, which is six o'clock. The arc spans
    // 100 degrees.
    p.drawArc(r, -m_step * 30 * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

namespace {

class StatusSymbolBox : public QWidget {
public:
    StatusSymbolBox(const QString& symbol, const QColor& color, qreal points, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_color(color)
    {
        const int box = int(std::ceil(points * SymbolLibrary::kBoxPerPoint));
        setFixedSize(box, box);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(rect()), m_color);
    }

private:
    QString m_symbol;
    QColor m_color;
};

} // namespace

StatusLine::StatusLine(const QString& text, const QString& symbol, const QColor& symbolColor, qreal symbolPoints,
                       const QColor& textColor, qreal textPoints, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(symbolColor)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* mark = new StatusSymbolBox(symbol, symbolColor, symbolPoints, this);
    m_label = new QLabel(text, this);
    // Texts may hold angle brackets; as plain text they show as written instead of being read as
    // markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = m_label->font();
    f.setPointSizeF(textPoints);
    m_label->setFont(f);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, textColor);
    m_label->setPalette(pal);
    // The symbol sits on the first line's middle.
    const int lead = std::max(0, int(std::round((QFontMetricsF(f).height() - mark->height()) / 2)));
    // The lead is half the height the text line has over the mark: 19 against 14 gives 2.5,
    // rounded to 3, and a taller mark gives 0. The stretch below keeps the mark at the top when
    // the text wraps.
    auto* markColumn = new QVBoxLayout;
    markColumn->setContentsMargins(0, lead, 0, 0);
    markColumn->addWidget(mark);
    markColumn->addStretch(1);
    row->addLayout(markColumn);
    row->addWidget(m_label, 1);
}

} // namespace qv::CustomEditorParts
