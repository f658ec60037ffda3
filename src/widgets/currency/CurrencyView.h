#pragma once

#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace qv {

class CurrencyService;

// The Currencies tile: the base in a header, then what one unit of it buys
// in each shown target; the large size names the rates' source and day.
class CurrencyView : public LaidOutTileView {
    Q_OBJECT
public:
    CurrencyView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    QString base() const;
    // The first 2 (small), 3 (wide) or 5 (large) targets.
    QStringList shownTargets() const;
    std::optional<double> rate(const QString& code) const;
    QString valueText(const QString& code) const;
    QString footerText() const;
    QStringList textOf(const QString& id) const { return m_layout.textLines(id); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void refresh(const QDateTime& now);
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }
    CurrencyService* service() const;

    QStringList m_asked; // base, then targets, of the last refresh
};

} // namespace qv
