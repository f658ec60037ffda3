#include "EditorField.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

EditorField::EditorField(Binding<QString> text, const QString& placeholder, bool monospaced, const Theme& chrome,
                         QWidget* parent)
    : QLineEdit(parent)
    , m_text(std::move(text))
{
    QFont f = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : font();
    f.setPointSizeF(11.5);
    setFont(f);
    setPlaceholderText(placeholder);
    // Long lists (10,000 values) are shown and edited whole, never cut at the default limit.
    setMaxLength(std::numeric_limits<int>::max());
    setFrame(false);
    m_fill = chrome.textPrimary.toQColor();
    m_fill.setAlphaF(0.06f);
    // Painted, not styled by a style sheet: a sheet per field made a widget of
    // many rows slow to open.
    setTextMargins(8, 5, 8, 5);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, chrome.textPrimary.toQColor());
    p.setColor(QPalette::PlaceholderText, chrome.textSecondary.toQColor());
    setPalette(p);
    setText(m_text.get ? m_text.get() : QString());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_text.set)
            m_text.set(t);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { sync(); });
}

void EditorField::sync()
{
    if (hasFocus() || !m_text.get)
        return;
    const QString value = m_text.get();
    if (value != text())
        setText(value);
}

int EditorField::placeholderWidth() const
{
    // 8 points of padding each side, the line edit's own 2-point margins and the cursor.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(placeholderText()))) + 2 * 8 + 2 * 2 + 2;
}

void EditorField::setFittedWidth(int width) { setFixedWidth(std::max(width, placeholderWidth())); }

void EditorField::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    QLineEdit::paintEvent(event);
}

void EditorField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    sync();
}

} // namespace qv
