/*
 * Lays out a list of tokens as rounded chips in a grid that adapts its columns. FlowTokens makes
 * one TokenChip per entry and counts them. Each chip paints its own background behind two labels.
 */
#include "FlowTokens.h"

#include "CustomPageParts.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/ChromeFollow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

class TokenChip : public QWidget {
public:
    TokenChip(const CustomTokens::Info& info, const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_fill(chrome.textPrimary.toQColor())
    {
        m_fill.setAlphaF(0.05f);
        UI::followField(this, m_fill, &Theme::textPrimary, 0.05);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(7, 4, 7, 4);
        row->setSpacing(6);
        QLabel* token = CustomPageParts::label(QLatin1Char('{') + info.token + QLatin1Char('}'), 10, QFont::DemiBold,
                                               UI::ink(chrome, &Theme::accent), false, this);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(10);
        mono.setWeight(QFont::DemiBold);
        // Replaces the font the label was created with, so the token appears in the system's
        // fixed-width face.
        token->setFont(mono);
        // The fixed policy keeps the token at its full width. The detail beside it has the
        // stretch, so it wraps when space is short.
        token->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        token->setObjectName(QStringLiteral("token"));
        row->addWidget(token, 0, Qt::AlignTop);
        QLabel* detail = CustomPageParts::label(info.detail, 9.5, QFont::Normal, UI::ink(chrome, &Theme::textSecondary), true, this);
        // Room for two lines and one spare pixel: a line spacing of 12 allows 25. Longer text is
        // cut off there.
        detail->setMaximumHeight(QFontMetrics(detail->font()).lineSpacing() * 2 + 1);
        detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(detail, 1, Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(path, m_fill);
    }

private:
    QColor m_fill;
};

} // namespace

FlowTokens::FlowTokens(const QList<CustomTokens::Info>& tokens, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new AdaptiveGridLayout(250, 6, 6, this);
    for (const CustomTokens::Info& info : tokens) {
        grid->addWidget(new TokenChip(info, chrome, this));
        ++m_count;
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Fewer columns mean more rows, so the height depends on the width, and this tells the parent
    // layout to ask for it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

} // namespace qv
