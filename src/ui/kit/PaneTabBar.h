#pragma once

#include "look/Theme.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

class PaneTab;

// The row of tabs a pane switches its pages with. It shows the value it is
// given and reports clicks; it tightens in two steps when narrow.
class PaneTabBar : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        QString id;
        QString title;
        QString symbol;
        std::optional<qint64> count; // a badge only from 1 up
    };
    enum class Fit { roomy, snug, tight };
    struct Metrics {
        qreal spacing, symbolSize, titleSize, gap, padding, minScale;
    };
    static Metrics metrics(Fit fit);

    PaneTabBar(QList<Tab> tabs, QString selected, std::function<void(const QString&)> select, const Theme& chrome,
               QWidget* parent = nullptr);

    void setSelected(const QString& id);
    const QString& selected() const { return m_selected; }
    // The density shown now, and the first that fits a width.
    Fit fit() const { return m_fit; }
    Fit fitFor(int width) const;
    int naturalWidth(Fit fit) const;
    // The tab under the pointer; a leave clears it only if it still names that tab.
    const std::optional<QString>& hovered() const { return m_hovered; }
    void tabEntered(const QString& id);
    void tabLeft(const QString& id);
    QWidget* tab(const QString& id) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class PaneTab;
    void place();

    QList<Tab> m_tabs;
    QString m_selected;
    std::function<void(const QString&)> m_select;
    Theme m_chrome;
    Fit m_fit = Fit::roomy;
    std::optional<QString> m_hovered;
    QList<PaneTab*> m_buttons;
};

} // namespace qv
