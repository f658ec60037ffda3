/*
 * Builds a card with one row per how-to step of a widget kind, a gesture chip beside its text,
 * plus a button that calls back to the owner. The constructor creates all rows once; afterwards
 * only their look changes. The owner reports the film's progress through setState(), which stores
 * it and calls refresh(), and refresh() asks litStep() which row to light. Chips are painted by a
 * private widget that takes its size, symbol and colours from the card's static members, so
 * measuring and painting agree.
 */
#include "WidgetInteractionCard.h"

#include "kit/SymbolLibrary.h"
#include "model/InteractionDemo.h"
#include "parts/TurningGradientEdge.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

const QColor WidgetInteractionCard::violet = QColor::fromRgbF(0.55f, 0.42f, 1.0f);
const QColor WidgetInteractionCard::teal = QColor::fromRgbF(0.31f, 0.82f, 0.77f);

namespace {

using Gesture = WidgetInteractionGuide::Gesture;

// Replaces the alpha instead of multiplying it; c is a copy, so the shared constants stay opaque.
QColor faded(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// chipSize() measures with this font and GestureChip paints with it; a different font in either
// place would let titles outgrow their pill.
QFont chipFont()
{
    QFont f = UI::font(11, QFont::Bold);
    return f;
}

constexpr double kChipSymbol = 12;

class GestureChip final : public QWidget {
public:
    // width is the shared column width, while the pill is painted at the gesture's own chipSize(),
    // so a short chip leaves blank space on its right. Mouse events pass through to the card.
    GestureChip(Gesture gesture, double width, QWidget* parent)
        : QWidget(parent)
        , m_gesture(gesture)
    {
        const QSizeF own = WidgetInteractionCard::chipSize(gesture);
        setFixedSize(int(std::ceil(width)), int(std::ceil(own.height())));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setActive(bool active)
    {
        if (m_active == active)
            return;
        m_active = active;
        update();
    }
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QSizeF size = WidgetInteractionCard::chipSize(m_gesture);
        const QRectF box(0, 0, size.width(), size.height());
        p.setPen(Qt::NoPen);
        p.setBrush(faded(WidgetInteractionCard::violet, m_active ? 1.0 : 0.13));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const QColor ink = m_active ? QColor(Qt::white) : WidgetInteractionCard::violet;
        SymbolLibrary::instance().draw(p, WidgetInteractionCard::chipSymbol(m_gesture),
                                       QRectF(8, (box.height() - kChipSymbol) / 2, kChipSymbol, kChipSymbol), ink);
        p.setFont(chipFont());
        p.setPen(ink);
        // Text starts at 8 + 12 + 4 = 24, the same sum chipSize() uses for its left part; change
        // both together.
        p.drawText(QRectF(8 + kChipSymbol + 4, 0, box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   WidgetInteractionGuide::title(m_gesture));
    }

private:
    Gesture m_gesture;
    bool m_active = false;
};

class HandBadge final : public QWidget {
public:
    explicit HandBadge(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(4, 2, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(WidgetInteractionCard::violet, 0.25));
        // The shadow is the circle moved down 2 and grown by 1 on each side: it spans 3 to 41 both
        // ways and so fits the 44 by 44 widget.
        p.drawEllipse(circle.translated(0, 2).adjusted(-1, -1, 1, 1));
        QLinearGradient fill(circle.topLeft(), circle.bottomRight());
        fill.setColorAt(0, WidgetInteractionCard::violet);
        fill.setColorAt(1, WidgetInteractionCard::teal);
        p.setBrush(fill);
        p.drawEllipse(circle);
        SymbolLibrary::instance().draw(p, QStringLiteral("hand.point.up.left.fill"), circle.adjusted(9, 9, -9, -9),
                                       Qt::white);
    }
};

} // namespace

QString WidgetInteractionCard::chipSymbol(Gesture gesture)
{
    switch (gesture) {
    case Gesture::click: return QStringLiteral("cursorarrow.click.2");
    case Gesture::scroll: return QStringLiteral("computermouse");
    case Gesture::point: return QStringLiteral("cursorarrow.rays");
    case Gesture::type: return QStringLiteral("keyboard");
    case Gesture::drag: return QStringLiteral("hand.draw");
    }
    return {};
}

QSizeF WidgetInteractionCard::chipSize(Gesture gesture)
{
    const QFontMetricsF metrics(chipFont());
    // A title 40.3 wide gives 8 + 12 + 4 + 40.3 + 8 = 72.3, rounded up to 73. A font height of
    // 13.2 gives 19.2, so 20: 3 above and below, before rounding.
    const double width = 8 + kChipSymbol + 4 + metrics.horizontalAdvance(WidgetInteractionGuide::title(gesture)) + 8;
    return {std::ceil(width), std::ceil(std::max(kChipSymbol, metrics.height()) + 6)};
}

WidgetInteractionCard::WidgetInteractionCard(const QString& kind, const Theme& chrome, std::function<void()> onPlay,
                                             QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_chrome(chrome)
    , m_steps(WidgetInteractionGuide::steps(kind))
{
    // refresh() can run before the rows exist: it loops over an empty chip list and skips a null
    // button.
    UI::followChrome(this, m_chrome, [this] { refresh(); });
    setObjectName(QStringLiteral("interactionCard"));
    // With no steps the constructor stops here, leaving no layout, rows or button; hasSteps() is
    // false and paintEvent() draws nothing.
    if (m_steps.isEmpty()) {
        hide();
        setFixedHeight(0);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);

    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(4);
    iconColumn->addWidget(new HandBadge(this));
    iconColumn->addStretch(1);
    row->addLayout(iconColumn);

    auto* text = new QVBoxLayout;
    text->setSpacing(8);
    auto* title = UI::label(L(QStringLiteral("interact.title"), QStringLiteral("Interactive")), UI::roundedFont(13.5),
                            UI::ink(chrome, &Theme::textPrimary), this);
    title->setObjectName(QStringLiteral("interactionTitle"));
    text->addWidget(title);
    // Every chip column is as wide as the widest chip, so all texts start at one x.
    double widest = 0;
    for (const auto& step : m_steps)
        widest = std::max(widest, chipSize(step.gesture).width());
    for (const auto& step : m_steps) {
        auto* stepRow = new QHBoxLayout;
        stepRow->setSpacing(8);
        auto* chip = new GestureChip(step.gesture, widest, this);
        stepRow->addWidget(chip, 0, Qt::AlignTop);
        auto* label = UI::label(step.text, UI::font(12.5), UI::ink(chrome, &Theme::textSecondary), this, true);
        stepRow->addWidget(label, 1);
        text->addLayout(stepRow);
        // Both lists grow together in step order, because refresh() and litStep() use one index
        // for step, chip and text.
        m_chips.append(chip);
        m_texts.append(label);
    }
    row->addLayout(text, 1);

    if (onPlay && InteractionDemo::script(kind)) {
        m_play = new QPushButton(this);
        m_play->setObjectName(QStringLiteral("showMe"));
        m_play->setCursor(Qt::PointingHandCursor);
        m_play->setToolTip(L(QStringLiteral("interact.demo.help"),
                             QStringLiteral("Plays a short film in the preview above. Nothing on your desktop changes.")));
        m_play->setFont(UI::roundedFont(12));
        // The card's violet and teal, deepened so that the white label reads at 4.5:1 and more.
        m_play->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; border: none; border-radius: 13px; padding: 6px 14px;"
            " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 rgb(98,70,210), stop:1 rgb(15,118,110)); }"
            "QPushButton:pressed { background: rgb(80,56,180); }"));
        connect(m_play, &QPushButton::clicked, this, [onPlay] { onPlay(); });
        // One width for both labels: the button stays under the pointer when it turns to Stop.
        const QFontMetricsF metrics(m_play->font());
        const double label = std::max(metrics.horizontalAdvance(L(QStringLiteral("interact.demo.play"), QStringLiteral("Show me"))),
                                      metrics.horizontalAdvance(L(QStringLiteral("interact.demo.stop"), QStringLiteral("Stop"))));
        // The stylesheet's 14 of padding on each side plus 4 spare: a wider label of 52.3 gives 53
        // + 28 + 4 = 85.
        m_play->setFixedWidth(int(std::ceil(label)) + 2 * 14 + 4);
        row->addWidget(m_play, 0, Qt::AlignTop);
    }
    refresh();
}

std::optional<int> WidgetInteractionCard::litStep() const
{
    // An index outside the steps lights nothing: with three steps, 0 to 2 pass while -1 and 3 give
    // none. The empty check must come before the dereferences.
    if (!m_playing || !m_active || *m_active < 0 || *m_active >= m_steps.size())
        return std::nullopt;
    return m_active;
}

// Stores the index unchecked, as litStep() filters it on reading. Unchanged input returns early,
// so repeated reports don't reset the stylesheets.
void WidgetInteractionCard::setState(std::optional<int> activeStep, bool playing)
{
    if (m_active == activeStep && m_playing == playing)
        return;
    m_active = activeStep;
    m_playing = playing;
    refresh();
}

void WidgetInteractionCard::refresh()
{
    const auto lit = litStep();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        // The cast holds because the constructor puts only GestureChip objects in m_chips. An
        // empty lit equals no index, so every chip goes inactive.
        static_cast<GestureChip*>(m_chips[i])->setActive(lit == i);
        // HexArgb keeps the theme colour's alpha, which the default name() format would drop.
        m_texts[i]->setStyleSheet(QStringLiteral("color: %1;").arg(
            UI::color(lit == i ? m_chrome.textPrimary : m_chrome.textSecondary).name(QColor::HexArgb)));
    }
    if (m_play)
        m_play->setText(m_playing ? L(QStringLiteral("interact.demo.stop"), QStringLiteral("Stop"))
                                  : L(QStringLiteral("interact.demo.play"), QStringLiteral("Show me")));
}

void WidgetInteractionCard::paintEvent(QPaintEvent*)
{
    if (m_steps.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.2 edge width, so that a line centred on the box stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, faded(violet, 0.1));
    fill.setColorAt(1, faded(teal, 0.05));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 14, 14);
    TurningGradientEdge edge;
    // The first and last colours are equal, so the gradient can close on itself without a visible
    // seam.
    edge.colors = {faded(violet, 0.7), faded(teal, 0.5), faded(violet, 0.15), faded(violet, 0.7)};
    edge.cornerRadius = 14;
    edge.lineWidth = 1.2;
    edge.period = 8;
    edge.stillTurn = 0.15;
    edge.reduceMotion = true;
    edge.paintStill(p, box);
}

} // namespace qv
