/*
 * Builds the settings page from one length slider and two include/exclude selectors, each bound to
 * the settings of the widget instance. The slider works in 0 to 1, and lengthFor() and
 * lengthValue() carry that to and from the stored whole number. A change is written through the
 * binding at once, and the number beside the title is then read back from the settings.
 */
#include "widgets/passwordgenerator/PasswordGeneratorSettingsView.h"

#include "services/password/PasswordEngine.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"
#include "ui/kit/GlassSlider.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/passwordgenerator/PasswordGeneratorOptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

// A missing step passes on as nullopt: no settings, no stored text or no readable number all end
// at the default length. A readable number outside the range is pulled to the nearer end, so a
// stored "50" gives 32.
int PasswordGeneratorSettingsView::lengthValue(const std::optional<WidgetSettings>& settings)
{
    const auto stored = settings ? PasswordGeneratorOptions::length().stored(*settings) : std::nullopt;
    const auto n = stored ? Numbers::clampedWhole(*stored, PasswordEngine::minLength, PasswordEngine::maxLength) : std::nullopt;
    return n ? int(*n) : PasswordEngine::defaultLength;
}

// Does not clamp, so the value has to lie in 0 to 1 already. For example 0.42 gives 8 + 10.08 =
// 18.08, which rounds to 18.
int PasswordGeneratorSettingsView::lengthFor(double value)
{
    return int(std::round(8 + 24 * value));
}

PasswordGeneratorSettingsView::PasswordGeneratorSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                             QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    auto* lengthRow = new QWidget(this);
    auto* column = new QVBoxLayout(lengthRow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(UI::label(L(QStringLiteral("pw.defaultLength"), QStringLiteral("Default Length")), UI::Text::row(),
                               UI::color(chrome.textPrimary), lengthRow));
    title->addStretch(1);
    m_value = UI::label(QString::number(lengthValue(instance.get().settings)), UI::font(11, QFont::Bold), UI::color(chrome.textPrimary),
                        lengthRow);
    m_value->setObjectName(QStringLiteral("pw.lengthValue"));
    title->addWidget(m_value);
    column->addLayout(title);
    // The slider's closures outlive this constructor, so they hold their own copy of the binding
    // instead of the reference parameter.
    const WidgetInstanceBinding binding = instance;
    QLabel* value = m_value;
    // The getter undoes lengthFor(): a stored 18 gives 10 / 24, about 0.417, and lengthFor() turns
    // that back into 18. Both sides must use the same 8 and 24, or the thumb would jump after a
    // write.
    Binding<double> length{
        [binding] { return (lengthValue(binding.get().settings) - 8) / 24.0; },
        [binding, value](const double& v) {
            WidgetInstance i = binding.get();
            // Starts from the settings already there, so the other keys survive the write; an
            // instance without settings starts from an empty set.
            WidgetSettings s = i.settings.value_or(WidgetSettings());
            s.insert(PasswordGeneratorOptions::length().key, QString::number(lengthFor(v)));
            i.settings = std::move(s);
            binding.set(i);
            // Reads the length back instead of printing v, so the label shows the whole number now
            // in the settings.
            value->setText(QString::number(lengthValue(binding.get().settings)));
        }};
    m_slider = new GlassSlider(length, chrome, lengthRow);
    m_slider->setObjectName(PasswordGeneratorOptions::length().key);
    m_slider->setAccessibleName(L(QStringLiteral("pw.defaultLength"), QStringLiteral("Default Length")));
    column->addWidget(m_slider);
    stack->addWidget(lengthRow);

    for (const WidgetOption* option : {&PasswordGeneratorOptions::digits(), &PasswordGeneratorOptions::symbols()}) {
        // On exactly for "true": any other stored text shows as Exclude.
        const SettingsBinding key = bind(instance, *option);
        // Showing Exclude for odd text does not rewrite it; the text stays stored until the user
        // picks a side.
        Binding<QString> on{[key] { return key.get() == QLatin1String("true") ? QStringLiteral("true") : QStringLiteral("false"); },
                            [key](const QString& v) { key.set(v); }};
        auto* selector = new SegmentedSelector(
            {QStringLiteral("true"), QStringLiteral("false")},
            [](const QString& v) {
                return v == QLatin1String("true") ? L(QStringLiteral("pw.include"), QStringLiteral("Include"))
                                                  : L(QStringLiteral("pw.exclude"), QStringLiteral("Exclude"));
            },
            on, chrome, {}, {}, this);
        selector->setObjectName(option->key);
        m_selectors << selector;
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    stack->addWidget(optionHint(L(QStringLiteral("pw.note"),
                                  QStringLiteral("These are the widget's defaults. Length and character sets can still be adjusted "
                                                 "on the tile itself.")),
                                chrome, this));
}

} // namespace qv
