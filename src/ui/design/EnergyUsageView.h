#pragma once

#include "look/Theme.h"

#include <QWidget>

class QLabel;

namespace qv {

class AppEnergyMeter;

// What Quorvane uses: processor use now (with a sparkline), the average while
// the settings window was closed, and memory. Shown, it starts the meter's
// live sampling; hidden, it stops it.
class EnergyUsageView : public QWidget {
    Q_OBJECT
public:
    EnergyUsageView(AppEnergyMeter& meter, const Theme& chrome, QWidget* parent = nullptr);
    // A view deleted while shown (its page replaced) stops the sampling too.
    ~EnergyUsageView() override;

    QString liveValue() const;
    QString closedValue() const;
    QString closedDetail() const;
    QString memoryText() const;
    // The live figure's sparkline, or null while it has fewer than two readings.
    QWidget* sparkline() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    AppEnergyMeter& m_meter;
    Theme m_chrome;
    QLabel* m_liveValue = nullptr;
    QWidget* m_liveLine = nullptr;
    QLabel* m_closedValue = nullptr;
    QLabel* m_closedDetail = nullptr;
    QLabel* m_memory = nullptr;
    bool m_sampling = false;
};

} // namespace qv
