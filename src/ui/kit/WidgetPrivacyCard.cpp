/*
 * Shows what a kind of widget reads, where its data goes and which permission it needs, as a
 * titled group of three rows. The card turns the facts for the kind into rows of symbol, label and
 * text, and passes a copy to a view that paints them itself. One layout routine serves both
 * measuring and painting in that view, so the height it reports matches what it draws.
 */
#include "WidgetPrivacyCard.h"

#include "ui/kit/SettingsRow.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

namespace {

// Across a row these add up to padding 16, symbol 16, gap 10, label 92 and gap 10, so the values
// start at x = 144.
constexpr double kPad = 16;
constexpr double kRowSpacing = 10;
constexpr double kSymbolWidth = 16;
constexpr double kLabelWidth = 92;
constexpr double kGap = 10;

QFont labelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The three rows, laid out for a width; each row's height is its wrapped value's.
class PrivacyRowsView : public QWidget {
public:
    PrivacyRowsView(QList<WidgetPrivacyCard::Row> rows, const Theme& chrome, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_rows(std::move(rows))
        , m_accent(chrome.accent.toQColor())
        , m_secondary(chrome.textSecondary.toQColor())
        , m_primary(chrome.textPrimary.toQColor())
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // The rows are painted, not built from child labels, so this name is what carries their
        // text to assistive technologies.
        setAccessibleName(accessibleText());
        // The colours are copies taken from the theme, so a change of chrome has to replace all
        // three.
        UI::followChrome(this, [this](const UI::ChromeChangeEvent& change) {
            m_accent = change.to().accent.toQColor();
            m_secondary = change.to().textSecondary.toQColor();
            m_primary = change.to().textPrimary.toQColor();
        });
    }

    bool hasHeightForWidth() const override { return true; }
    // Rounded up, since a fraction cut off would clip the bottom of the card.
    int heightForWidth(int width) const override { return int(std::ceil(layoutHeight(width, nullptr))); }
    QSize sizeHint() const override { return QSize(420, heightForWidth(420)); }
    // Comes to 220 pixels, which leaves 60 for the value column.
    QSize minimumSizeHint() const override { return QSize(int(2 * kPad + kSymbolWidth + kLabelWidth + 2 * kGap + 60), 0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Paints with the same routine that measured; the height it returns isn't needed here.
        layoutHeight(width(), &painter);
    }

private:
    QString accessibleText() const
    {
        QStringList parts;
        for (const auto& row : m_rows)
            parts << row.label + QStringLiteral(": ") + row.value;
        return parts.join(QLatin1Char('\n'));
    }

    // Lays the rows out for `width`, painting them when a painter is given.
    double layoutHeight(int width, QPainter* painter) const
    {
        const QFont valueFont = UI::Text::row();
        const QFont label = labelFont();
        const QFontMetricsF labelMetrics(label);
        const double valueX = kPad + kSymbolWidth + kGap + kLabelWidth + kGap;
        // At a width of 420 the values get 420 − 144 − 16 = 260 pixels. The floor of 40 takes over
        // below a width of 200, where the text runs past the right padding instead of wrapping in
        // a useless sliver.
        const double valueWidth = std::max(40.0, width - valueX - kPad);
        double y = kPad;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const auto& row = m_rows[i];
            QTextLayout text(row.value, valueFont);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            text.setTextOption(option);
            text.beginLayout();
            double height = 0;
            // createLine() returns an invalid line once the text is used up. Each line needs its
            // width before its height is read, because the width decides which words it holds.
            for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
                line.setLineWidth(valueWidth);
                line.setPosition(QPointF(0, height));
                height += line.height();
            }
            text.endLayout();
            // Label and value use different fonts, so they are aligned on the value's first
            // baseline, not on their tops; further lines of the value hang below it.
            const double baseline = y + (text.lineCount() > 0 ? text.lineAt(0).ascent() : labelMetrics.ascent());
            if (painter) {
                painter->setPen(m_primary);
                text.draw(painter, QPointF(valueX, y));
                painter->setPen(m_secondary);
                painter->setFont(label);
                painter->drawText(QPointF(kPad + kSymbolWidth + kGap, baseline), row.label);
                // The symbol's box has its baseline 0.8 of the way down.
                const double side = 12 * SymbolLibrary::kBoxPerPoint;
                // Centred across its 16-pixel column and raised so that its own baseline meets the
                // text's. A symbol wider than the column overhangs both sides equally.
                SymbolLibrary::instance().draw(*painter, row.symbol,
                                               QRectF(kPad + (kSymbolWidth - side) / 2,
                                                      baseline - side * SymbolLibrary::kBaseline, side, side),
                                               m_accent);
            }
            // A row is at least as tall as its label, and spacing goes between rows, not after the
            // last. Three rows of height 20 give 16 + 60 + 20 + 16 = 112.
            y += std::max(height, labelMetrics.height());
            if (i + 1 < m_rows.size())
                y += kRowSpacing;
        }
        return y + kPad;
    }

    QList<WidgetPrivacyCard::Row> m_rows;
    QColor m_accent, m_secondary, m_primary;
};

} // namespace

WidgetPrivacyCard::WidgetPrivacyCard(const QString& kind, const Theme& chrome, const WidgetPrivacy::Hosts& hosts,
                                     QWidget* parent)
    : QWidget(parent)
{
    const WidgetPrivacy facts = WidgetPrivacy::of(kind);
    // Filled before the view is made, because the view takes its own copy and later changes to
    // m_rows would not reach it. The hosts matter to the destination row alone.
    m_rows = {
        {QStringLiteral("eye"), L(QStringLiteral("privacy.widget.reads"), QStringLiteral("Reads")),
         WidgetPrivacy::text(facts.reads)},
        {QStringLiteral("arrow.up.right.circle"), L(QStringLiteral("privacy.widget.goes"), QStringLiteral("Goes to")),
         WidgetPrivacy::text(facts.goesTo, hosts)},
        {QStringLiteral("hand.raised"), L(QStringLiteral("privacy.widget.permission"), QStringLiteral("Permission")),
         WidgetPrivacy::text(facts.permission)},
    };
    auto* group = new SettingsGroup(L(QStringLiteral("privacy.widget.title"), QStringLiteral("Privacy")), std::nullopt,
                                    chrome, this);
    group->addRow(new PrivacyRowsView(m_rows, chrome));
    auto* layout = new QVBoxLayout(this);
    // The group's edges become the card's own, so it lines up with other groups.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
}

} // namespace qv
