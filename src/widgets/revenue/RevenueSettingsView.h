#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/revenue/RevenueWidget.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qv {

class SegmentedSelector;

// Revenue settings: the provider, its API key (to the secret store through
// the revenue store, never a setting, never shown back), the period, the
// currency, and which figures the tile shows in which order with each one's
// own https link.
class RevenueSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit RevenueSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(), QWidget* parent = nullptr);

    RevenueChoice choice() const;
    QLineEdit* keyField() const { return m_key; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* removeButton() const { return m_remove; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* problemLabel() const { return m_problem; }
    SegmentedSelector* providerSelector() const { return m_provider; }
    SegmentedSelector* periodSelector() const { return m_period; }
    QComboBox* currencyPicker() const { return m_currency; }
    // The figures rows, by metric raw value: "tick.<m>", "up.<m>", "down.<m>", "link.<m>", "noroom.<m>", "warning.<m>".
    QWidget* part(const QString& name) const;

    void saveKey();
    void removeKey();
    // The lasting failure of the provider's loads (never offline or unavailable).
    std::optional<RevenueError> problem(RevenueProvider provider) const;
    QStringList currencies(RevenueProvider provider) const;
    void tick(RevenueMetric metric);
    void move(RevenueMetric metric, int by);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void report() const;
    void set(const QString& key, const std::optional<QString>& value);
    void rebuild();
    void showMessage(const std::optional<QString>& text);
    void refreshKeyBlock();
    WidgetSize size() const;

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QPointer<RevenueStore> m_store;
    QLineEdit* m_key = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_problem = nullptr;
    SegmentedSelector* m_provider = nullptr;
    SegmentedSelector* m_period = nullptr;
    QComboBox* m_currency = nullptr;
    QWidget* m_rest = nullptr;
    QVBoxLayout* m_restLayout = nullptr;
    std::optional<QString> m_messageText;
};

} // namespace qv
