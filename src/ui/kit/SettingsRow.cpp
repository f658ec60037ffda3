#include "ui/kit/SettingsRow.h"

#include "kit/Drawing.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

SettingsCard::SettingsCard(const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_fill(UI::color(chrome.surfaceElevated))
    , m_border(UI::color(chrome.separator))
{
    UI::followChrome(this, [this, shown = chrome](const UI::ChromeChangeEvent& change) mutable {
        if (shown != change.from())
            return;
        shown = change.to();
        m_fill = UI::color(shown.surfaceElevated);
        m_border = UI::color(shown.separator);
    });
}

void SettingsCard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // A repaint well inside the card (a control on it that changes, the Live
    // Animation card's turning border eight times a second) shows only the
    // card's flat fill there: filled as such, without shaping the whole card.
    // Clear of the border and its smoothing, and of the corners: the card is
    // convex and each corner's curve reaches about 1.53 radii along the sides,
    // so past the line joining those ends (and a smoothed pixel) it is flat.
    const QRect r = rect();
    const int edge = 2, corner = int(std::ceil(11 * 1.53)) + 3;
    const QRect inside = r.adjusted(edge, edge, -edge, -edge);
    const auto flat = [&](const QRect& q) {
        if (!inside.contains(q))
            return false;
        const int left = q.left() - r.left(), top = q.top() - r.top();
        const int right = r.right() - q.right(), bottom = r.bottom() - q.bottom();
        return left + top >= corner && right + top >= corner && left + bottom >= corner && right + bottom >= corner;
    };
    const QRegion region = event->region();
    if (std::all_of(region.begin(), region.end(), flat)) {
        // Each rectangle of the region alone: a plain rectangle of an opaque
        // colour is filled in place, not handed to Qt's painting threads.
        kit::paintInBands(p, [&] { p.fillRect(r, m_fill); }, m_fill.alpha() == 255 ? 0 : 24);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    p.drawPath(kit::continuousRoundedRect(QRectF(rect()), 11));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_border, 1));
    p.drawPath(kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10.5));
}

PaneTitle::PaneTitle(const QString& text, const std::optional<QString>& subtitle, const Theme& chrome,
                     QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 7);
    column->setSpacing(3);
    QLabel* title = UI::label(text, UI::Text::pageTitle(), UI::ink(chrome, &Theme::textPrimary), this, true);
    title->setAccessibleDescription(QStringLiteral("header"));
    column->addWidget(title);
    if (subtitle)
        column->addWidget(UI::label(*subtitle, UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), this, true));
}

SectionHeader::SectionHeader(const QString& title, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 0, 0, 0);
    QLabel* text = UI::label(title, UI::Text::section(), UI::ink(chrome, &Theme::textPrimary), this);
    text->setAccessibleDescription(QStringLiteral("header"));
    row->addWidget(text, 1);
}

DividedRow::DividedRow(bool divider, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_divider(divider)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
}

QWidget* DividedRow::labelColumn(const QString& title, const std::optional<QString>& subtitle)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(UI::label(title, UI::Text::row(), UI::ink(m_chrome, &Theme::textPrimary), box, true));
    if (subtitle)
        column->addWidget(UI::label(*subtitle, UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), box, true));
    return box;
}

void DividedRow::paintEvent(QPaintEvent*)
{
    if (!m_divider)
        return;
    QPainter p(this);
    p.fillRect(QRectF(16, height() - 1, width() - 17, 1), UI::color(m_chrome.separator));
}

SettingsRow::SettingsRow(const QString& title, const std::optional<QString>& subtitle, bool divider, QWidget* control,
                         const Theme& chrome, QWidget* parent)
    : DividedRow(divider, chrome, parent)
    , m_control(control)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12 + (divider ? 1 : 0));
    row->setSpacing(12);
    m_label = labelColumn(title, subtitle);
    m_baselined = !subtitle.has_value() && control;
    row->addWidget(m_label, 1, m_baselined ? Qt::AlignTop : Qt::Alignment());
    if (control) {
        control->setParent(this);
        if (m_baselined) {
            m_controlColumn = new QVBoxLayout;
            m_controlColumn->setContentsMargins(0, 0, 0, 0);
            m_controlColumn->addWidget(control, 0, Qt::AlignTop | Qt::AlignRight);
            row->addLayout(m_controlColumn);
            row->setAlignment(m_controlColumn, Qt::AlignTop);
            alignBaselines();
        } else {
            row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
        }
    }
    setMinimumHeight(32);
}

std::optional<qreal> SettingsRow::firstBaseline(const QWidget* control)
{
    auto textFont = [](const QWidget* w) -> std::optional<QFont> {
        if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
            return b->font();
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w))
            return w->font();
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
            return l->font();
        return std::nullopt;
    };
    std::optional<QFont> font = textFont(control);
    if (!font) {
        // A compound control (a segmented choice, a menu's face): its first text.
        for (const QWidget* child : control->findChildren<QWidget*>())
            if ((font = textFont(child)))
                break;
    }
    if (!font)
        return std::nullopt;
    const QFontMetricsF metrics(*font);
    const qreal height = control->sizeHint().height();
    return (height - metrics.height()) / 2 + metrics.ascent();
}

void SettingsRow::alignBaselines()
{
    if (!m_baselined || !m_controlColumn)
        return;
    const QFontMetricsF title(UI::Text::row());
    const qreal height = m_control->sizeHint().height();
    // The control's top, from the title's top.
    const qreal top = firstBaseline(m_control).has_value()
                          ? title.ascent() - *firstBaseline(m_control)
                          : title.ascent() - title.xHeight() / 2 - height / 2;
    const int labelShift = std::max(0, int(std::lround(-top)));
    const int controlShift = std::max(0, int(std::lround(top)));
    if (m_label->contentsMargins().top() != labelShift)
        m_label->setContentsMargins(0, labelShift, 0, 0);
    if (m_controlColumn->contentsMargins().top() != controlShift)
        m_controlColumn->setContentsMargins(0, controlShift, 0, 0);
}

bool SettingsRow::event(QEvent* event)
{
    // A control that grew or shrank asks its row to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        alignBaselines();
    return DividedRow::event(event);
}

SettingsBlock::SettingsBlock(const QString& title, const std::optional<QString>& subtitle, bool divider,
                             QWidget* content, const Theme& chrome, QWidget* parent)
    : DividedRow(divider, chrome, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12 + (divider ? 1 : 0));
    column->setSpacing(7);
    column->addWidget(labelColumn(title, subtitle));
    if (content) {
        content->setParent(this);
        column->addWidget(content);
    }
}

SettingsGroup::SettingsGroup(const std::optional<QString>& title, const std::optional<QString>& footer,
                             const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    if (title)
        column->addWidget(new SectionHeader(*title, chrome, this));
    m_card = new SettingsCard(chrome, this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, 2, 0, 2);
    m_rows->setSpacing(0);
    column->addWidget(m_card);
    if (footer) {
        QLabel* text = UI::label(*footer, UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), this, true);
        text->setContentsMargins(7, 0, 7, 0);
        column->addWidget(text);
    }
}

void SettingsGroup::addRow(QWidget* row)
{
    row->setParent(m_card);
    m_rows->addWidget(row);
}

PageWidth::PageWidth(QWidget* page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    page->setParent(this);
    // A scroll area asks the policy, not heightForWidth(), whether the page's
    // height follows its width; without it the area sizes the page by its
    // minimum and wrapped text pushes the last rows out of reach.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect PageWidth::pageRect(const QRect& room)
{
    const int w = std::min(room.width(), maximum);
    return QRect(room.left() + (room.width() - w) / 2, room.top(), w, room.height());
}

QSize PageWidth::sizeHint() const
{
    const QSize hint = m_page->sizeHint();
    return QSize(std::min(hint.width(), maximum), hint.height());
}

QSize PageWidth::minimumSizeHint() const { return m_page->minimumSizeHint().boundedTo(QSize(maximum, QWIDGETSIZE_MAX)); }

int PageWidth::heightForWidth(int width) const
{
    const int w = std::min(width, maximum);
    return m_page->hasHeightForWidth() ? m_page->heightForWidth(w) : m_page->sizeHint().height();
}

// The page has a layout and this has none: a page that grew or shrank (a row
// shown or hidden) asks here, and the scroll area around learns it from this.
bool PageWidth::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(event);
}

void PageWidth::resizeEvent(QResizeEvent*)
{
    const QRect r = pageRect(rect());
    const int h = m_page->hasHeightForWidth() ? std::max(m_page->heightForWidth(r.width()), 0) : r.height();
    m_page->setGeometry(r.left(), r.top(), r.width(), std::max(h, r.height()));
}

} // namespace qv
