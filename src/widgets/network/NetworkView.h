#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "widgets/network/NetworkWidget.h"

#include <QMetaObject>
#include <array>
#include <memory>
#include <optional>

namespace qv {

struct NetworkStills;

// The Network tile: receive and send rates, a chart of the last 60 pairs with
// a readout under the pointer, peaks and the local address on the larger
// sizes. Samples on the application clock's ticks while live.
class NetworkView : public LaidOutTileView {
    Q_OBJECT
public:
    NetworkView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~NetworkView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    bool live() const { return !m_env.snapshotMode && !m_env.showsDemoContent && m_env.fetchesLiveData; }
    const NetworkWidget::Rates& rates() const { return m_rates; }
    // What the tile shows: the live values, or the demo minute.
    const QVector<NetworkWidget::Pair>& shownHistory() const;
    NetworkWidget::Pair shownRates() const;
    std::optional<QString> shownAddress() const;
    // The readout's steps back: the pointer's, else the "_hoverAgo" seed of pictures.
    std::optional<int> readoutAgo() const;
    void hoverAt(std::optional<double> chartX);
    // One sampling step (the clock's ticks call it while live).
    void tick();
    // The same step with a given sample (benchmarks).
    void tick(const NetSample& sample);
    // How many ticks took a sample (tests and benchmarks).
    int samples() const { return m_samples; }
    // What the last tick asked to repaint.
    QRect tickArea() const { return m_tickArea; }
    // How many times the body was laid out (tests).
    int layouts() const { return m_layouts; }
    // How many paints laid the chart's well and grid as one kept copy (tests).
    int backdropCopies() const;
    // How many icons (the title's, the rates', the peaks') were laid as kept copies (tests).
    int iconCopies() const;
    // How many times the newest pair's dots were laid from a picture of them (tests).
    int dotCopies() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void readOptions();
    void restartSampling();
    void followClock();
    void relayout();
    // Gives the laid-out body the shown rates, peaks and pairs without
    // building it again; false where it shows none of them.
    bool retextRates();
    // What a tick may change, as the tile draws it.
    struct Shown {
        std::pair<QString, QString> rates;
        QVector<NetworkWidget::Pair> chart;
        std::optional<int> ago;
        std::optional<QString> address;
        std::pair<QString, QString> peaks;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown() const;
    // The rate or peak in `slot` (down, up, peak down, peak up) as shown;
    // formatted again only when its value changed.
    QString joined(int slot, double bytesPerSecond) const;
    // The area of one part a tick may change (rates, chart, address, peaks),
    // with what its shadows and well reach past it; empty where not shown.
    static constexpr int kTickParts = 4;
    QRect partArea(int part) const;

    NetworkWidget::Rates m_rates;
    NetworkWidget::Choice m_choice;
    std::optional<QString> m_ip;
    std::optional<int> m_hoverAgo;
    bool m_bits = false;
    bool m_showsIP = true;
    std::optional<qint64> m_seed;
    // What the sampling runs for: empty in demo mode, else the interface.
    std::optional<QString> m_identity;
    QMetaObject::Connection m_tick;
    int m_samples = 0;
    QRect m_tickArea;
    // What the last tick found shown; dropped whenever the body is laid out otherwise.
    std::optional<Shown> m_shown;
    // The last texts of each slot: most ticks bring the same peaks, and a quiet one the same rates.
    struct Joined {
        double value = 0;
        bool bits = false;
        QString text;
    };
    mutable std::array<Joined, 4> m_joined;
    // The pairs the laid-out chart draws.
    std::shared_ptr<QVector<NetworkWidget::Pair>> m_chartSeries;
    // The chart's well and grid, and the icons, as last drawn onto clear pixels.
    std::shared_ptr<NetworkStills> m_stills;
    int m_layouts = 0;
};

} // namespace qv
