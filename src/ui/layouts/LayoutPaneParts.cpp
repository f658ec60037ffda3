/*
 * Paints the rounded plates, chips, tiles, banner and one-line texts by hand and assembles the
 * common card from them. The shape painters take a box from the widget's rectangle, fill a rounded
 * path and stroke the border just inside it. Plate, when it has a shadow, and Banner give up a
 * strip at the bottom for it, which the layout on top has to add to its bottom margin. Theme
 * colours are replaced in place through followChrome handlers, while the chip and the banner keep
 * fixed colours.
 */
#include "LayoutPaneParts.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace qv::LayoutPaneParts {

ElidedLine::ElidedLine(QString text, QFont font, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
{
    setFont(font);
    // Line breaks become spaces before the text is measured, painted or handed to accessibility,
    // so all of them work on the same single line, and text() returns it in that form too.
    m_text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_text);
}

QSize ElidedLine::sizeHint() const
{
    // Only the first 200 characters are measured, which bounds the work for a very long name, and
    // the hint stops at 400. Text 90 pixels wide asks for 92; text 700 wide asks for 400.
    const QFontMetrics m(font());
    return {std::min(m.horizontalAdvance(m_text.left(200)) + 2, 400), m.height()};
}

// The small minimum lets a layout squeeze the line far below its text, so a narrow row elides the
// name instead of growing.
QSize ElidedLine::minimumSizeHint() const { return {16, QFontMetrics(font()).height()}; }

void ElidedLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    // The cut is made for the width at hand on each paint. m_text stays whole, so more of it
    // returns when the widget widens.
    const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

Plate::Plate(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

void Plate::setLook(const Look& look)
{
    m_look = look;
    update();
}

void Plate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(rect());
    // The lowest 4 pixels stay free for the shadow: a widget 100 high paints a plate 96 high.
    // layoutCard adds the same 4 to its bottom margin, so the two numbers change together.
    if (m_look.shadow)
        box.adjust(0, 0, 0, -4);
    const QPainterPath shape = kit::continuousRoundedRect(box, m_look.radius);
    if (m_look.shadow)
        UI::shadow(painter, shape, QColor(0, 0, 0, int(0.1 * 255)), 8, QPointF(0, 3));
    painter.fillPath(shape, m_look.fill);
    // A fully transparent border is skipped. Otherwise the path moves in by half the pen width,
    // because a stroke lies centred on its path: width 1 gives an inset of 0.5.
    if (m_look.border.alpha() > 0) {
        const qreal w = m_look.borderWidth;
        painter.setPen(QPen(m_look.border, w));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(kit::continuousRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), m_look.radius));
    }
}

AreaButton::AreaButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize AreaButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(); }

QSize AreaButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(); }

IdeaTile::IdeaTile(QColor color, QWidget* parent)
    : AreaButton(parent)
    , m_color(color)
{
}

void IdeaTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(kit::continuousRoundedRect(box, 10), UI::withAlpha(m_color, 0.08));
    painter.setPen(QPen(UI::withAlpha(m_color, 0.35), 1));
    painter.drawPath(kit::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10));
}

TriggerChip::TriggerChip(QString symbol, QString title, QWidget* parent)
    : QWidget(parent)
    , m_symbol(std::move(symbol))
    , m_title(std::move(title))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TriggerChip::sizeHint() const
{
    const QFontMetricsF m(UI::font(10.5, QFont::DemiBold));
    const qreal glyph = 9.5 * SymbolLibrary::kBoxPerPoint;
    // The sum mirrors paintEvent from left to right: 9 margin, glyph, 5 gap, title, 9 margin, and
    // 1 to spare for rounding to whole pixels. An offset changed there has to change here too.
    return QSizeF(9 + glyph + 5 + m.horizontalAdvance(m_title) + 9 + 1, std::max(glyph, m.height()) + 10).toSize();
}

void TriggerChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Half the height as radius rounds the short ends completely: a chip 24 high gets radius 12.
    const qreal r = box.height() / 2;
    painter.fillPath(kit::continuousRoundedRect(box, r), QColor(255, 255, 255, int(0.16 * 255)));
    painter.setPen(QPen(QColor(255, 255, 255, int(0.22 * 255)), 1));
    painter.drawPath(kit::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r));
    const qreal glyph = 9.5 * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(painter, m_symbol, QRectF(9, (box.height() - glyph) / 2, glyph, glyph), QColor(Qt::white));
    painter.setPen(Qt::white);
    painter.setFont(UI::font(10.5, QFont::DemiBold));
    painter.drawText(box.adjusted(9 + glyph + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lowest 8 pixels hold the shadow, so a layout on the banner needs 8 more below than the
    // margin it wants to show.
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -8);
    const QPainterPath shape = kit::continuousRoundedRect(box, 16);
    UI::shadow(painter, shape, kit::rgb(0.3, 0.3, 0.9, 0.25), 14, QPointF(0, 6));
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, kit::rgb(0.2, 0.36, 0.95));
    fill.setColorAt(0.5, kit::rgb(0.47, 0.3, 0.92));
    fill.setColorAt(1, kit::rgb(0.7, 0.3, 0.78));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(QColor(255, 255, 255, int(0.14 * 255)), 1));
    painter.drawPath(kit::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 16));
}

QWidget* fauxTextField(const QString& placeholder, const Theme& chrome, QWidget* parent)
{
    auto* plate = new Plate({6, UI::color(chrome.surface), UI::color(chrome.separator), 1, false}, parent);
    plate->setObjectName(QStringLiteral("fauxTextField"));
    UI::followChrome(plate, [plate](const UI::ChromeChangeEvent& change) {
        // setLook replaces the whole look, so radius, border width and shadow flag repeat the
        // values given at construction; only the two colours come from the new theme.
        plate->setLook({6, UI::color(change.to().surface), UI::color(change.to().separator), 1, false});
    });
    auto* line = new QHBoxLayout(plate);
    line->setContentsMargins(9, 7, 9, 7);
    line->addWidget(UI::label(placeholder, UI::font(12), UI::ink(chrome, &Theme::textSecondary), plate), 1);
    return plate;
}

QWidget* layoutCard(const QString& title, const QString& icon, const QColor& accent, QWidget* content, const Theme& chrome,
                    QWidget* parent)
{
    auto* card = new Plate({12, UI::color(chrome.surfaceElevated), UI::color(chrome.separator), 1, true}, parent);
    UI::followChrome(card, [card](const UI::ChromeChangeEvent& change) {
        card->setLook({12, UI::color(change.to().surfaceElevated), UI::color(change.to().separator), 1, true});
    });
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(13, 13, 13, 13 + 4);
    column->setSpacing(11);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    IconBadge::Spec spec;
    spec.symbol = icon;
    spec.color = accent;
    spec.size = 22;
    head->addWidget(new IconBadge(spec, card));
    head->addWidget(UI::label(title, UI::font(12.5, QFont::Bold), UI::ink(chrome, &Theme::textPrimary), card));
    head->addStretch(1);
    column->addLayout(head);
    auto* rule = new QWidget(card);
    rule->setFixedHeight(1);
    UI::fillWithChrome(rule, chrome, &Theme::separator);
    column->addWidget(rule);
    // Adding content to the layout makes it a child of the card, which then owns it.
    column->addWidget(content);
    return card;
}

} // namespace qv::LayoutPaneParts
