#pragma once

#include "services/markets/StockService.h"
#include "widgets/common/LaidOutTileView.h"

#include <QPointer>
#include <optional>

namespace qv {

class WidgetWaiting;
struct Sparkline;

// The Stocks tile: a ticker's price, its change chip and the day's chart;
// a notice for an unknown or unreachable symbol, a waiting mark before the first quote.
class StocksView : public LaidOutTileView {
    Q_OBJECT
public:
    StocksView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    QString symbol() const; // the setting, trimmed and upper-cased
    bool showsSpark() const;
    std::optional<StockQuote> shownQuote() const;
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }
    WidgetWaiting* waiting() const;
    std::optional<int> hovered() const { return m_hover; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void relayout();
    void refresh(const QDateTime& now);
    std::optional<Sparkline> chart(const StockQuote& quote) const;
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }
    StockService* service() const { return m_env.services.stocks; }

    QString m_asked;
    QPointer<WidgetWaiting> m_waiting;
    std::optional<int> m_hover;
};

} // namespace qv
