/*
 * Builds the settings column from top to bottom in the constructor: coin picker, currency
 * selector, then the hint. The picker reads and writes its option through a binding made here,
 * while optionSelector is handed the instance to do the same job for the currency.
 */
#include "widgets/crypto/CryptoSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/MarketParts.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/crypto/CryptoOptions.h"
#include "widgets/crypto/CryptoWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

CryptoSettingsView::CryptoSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const WidgetOption& coin = CryptoOptions::coin();
    stack->addWidget(MarketParts::settingsTitle(L(coin.labelKey, coin.label), chrome, this));
    stack->addSpacing(6);
    m_coin = new QComboBox(this);
    m_coin->setObjectName(coin.key);
    // The entry shows name and symbol, but the id travels as item data, because the id is what
    // gets compared and stored.
    for (const auto& c : CryptoWidget::coins())
        m_coin->addItem(c.name + QStringLiteral(" (") + c.symbol + u')', c.id);
    // Only an exact id marks an entry; another stored spelling marks none until one is chosen.
    const SettingsBinding binding = bind(instance, coin);
    m_coin->setCurrentIndex(m_coin->findData(binding.get()));
    // QComboBox emits activated only for a user's choice, so the setCurrentIndex call above writes
    // nothing back. The lambda holds its own copy of the binding, which outlives this constructor.
    connect(m_coin, &QComboBox::activated, this, [this, binding](int index) { binding.set(m_coin->itemData(index).toString()); });
    stack->addWidget(m_coin);
    stack->addSpacing(OptionStack::rowGap);
    const WidgetOption& currency = CryptoOptions::currency();
    m_currency = optionSelector(currency, instance, chrome, this);
    stack->addWidget(new OptionRow(L(currency.labelKey, currency.label), m_currency, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("crypto.note"),
                                  QStringLiteral("Live prices from CoinGecko's public API, refreshed about once a minute while visible.")),
                                chrome, this));
    stack->addStretch(1);
}

} // namespace qv
