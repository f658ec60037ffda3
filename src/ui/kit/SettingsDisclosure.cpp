/*
 * Builds a settings row whose header opens and closes the content under it, with a chevron that
 * makes a quarter turn. A press on the header runs toggle(), which flips the open flag, starts or
 * skips the turn, and calls apply() to swap summary and content at once. The angle is shared
 * state: the animation writes it and the chevron reads it through a pointer, so each step of the
 * turn needs only a repaint.
 */
#include "ui/kit/SettingsDisclosure.h"

#include "kit/SymbolLibrary.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qv {

namespace {

// The chevron, turned about its centre.
class DisclosureChevron : public QWidget {
public:
    DisclosureChevron(const qreal* angle, QColor ink, QWidget* parent)
        : QWidget(parent)
        , m_angle(angle)
        , m_ink(ink)
    {
        setFixedSize(14, 14);
        UI::followChrome(this, [this](const UI::ChromeChangeEvent& change) { m_ink = UI::color(change.to().textSecondary); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre before the turn, so the symbol spins in place; at 90
        // degrees a chevron pointing right points down.
        p.translate(7, 7);
        p.rotate(*m_angle);
        SymbolLibrary::instance().draw(p, QStringLiteral("chevron.right"), QRectF(-6.3, -6.3, 12.6, 12.6), m_ink);
    }

private:
    // Points at the disclosure's own angle, which must stay valid for as long as this widget can
    // paint.
    const qreal* m_angle;
    QColor m_ink;
};

// The summary: one line, cut short at its end when it does not fit.
class SummaryLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// The header: a plain button whose whole rectangle takes the press.
class DisclosureHeader : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves painting pure virtual; the child labels and the chevron draw what is
    // seen.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

bool SettingsDisclosure::opensByDefault() { return qEnvironmentVariableIsSet("QVX_OPEN_MORE"); }

SettingsDisclosure::SettingsDisclosure(const QString& title, const std::optional<QString>& summary, bool divider,
                                       QWidget* content, const Theme& chrome, std::optional<bool> isOpen,
                                       QWidget* parent)
    : DividedRow(divider, chrome, parent)
    , m_open(isOpen.value_or(opensByDefault()))
    , m_content(content)
    , m_motion(new QVariantAnimation(this))
{
    auto* column = new QVBoxLayout(this);
    // One pixel stays free at the bottom for the divider, which a child widget would otherwise
    // paint over.
    column->setContentsMargins(0, 0, 0, divider ? 1 : 0);
    column->setSpacing(0);
    m_header = new DisclosureHeader(this);
    m_header->setAccessibleName(title);
    m_header->setMinimumHeight(32);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(UI::label(title, UI::Text::row(), UI::ink(chrome, &Theme::textPrimary), m_header));
    row->addStretch(1);
    if (summary) {
        m_summary = new SummaryLabel(*summary, m_header);
        m_summary->setTextFormat(Qt::PlainText);
        m_summary->setFont(UI::Text::hint());
        UI::setLabelColor(m_summary, UI::color(chrome.textSecondary));
        UI::followChrome(m_summary, [label = m_summary](const UI::ChromeChangeEvent& change) {
            UI::setLabelColor(label, UI::color(change.to().textSecondary));
        });
        // The text's own width is ignored, so a long summary is elided instead of widening the
        // row.
        m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_summary->setMinimumWidth(0);
        m_summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(m_summary, 1);
    }
    row->addWidget(new DisclosureChevron(&m_angle, UI::color(chrome.textSecondary), m_header));
    column->addWidget(m_header);
    if (m_content) {
        // The content needs its parent before apply() may show it: a widget without one would open
        // as a window.
        m_content->setParent(this);
        m_content->setContentsMargins(0, 0, 0, 7);
        column->addWidget(m_content);
    }
    m_motion->setDuration(180);
    m_motion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toReal();
        update();
        m_header->update();
    });
    connect(m_header, &QAbstractButton::clicked, this, &SettingsDisclosure::toggle);
    m_angle = m_open ? 90 : 0;
    apply();
}

void SettingsDisclosure::toggle()
{
    m_open = !m_open;
    m_motion->stop();
    if (UI::animates() && isVisible()) {
        // The turn starts from the angle reached, so a press at 40 degrees while opening goes back
        // from 40 without a jump. Both ends are doubles because the animation interpolates only
        // between values of one type.
        m_motion->setStartValue(m_angle);
        m_motion->setEndValue(m_open ? 90.0 : 0.0);
        m_motion->start();
    } else {
        m_angle = m_open ? 90 : 0;
    }
    apply();
}

void SettingsDisclosure::apply()
{
    if (m_summary)
        m_summary->setVisible(!m_open);
    if (m_content)
        m_content->setVisible(m_open);
    update();
}

} // namespace qv
