/*
 * Lays out the settings page for one stocks tile and writes the user's choices into that tile's
 * stored options. The symbol can come from the text field or from a preset button; both store it
 * through the same binding and then call refreshMarks, which reads the stored value back to set
 * the warning and the highlighted preset. The service's changed signal leads to refreshMarks as
 * well, so the warning follows an answer that comes in later. Without a service the page still
 * edits the options, but asks for no quotes and shows no warning.
 */
#include "widgets/stocks/StocksSettingsView.h"

#include "services/markets/StockService.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/MarketParts.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/stocks/StocksOptions.h"
#include "widgets/stocks/StocksWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

StocksSettingsView::StocksSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
    , m_service(instance.services.stocks)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const WidgetOption& option = StocksOptions::symbol();
    stack->addWidget(MarketParts::settingsTitle(L(option.labelKey, option.label), chrome, this));
    stack->addSpacing(6);
    m_field = new QLineEdit(this);
    m_field->setObjectName(option.key);
    m_field->setPlaceholderText(QStringLiteral("AAPL"));
    QFont mono = QFont(QStringLiteral("monospace"));
    mono.setPointSizeF(13);
    mono.setWeight(QFont::DemiBold);
    m_field->setFont(mono);
    // Filling the field from code emits textChanged but not textEdited, so loading the stored
    // symbol does not write it back.
    m_field->setText(bind(instance, option).get());
    // Every edit is stored as typed; Return asks for a quote at once.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        bind(m_instance, StocksOptions::symbol()).set(text);
        refreshMarks();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    stack->addWidget(m_field);
    m_warning = new QLabel(L(QStringLiteral("stocks.unknown.hint"), QStringLiteral("That symbol is not known. Indices start with a caret, like ^GDAXI.")), this);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: rgba(255,0,0,217); font-size: 10pt;"));
    stack->addSpacing(4);
    stack->addWidget(m_warning);
    stack->addSpacing(OptionStack::rowGap);
    stack->addWidget(MarketParts::settingsTitle(L(QStringLiteral("stocks.presets"), QStringLiteral("Or pick one")), chrome, this));
    stack->addSpacing(6);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    int n = 0;
    for (const auto& p : StocksWidget::presets()) {
        auto* button = new QPushButton(p.symbol + u'\n' + p.name, this);
        // The object name doubles as the lookup key for preset() and as the value refreshMarks
        // compares, so the "preset." prefix must stay the same in all three places.
        button->setObjectName(QStringLiteral("preset.") + p.symbol);
        button->setMinimumWidth(10);
        button->setCursor(Qt::PointingHandCursor);
        // A copy of its own for the lambda, which outlives the loop variable.
        const QString symbol = p.symbol;
        connect(button, &QPushButton::clicked, this, [this, symbol] { pick(symbol); });
        // Four buttons to a row: the sixth, n = 5, goes to row 1, column 1.
        grid->addWidget(button, n / 4, n % 4);
        m_presets << button;
        ++n;
    }
    stack->addLayout(grid);
    stack->addSpacing(OptionStack::rowGap);
    const WidgetOption& spark = StocksOptions::spark();
    m_spark = optionSelector(spark, instance, chrome, this);
    stack->addWidget(new OptionRow(L(spark.labelKey, spark.label), m_spark, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("stocks.note"),
                                  QStringLiteral("Prices come from Yahoo's public endpoint, about once a minute while the widget is "
                                                 "visible. Only the symbol leaves this computer.")),
                                chrome, this));
    stack->addStretch(1);
    if (m_service)
        connect(m_service, &StockService::changed, this, [this] { refreshMarks(); });
    // Sets the first state of the warning and the presets; until this runs the label is not hidden
    // and the buttons have no style.
    refreshMarks();
}

QString StocksSettingsView::symbol() const
{
    return bind(m_instance, StocksOptions::symbol()).get();
}

// Matches the symbol exactly, upper and lower case included, and gives null when no button carries
// it.
QPushButton* StocksSettingsView::preset(const QString& symbol) const
{
    return findChild<QPushButton*>(QStringLiteral("preset.") + symbol);
}

// Asks for the symbol as stored, which textEdited has already brought up to date by the time
// Return is pressed. The last argument is true here and false in the tile's routine refresh.
void StocksSettingsView::submit()
{
    if (m_service)
        m_service->refreshIfStale(symbol(), SnapshotClock::systemNow(), true);
}

// Setting the field's text from code does not trigger the textEdited handler, so the option is
// stored and the marks are refreshed here by hand.
void StocksSettingsView::pick(const QString& preset)
{
    bind(m_instance, StocksOptions::symbol()).set(preset);
    m_field->setText(preset);
    if (m_service)
        m_service->refreshIfStale(preset, SnapshotClock::systemNow(), true);
    refreshMarks();
}

void StocksSettingsView::refreshMarks()
{
    const QString stored = symbol();
    m_warning->setVisible(m_service && m_service->isUnknown(stored));
    // The field stores what was typed, so it is normalised before the comparison: " aapl " becomes
    // "AAPL" and lights the button named "preset.AAPL". A symbol that is not among the presets
    // leaves them all unlit.
    const QString chosen = stored.trimmed().toUpper();
    for (QPushButton* b : m_presets) {
        const bool on = b->objectName() == QStringLiteral("preset.") + chosen;
        b->setProperty("selected", on);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 7px; padding: 5px 0; color: %1; background: %2; }")
                             .arg(m_chrome.textPrimary.toQColor().name(QColor::HexArgb),
                                  on ? MarketParts::cssColor(m_chrome.accent.toQColor(), 0.22) : MarketParts::cssColor(m_chrome.textSecondary.toQColor(), 0.12)));
    }
}

} // namespace qv
