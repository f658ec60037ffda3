/*
 * Builds the frame of a settings pane: a title block, titled cards for groups of controls, and the
 * page that holds them. The widgets are assembled once in their constructors; afterwards a card
 * takes further content through `addContent`, and a badge without a colour of its own is tinted
 * again when the chrome changes.
 */
#include "ui/kit/PaneFrame.h"

#include "host/AccessibleControls.h"
#include "kit/Drawing.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

namespace {

// The badge after a pane's title: tinted text on an 18 % capsule.
class TitleBadge : public QLabel {
public:
    TitleBadge(const QString& text, QColor tint, QWidget* parent)
        : QLabel(text, parent)
        , m_tint(tint)
    {
        // Plain text keeps markup in a badge's text from being interpreted.
        setTextFormat(Qt::PlainText);
        setFont(UI::roundedFont(11));
        setContentsMargins(7, 2, 7, 2);
        setTint(tint);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setTint(const QColor& tint)
    {
        // Both uses of the tint change together: the capsule is painted from `m_tint`, the text
        // takes the label colour.
        m_tint = tint;
        UI::setLabelColor(this, tint);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(UI::withAlpha(m_tint, 0.18));
        const QRectF r = QRectF(rect());
        // A radius of half the height rounds the ends fully: a 20 high badge gets 10.
        p.drawPath(kit::continuousRoundedRect(r, r.height() / 2));
        // `QLabel::paintEvent` opens its own painter on this widget, and only one may be active at
        // a time. The text is drawn second so that it lies over the capsule.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor m_tint;
};


} // namespace

PaneHeader::PaneHeader(const QString& title, const std::optional<QString>& subtitle,
                       const std::optional<QString>& badge, std::optional<QColor> badgeColor, const Theme& chrome,
                       QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel* text = UI::label(title, UI::Text::pageTitle(), UI::ink(chrome, &Theme::textPrimary), this);
    accessible::markHeading(text);
    first->addWidget(text);
    if (badge) {
        auto* tag = new TitleBadge(*badge, badgeColor.value_or(UI::color(chrome.accent)), this);
        // Only a badge that fell back to the accent follows it; a colour given by the caller stays
        // through chrome changes.
        if (!badgeColor)
            UI::followChrome(tag, [tag](const UI::ChromeChangeEvent& change) { tag->setTint(UI::color(change.to().accent)); });
        first->addWidget(tag, 0, Qt::AlignVCenter);
    }
    first->addStretch(1);
    column->addLayout(first);
    if (subtitle)
        column->addWidget(UI::label(*subtitle, UI::font(12, QFont::Medium), UI::ink(chrome, &Theme::textSecondary), this));
}

ConfigCard::ConfigCard(const QString& title, const QString& icon, std::optional<QColor> accent, const Theme& chrome,
                       QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(icon);
    Q_UNUSED(accent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(new SectionHeader(title, chrome, this));
    m_card = new SettingsCard(chrome, this);
    // The layout belongs to the card, not to this widget, so `addContent` parents its content to
    // `m_card` as well.
    m_content = new QVBoxLayout(m_card);
    m_content->setContentsMargins(16, 16, 16, 16);
    m_content->setSpacing(12);
    column->addWidget(m_card);
}

void ConfigCard::addContent(QWidget* content)
{
    content->setParent(m_card);
    m_content->addWidget(content);
}

PaneScroll::PaneScroll(bool enabled, QWidget* page, QWidget* parent)
    : QWidget(parent)
    , m_scrolls(enabled)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Made without a parent: the scroll area takes ownership in `setWidget`, the other branch sets
    // the parent itself.
    auto* limited = new PageWidth(page);
    if (enabled) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // The page follows the viewport's width instead of keeping its own size, which matters
        // because there is no horizontal bar to reach a cut off part.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A bar that is always there keeps the viewport's width the same whether or not the page
        // overflows, so content does not shift or wrap anew as it grows.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setWidget(limited);
        scroll->viewport()->setAutoFillBackground(false);
        column->addWidget(scroll);
    } else {
        limited->setParent(this);
        column->addWidget(limited, 1);
    }
}

} // namespace qv
