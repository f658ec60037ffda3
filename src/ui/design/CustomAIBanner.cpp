/*
 * Shows a strip that offers making widgets with AI and posts a notice to open the custom pane when
 * it is clicked or triggered by key. The close button only stores a preference. Visibility follows
 * that preference through follow(), which runs once at construction and again when the key
 * changes. Mouse handling is shared: the labels and the capsule let events through to the strip,
 * while the close button takes its own clicks.
 */
#include "CustomAIBanner.h"

#include "DesignParts.h"
#include "ui/kit/SymbolMark.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "model/NoticeHub.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/AITag.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qv {

namespace {

// The button draws a mark and has no text, so its tooltip doubles as the accessible name. As a
// child widget it receives left clicks before the banner does, so closing doesn't also open the
// pane.
class BannerClose : public QAbstractButton {
public:
    BannerClose(const QColor& color, QWidget* parent) : QAbstractButton(parent), m_color(color)
    {
        setObjectName(QStringLiteral("bannerClose"));
        setToolTip(L(QStringLiteral("custom.banner.close"), QStringLiteral("Hide this")));
        setAccessibleName(toolTip());
        setCursor(Qt::PointingHandCursor);
        setFixedSize(22, 22); // 9.5-point mark, 5 points around it
        UI::followField(this, m_color, &Theme::textSecondary);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        SymbolLibrary::instance().draw(p, QStringLiteral("xmark"), QRectF(rect()).adjusted(5, 5, -5, -5), m_color);
    }

private:
    QColor m_color;
};

} // namespace

CustomAIBanner::CustomAIBanner(Preferences& preferences, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("customAIBanner"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The whole strip is one button, also for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(L(QStringLiteral("custom.banner.title"), QStringLiteral("Create widgets with AI")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    // The gradient runs corner to corner over 18 by 18, the same size that is passed to
    // symbolBox().
    QLinearGradient sparkle(QPointF(0, 0), QPointF(18, 18));
    sparkle.setColorAt(0, AITag::violet());
    sparkle.setColorAt(1, AITag::pink());
    row->addWidget(symbolBox(QStringLiteral("sparkles"), sparkle, 18, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* title = UI::label(L(QStringLiteral("custom.banner.title"), QStringLiteral("Create widgets with AI")),
                              UI::font(13, QFont::DemiBold), UI::ink(chrome, &Theme::textPrimary), this);
    title->setObjectName(QStringLiteral("bannerTitle"));
    QLabel* sub = UI::label(
        L(QStringLiteral("custom.banner.sub"), QStringLiteral("Describe a widget in a sentence, this computer builds it.")),
        UI::font(11.5), UI::ink(chrome, &Theme::textSecondary), this, true);
    sub->setObjectName(QStringLiteral("bannerSub"));
    // Without this the labels would be the widgets under the pointer, and the strip's own cursor
    // and click handling would depend on them passing events on.
    for (QLabel* l : {title, sub})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    auto* call = new TextCapsule(L(QStringLiteral("custom.banner.open"), QStringLiteral("Try it")), UI::font(12, QFont::DemiBold),
                                 Qt::white,
                                 [](const QRectF& r) {
                                     // Built from the rectangle handed in, not from fixed points,
                                     // because the capsule's width varies with the translated
                                     // text.
                                     QLinearGradient g(r.topLeft(), r.topRight());
                                     g.setColorAt(0, AITag::violet());
                                     g.setColorAt(1, AITag::pink());
                                     return QBrush(g);
                                 },
                                 QMarginsF(12, 5, 12, 5), this);
    call->setObjectName(QStringLiteral("bannerOpen"));
    call->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(call, 0, Qt::AlignVCenter);
    m_close = new BannerClose(chrome.textSecondary.toQColor(), this);
    connect(m_close, &QAbstractButton::clicked, this, &CustomAIBanner::dismiss);
    row->addWidget(m_close, 0, Qt::AlignVCenter);

    // Other preferences change through the same signal, so the key is compared first.
    connect(&m_preferences, &Preferences::changed, this, [this](const QString& key) {
        if (key == QLatin1String(dismissedKey))
            follow();
    });
    // Applies the stored state at once, since the signal reports only later changes.
    follow();
}

bool CustomAIBanner::isDismissed(const Preferences& preferences)
{
    const QString key = QString::fromLatin1(dismissedKey);
    // Both conditions must hold, so a preference that was never stored leaves the banner visible.
    return preferences.holdsBool(key) && preferences.boolValue(key);
}

void CustomAIBanner::follow() { setVisible(!isDismissed(m_preferences)); }

void CustomAIBanner::open()
{
    // Only posts the request. Switching to the pane is left to whoever listens for the notice.
    NoticeHub::shared().post(Notices::openPane, {{QStringLiteral("pane"), QStringLiteral("custom")}});
}

// Doesn't hide the widget itself. The changed handler does that, so the banner also reacts when
// the preference is altered elsewhere.
void CustomAIBanner::dismiss() { m_preferences.setValue(QString::fromLatin1(dismissedKey), true); }

void CustomAIBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // The inset of 0.4 is half the 0.8 pen width, so the outline's outer edge meets the widget's
    // border and isn't clipped.
    const QPainterPath shape = kit::continuousRoundedRect(r.adjusted(0.4, 0.4, -0.4, -0.4), 11);
    QLinearGradient fill(r.topLeft(), r.topRight());
    // Hovering strengthens only the left end of the gradient, and the right end stays at 0.05.
    fill.setColorAt(0, UI::withAlpha(AITag::violet(), m_hover ? 0.16 : 0.11));
    fill.setColorAt(1, UI::withAlpha(AITag::pink(), 0.05));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(UI::withAlpha(AITag::violet(), 0.32), 0.8));
    p.drawPath(shape);
}

void CustomAIBanner::enterEvent(QEnterEvent* event)
{
    // The flag only affects painting, so each change needs an update() to show.
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void CustomAIBanner::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void CustomAIBanner::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad. Other keys go on to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomAIBanner::mousePressEvent(QMouseEvent* event)
{
    // Set on each press, so pressing another button while the left one is held cancels the pending
    // click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CustomAIBanner::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs the left press and the left release both on the strip. Dragging off it before
    // letting go does nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset before open() runs, so a later release without a new press can't count as a click.
    m_pressed = false;
    if (click)
        open();
}

} // namespace qv
