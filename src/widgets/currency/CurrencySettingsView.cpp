/*
 * Builds the settings panel of one widget instance and writes each choice back through its
 * binding. The picker and the chips store their option and then run rebuildChips(), which reads
 * the settings again and makes the whole grid anew. The view keeps no selection of its own, so
 * what is stored decides which chips are checked.
 */
#include "widgets/currency/CurrencySettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/MarketParts.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/currency/CurrencyOptions.h"
#include "widgets/currency/CurrencyWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

WidgetSettings settingsOf(const WidgetInstanceBinding& instance)
{
    // An instance without settings gives a default object, so callers have something to point at.
    // It is a copy, which they keep in a local while CurrencyWidget reads it.
    return instance.get().settings.value_or(WidgetSettings());
}

} // namespace

CurrencySettingsView::CurrencySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    stack->addWidget(MarketParts::settingsTitle(L(CurrencyOptions::base().labelKey, CurrencyOptions::base().label), chrome, this));
    m_base = new QComboBox(this);
    m_base->setObjectName(QStringLiteral("base"));
    m_base->setFixedWidth(110);
    m_base->addItems(CurrencyWidget::supported());
    {
        const WidgetSettings s = settingsOf(instance);
        m_base->setCurrentIndex(int(CurrencyWidget::supported().indexOf(CurrencyWidget::base(&s))));
    }
    // The signal comes only from a user's choice, so setting the index above writes nothing. The
    // chips are rebuilt because the new base loses its chip and the old one gains one.
    connect(m_base, &QComboBox::activated, this, [this](int index) {
        bind(m_instance, CurrencyOptions::base()).set(CurrencyWidget::supported().value(index));
        rebuildChips();
    });
    stack->addWidget(m_base);
    // The layout adds its own spacing of 5 between the widgets, so it is taken off here to make
    // the whole gap rowGap.
    stack->addSpacing(OptionStack::rowGap - 5);
    stack->addWidget(MarketParts::settingsTitle(L(CurrencyOptions::targets().labelKey, CurrencyOptions::targets().label), chrome, this));
    m_chipBox = new QWidget(this);
    m_chips = new QGridLayout(m_chipBox);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(6);
    stack->addWidget(m_chipBox);
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("currency.note"),
                                  QStringLiteral("Rates come from the European Central Bank via Frankfurter. No account, no API key. "
                                                 "The ECB publishes once per working day, so the figures update hourly at most.")),
                                chrome, this));
    stack->addStretch(1);
    rebuildChips();
}

QPushButton* CurrencySettingsView::chip(const QString& code) const
{
    return m_chipBox->findChild<QPushButton*>(QStringLiteral("chip.") + code);
}

void CurrencySettingsView::toggle(const QString& code)
{
    const WidgetSettings s = settingsOf(m_instance);
    // No list means the click is refused and nothing is stored. The rebuild still has to run,
    // since a checkable button has already flipped itself by the time it reports the click.
    if (const auto list = CurrencyWidget::toggled(&s, code))
        bind(m_instance, CurrencyOptions::targets()).set(list->join(u','));
    rebuildChips();
}

void CurrencySettingsView::rebuildChips()
{
    // A replaced chip stays a child of m_chipBox until the event loop deletes it. Its name is
    // cleared so that chip() finds the new button and not the old one.
    while (QLayoutItem* item = m_chips->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A chip may be the one whose click runs this.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it leaves its widget alone.
        delete item;
    }
    const WidgetSettings s = settingsOf(m_instance);
    const QString base = CurrencyWidget::base(&s);
    const QStringList selected = CurrencyWidget::targets(&s);
    // A chosen chip is the kit's prominent control: its label reads on its fill.
    const QColor fill = m_chrome.prominentFill(false, false).toQColor(), text = m_chrome.textPrimary.toQColor();
    const QString onInk = MarketParts::cssColor(m_chrome.prominentLabel().toQColor(), 1);
    // Counts placed chips only, so the skipped base leaves no hole in the grid: n = 7 goes to row
    // 1, column 2.
    int n = 0;
    for (const QString& code : CurrencyWidget::supported()) {
        if (code == base)
            continue;
        const bool on = selected.contains(code);
        auto* chip = new QPushButton(code, m_chipBox);
        chip->setObjectName(QStringLiteral("chip.") + code);
        chip->setCheckable(true);
        chip->setChecked(on);
        chip->setMinimumWidth(52);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 6px; padding: 4px 0; font-weight: 600; "
                                           "color: %1; background: %2; }")
                                .arg(on ? onInk : MarketParts::cssColor(text, 0.75),
                                     on ? MarketParts::cssColor(fill, 1) : MarketParts::cssColor(text, 0.08)));
        // The code is captured by copy because the click comes long after the loop. toggle()
        // replaces this very chip, and the deferred deletion keeps the captured string alive until
        // it returns.
        connect(chip, &QPushButton::clicked, this, [this, code] { toggle(code); });
        m_chips->addWidget(chip, n / 5, n % 5);
        ++n;
    }
}

} // namespace qv
