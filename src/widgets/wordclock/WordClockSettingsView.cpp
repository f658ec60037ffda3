/*
 * Lays out a language selector above a slider for the unused letters, whose value is also shown as
 * a percentage. The constructor reads the instance once to place the slider; after that, each
 * change of its value writes the option through a binding and updates the label. The language
 * selector reads and writes through its own binding.
 */
#include "widgets/wordclock/WordClockSettingsView.h"
#include "widgets/wordclock/WordClockOptions.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/wordclock/WordClockWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

WordClockSettingsView::WordClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                             QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    using W = WordClockWidget;
    const QColor primary = chrome.textPrimary.toQColor();
    m_language = optionSelector(
        {{W::name(W::Language::german), W::title(W::Language::german)},
         {W::name(W::Language::english), W::title(W::Language::english)}},
        // None stored shows the language the tile follows then.
        SettingsBinding(instance, WordClockOptions::language().key, W::name(W::resolve(std::nullopt))), chrome, this);
    m_language->setObjectName(WordClockOptions::language().key);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(UI::label(L(WordClockOptions::language().labelKey, WordClockOptions::language().label), UI::font(15),
                                          primary, this));
    languageRow->addStretch(1);
    languageRow->addWidget(m_language);
    stack->addLayout(languageRow);
    stack->addSpacing(16);

    auto* restRow = new QHBoxLayout;
    restRow->setSpacing(8);
    const QString restTitle = L(WordClockOptions::rest().labelKey, WordClockOptions::rest().label);
    restRow->addWidget(UI::label(restTitle, UI::font(15), primary, this));
    restRow->addStretch(1);
    // Starts empty and is filled by showRest(), so it must exist before the first call to that
    // below.
    m_value = UI::label(QString(), UI::font(11), primary, this);
    m_value->setObjectName(QStringLiteral("restValue"));
    restRow->addWidget(m_value);
    stack->addLayout(restRow);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, sliderSteps);
    m_slider->setAccessibleName(restTitle);
    // Without a getter a default instance is read instead.
    const WidgetInstance current = instance.get ? instance.get() : WidgetInstance();
    const double rest = W::restOpacity(&current);
    // An opacity of 0.22 gives 0.22 / 0.4 * 400 = step 220; rounding keeps a result just under a
    // whole step from dropping to the one below. The value is set before the signal is connected,
    // so merely opening the settings writes nothing back.
    m_slider->setValue(int(std::lround(rest / *WordClockOptions::rest().maximum * sliderSteps)));
    showRest(rest);
    connect(m_slider, &QSlider::valueChanged, this, [this](int step) {
        // Multiplying by the double first keeps this out of integer division, where step /
        // sliderSteps would be 0 for every step below the last.
        const double rest = *WordClockOptions::rest().maximum * step / sliderSteps;
        // Written with a point whatever the locale, as the tile reads it.
        bind(m_instance, WordClockOptions::rest()).set(QString::asprintf("%.2f", rest));
        showRest(rest);
    });
    stack->addSpacing(4);
    stack->addWidget(m_slider);
    stack->addSpacing(4);
    auto* hint = UI::label(L(QStringLiteral("wordclock.rest.hint"),
                                  QStringLiteral("All the way down leaves only the sentence. Turned up you get the "
                                                 "whole wall of letters.")), UI::font(12), chrome.textSecondary.toQColor(), this);
    hint->setWordWrap(true);
    stack->addWidget(hint);
    stack->addStretch(1);
}

void WordClockSettingsView::showRest(double rest)
{
    // Shows the share of the maximum, not the opacity itself: 0.22 reads 55 and 0.4 reads 100. The
    // factor is 100 / 0.4, so it has to change together with the option's maximum.
    m_value->setText(QStringLiteral("%1 %").arg(std::lround(rest * 250)));
}

} // namespace qv
