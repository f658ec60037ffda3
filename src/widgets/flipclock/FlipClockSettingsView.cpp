/*
 * Lays out a title and a selector for each option of the schema, in the schema's order, and keeps
 * pointers to the selectors for later refreshes and lookups by key. Choices are written through
 * the instance binding handed to each selector.
 */
#include "widgets/flipclock/FlipClockSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/flipclock/FlipClockOptions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

FlipClockSettingsView::FlipClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                             QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    bool first = true;
    for (const WidgetOption* option : FlipClockOptions::schema()) {
        if (!first)
            stack->addSpacing(16);
        first = false;
        // A title above its selector.
        auto* title = new QLabel(L(option->labelKey, option->label), this);
        // A label guesses its format by default, so a translated title holding markup would be
        // read as rich text.
        title->setTextFormat(Qt::PlainText);
        QFont f = title->font();
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        // The colour is read once and refresh() leaves it alone, so another theme needs a new
        // view.
        title->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textPrimary.toQColor().name()));
        stack->addWidget(title);
        stack->addSpacing(5);
        auto* selector = optionSelector(*option, instance, chrome, this);
        m_selectors << selector;
        stack->addWidget(selector, 0, Qt::AlignLeft);
        // Compares addresses, which works because the schema points at the very static that
        // seconds() returns.
        if (option == &FlipClockOptions::seconds()) {
            stack->addSpacing(4);
            stack->addWidget(optionHint(
                L(QStringLiteral("flip.seconds.hint"),
                  QStringLiteral("Seconds need a wide tile. On the square sizes they are left off.")),
                chrome, this));
        }
    }
    // Takes up the spare height, so the rows stay together at the top.
    stack->addStretch(1);
}

void FlipClockSettingsView::refresh()
{
    for (auto* s : m_selectors)
        s->refresh();
}

SegmentedSelector* FlipClockSettingsView::selector(const QString& key) const
{
    return selectorFor(m_selectors, key);
}

} // namespace qv
