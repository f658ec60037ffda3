/*
 * Stacks a settings view's options in one full-width column. All the sizing goes through
 * `arrange`, which turns a width into the children's tops plus the total height. The height
 * queries read its last entry and `setGeometry` places the children by the others, so measured and
 * laid out heights agree.
 */
#include "ui/kit/OptionStack.h"

#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qv {

OptionStack::OptionStack(QWidget* parent)
    : ItemLayout(parent)
{
}

bool OptionStack::isHint(const QWidget* widget) { return widget && widget->property(hintProperty).toBool(); }

// A 30 high row followed by a 14 high hint gives 0, 34, 48. With nothing visible the list is just
// 0, so `last()` always has an entry.
QList<int> OptionStack::arrange(int width) const
{
    QList<int> tops;
    int y = 0;
    bool first = true;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // The first visible child gets no gap, even when it is a hint.
        if (!first)
            y += isHint(item->widget()) ? hintGap : rowGap;
        first = false;
        tops << y;
        y += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    tops << y;
    return tops;
}

int OptionStack::heightForWidth(int width) const { return arrange(width).last(); }

QSize OptionStack::sizeHint() const
{
    int w = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            w = std::max(w, item->sizeHint().width());
    return QSize(w, heightForWidth(w));
}

QSize OptionStack::minimumSize() const
{
    int w = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            w = std::max(w, item->minimumSize().width());
    // Wrapped text grows taller as it narrows, so the height is taken at the width last laid out,
    // or at the minimum width before any layout.
    return QSize(w, heightForWidth(std::max(w, geometry().width())));
}

void OptionStack::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<int> tops = arrange(rect.width());
    int i = 0;
    for (QLayoutItem* item : m_items) {
        // Must skip the same items as `arrange`, or `i` would point at another child's top.
        if (item->isEmpty())
            continue;
        const int own = item->hasHeightForWidth() ? item->heightForWidth(rect.width()) : item->sizeHint().height();
        item->setGeometry(QRect(rect.left(), rect.top() + tops[i], rect.width(), own));
        ++i;
    }
}

OptionRow::OptionRow(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_control(control)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel* label = UI::label(title, UI::Text::row(), UI::ink(chrome, &Theme::textPrimary), this, true);
    row->addWidget(label, 1, Qt::AlignTop);
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignTop | Qt::AlignRight);
    }
}

QLabel* optionHint(const QString& text, const Theme& chrome, QWidget* parent)
{
    QLabel* hint = UI::label(text, UI::font(11.5), UI::ink(chrome, &Theme::textSecondary), parent, true);
    hint->setObjectName(QStringLiteral("hint"));
    // `isHint` reads this property; without it the note would sit 16 under its option instead of
    // 4.
    hint->setProperty(OptionStack::hintProperty, true);
    return hint;
}

} // namespace qv
