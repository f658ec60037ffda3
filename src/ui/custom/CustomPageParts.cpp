#include "CustomPageParts.h"

#include "kit/SymbolLibrary.h"
#include "look/ThemeColor.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

class CapsuleButton : public QAbstractButton {
public:
    CapsuleButton(QString symbol, const QString& text, qreal points, QFont::Weight weight, QColor ink, QColor fill,
                  QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
        , m_ink(std::move(ink))
        , m_fill(std::move(fill))
    {
        setText(text);
        QFont f = font();
        f.setPixelSize(qRound(points));
        f.setWeight(weight);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(text);
    }

    void setColors(QColor ink, QColor fill)
    {
        m_ink = ink;
        m_fill = fill;
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        const int symbol = m_symbol.isEmpty() ? 0 : fm.height() + 6;
        return {fm.horizontalAdvance(text()) + symbol + 24, fm.height() + 14};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1.0 : 0.5);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, std::min<qreal>(r.height() / 2, 8), std::min<qreal>(r.height() / 2, 8));
        QColor fill = m_fill;
        if (isDown())
            fill.setAlphaF(std::min<float>(1.f, fill.alphaF() * 1.8f));
        p.fillPath(path, fill);
        if (hasFocus())
            p.strokePath(path, QPen(QColor(m_ink.red(), m_ink.green(), m_ink.blue(), 120), 1));
        const QFontMetrics fm(font());
        const int symbol = m_symbol.isEmpty() ? 0 : fm.height();
        const int content = fm.horizontalAdvance(text()) + (symbol ? symbol + 6 : 0);
        qreal x = (width() - content) / 2.0;
        if (symbol) {
            SymbolLibrary::instance().draw(p, m_symbol, QRectF(x, (height() - symbol) / 2.0, symbol, symbol), m_ink);
            x += symbol + 6;
        }
        p.setPen(m_ink);
        p.setFont(font());
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString m_symbol;
    QColor m_ink;
    QColor m_fill;
};

} // namespace

QColor CustomPageParts::violet() { return QColor::fromRgbF(0.55f, 0.42f, 1.0f); }
QColor CustomPageParts::warning() { return QColor::fromRgbF(0.93f, 0.55f, 0.15f); }

QLabel* CustomPageParts::label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wrap,
                               QWidget* parent)
{
    auto* l = new QLabel(parent);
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

QAbstractButton* CustomPageParts::capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                                          const QColor& ink, const QColor& fill, QWidget* parent)
{
    return new CapsuleButton(symbol, text, points, weight, ink, fill, parent);
}

QLabel* CustomPageParts::label(const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink, bool wrap,
                               QWidget* parent)
{
    QLabel* l = label(text, points, weight, ink.color(), wrap, parent);
    UI::followInk(l, ink, [l](const QColor& color) { UI::setLabelColor(l, color); });
    return l;
}

QAbstractButton* CustomPageParts::capsule(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                                          const UI::Ink& ink, const UI::Ink& fill, QWidget* parent)
{
    auto* button = new CapsuleButton(symbol, text, points, weight, ink.color(), fill.color(), parent);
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

QColor CustomPageParts::accentOf(const std::optional<QString>& hex, const Theme& chrome)
{
    return hex ? ThemeColor::fromHex(*hex).toQColor() : chrome.accent.toQColor();
}

} // namespace qv
