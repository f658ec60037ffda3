#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class SegmentedSelector;
class StockService;

// Stocks settings: the symbol field, eight ready-made symbols, the day-chart
// switch, and a warning while the service calls the symbol unknown.
class StocksSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit StocksSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* warning() const { return m_warning; }
    QPushButton* preset(const QString& symbol) const;
    SegmentedSelector* spark() const { return m_spark; }
    void submit();
    void pick(const QString& symbol);

private:
    QString symbol() const;
    void refreshMarks();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    StockService* m_service = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_warning = nullptr;
    QList<QPushButton*> m_presets;
    SegmentedSelector* m_spark = nullptr;
};

} // namespace qv
