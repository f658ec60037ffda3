/*
 * Stacks an optional title, a rounded box around the caller's content and an optional footer in
 * one column. The box is a child widget that paints the fill and outline behind the content, and
 * the layouts set the sizes, so the group itself draws nothing. Colours are read from the theme at
 * construction; a changed theme needs a new group.
 */
#include "SettingsGroup.h"

#include "kit/Drawing.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr double kGroupCorner = 10;

QLabel* groupText(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color)
{
    // The label starts without a parent; adding it to the group's column gives it one, and with it
    // an owner.
    auto* label = new QLabel(text);
    // Plain text shows characters such as "<" as written instead of reading them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The rounded box behind the content.
class SettingsGroupBox : public QWidget {
public:
    SettingsGroupBox(const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_fill(chrome.surfaceElevated.toQColor())
        , m_outline(chrome.separator.toQColor())
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(m_fill);
        painter.setPen(QPen(m_outline, 1));
        // The 1-wide outline is centred on its path, so half a unit of inset keeps it inside the
        // widget: a box 100 wide is outlined from 0.5 to 99.5.
        painter.drawPath(kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kGroupCorner));
    }

private:
    QColor m_fill;
    QColor m_outline;
};

} // namespace

QFont SettingsGroup::rowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(15);
    font.setWeight(QFont::Normal);
    return font;
}

SettingsGroup::SettingsGroup(const std::optional<QString>& title, const std::optional<QString>& footer,
                             QWidget* content, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_chrome(chrome)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    // Presence decides, not length: an empty title that is present still adds a label and its
    // spacing.
    if (title)
        column->addWidget(groupText(*title, 13, QFont::DemiBold, chrome.textSecondary.toQColor()));
    m_box = new SettingsGroupBox(chrome, this);
    auto* inside = new QVBoxLayout(m_box);
    inside->setContentsMargins(0, 0, 0, 0);
    // The layout makes the content a child of the box, so the content is deleted with the group.
    inside->addWidget(content);
    column->addWidget(m_box);
    if (footer)
        column->addWidget(groupText(*footer, 11, QFont::Normal, chrome.textSecondary.toQColor()));
}

void SettingsGroup::paintEvent(QPaintEvent*) {}

} // namespace qv
