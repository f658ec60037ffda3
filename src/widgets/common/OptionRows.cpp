/*
 * Creates the labels and rows that settings views stack up, and finds a selector again by its key.
 * Widgets are returned as plain pointers and belong to their Qt parent.
 */
#include "widgets/common/OptionRows.h"

#include "widgets/common/SegmentedSelector.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qv::OptionRows {

QLabel* text(const QString& text, int pixels, const QColor& color, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(text, parent);
    // Without this QLabel would guess the format, and a text that looks like markup would be
    // rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    QFont f = label->font();
    f.setPixelSize(pixels);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return label;
}

QWidget* row(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(title, 15, chrome.textPrimary.toQColor(), row));
    layout->addStretch(1);
    // Adding the control to the layout also makes the row its parent, so it is deleted with the
    // row.
    layout->addWidget(control);
    return row;
}

QWidget* hint(const QString& text, const Theme& chrome, QWidget* parent)
{
    auto* hint = new QLabel(text, parent);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QFont f = hint->font();
    f.setPixelSize(12); // 11.5 points, to the nearest whole pixel Qt allows
    hint->setFont(f);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textSecondary.toQColor().name()));
    hint->setObjectName(QStringLiteral("hint"));
    return hint;
}

SegmentedSelector* selector(const QList<SegmentedSelector*>& selectors, const QString& key)
{
    // Matches on the object name, so a selector must have been named after its key; the first
    // match wins.
    for (auto* s : selectors)
        if (s->objectName() == key)
            return s;
    return nullptr;
}

} // namespace qv::OptionRows
