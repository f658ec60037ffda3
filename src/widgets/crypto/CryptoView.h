#pragma once

#include "services/markets/CryptoService.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <optional>

namespace qv {

class CryptoService;
struct Sparkline;

// The Crypto tile: the coin's price and 24-hour change chip, with a coin
// badge, the week as a line (banner) or the day as a panel (large).
class CryptoView : public LaidOutTileView {
    Q_OBJECT
public:
    CryptoView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    // The coin and currency asked for, read on a change of settings: the minute's refresh asks again.
    const QString& quoteKey() const { return m_key; }
    std::optional<CryptoQuote> shownQuote() const;
    QVector<double> shownWeek() const;
    QString priceText() const;
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }
    std::optional<int> hovered() const { return m_hover; }
    // The day panel's bar: the filled share of a half and its side.
    static double barFraction(double change) { return std::min(std::fabs(change) / 10, 1.0); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void readOptions();
    void relayout();
    void refresh(const QDateTime& now);
    std::optional<Sparkline> weekLine() const;
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }
    CryptoService* service() const { return m_env.services.crypto; }

    QDateTime m_now;
    QString m_key;
    QString m_asked; // the quote key of the last refresh
    std::optional<int> m_hover;
};

} // namespace qv
