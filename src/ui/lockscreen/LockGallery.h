#pragma once

#include "LockGalleryEntries.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qv {

namespace UI {
class Tween;
}
class KitButton;
class SegmentedSelector;

// A size to choose: its miniature (9 points a cell) over its span.
class LockSizeChip : public QAbstractButton {
    Q_OBJECT
public:
    LockSizeChip(WidgetSize size, bool active, QColor tint, const Theme& chrome, QWidget* parent = nullptr);
    WidgetSize size() const { return m_size; }
    bool active() const { return m_active; }
    void setActive(bool active);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WidgetSize m_size;
    bool m_active;
    QColor m_tint;
    Theme m_chrome;
};

// The rounded card the gallery's size panel and the pane's size card share:
// 14 points inside, 12 between rows, a 1-point border.
QFrame* lockPanelFrame(const QString& objectName, const QColor& fill, const QColor& border, QVBoxLayout*& column);
// The small round close button of those cards.
QToolButton* lockCloseButton(const QString& objectName, QWidget* parent);

class LockGalleryGrid;

// The kinds that may go on the lock screen, under a three-way filter: a tap on
// a tile opens its size panel below the grid, Add hands kind and size on.
// Kinds already on the lock screen are dimmed, checked and take no taps.
class LockGallery : public QWidget {
    Q_OBJECT
public:
    using Filter = LockGalleryEntries::Filter;
    using AddAction = std::function<void(const QString& kind, WidgetSize size)>;

    LockGallery(QSet<QString> placedKinds, AddAction onAdd, const Theme& chrome, QWidget* parent = nullptr);

    // An equal set changes nothing.
    void setPlacedKinds(const QSet<QString>& kinds);
    const QSet<QString>& placedKinds() const { return m_placed; }
    int rebuilds() const { return m_rebuilds; }

    QList<WidgetDefinitionPtr> entries() const;
    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    const std::optional<QString>& picking() const { return m_picking; }
    const std::optional<WidgetSize>& pickedSize() const { return m_pickedSize; }

    // What a tap, a chip, Add and the close button do.
    void tap(const QString& kind);
    void pickSize(WidgetSize size);
    void confirm();
    void closePanel();

    // Where a kind's tile and the panel's controls are, in this widget's coordinates.
    std::optional<QRect> tileRect(const QString& kind) const;
    QWidget* panel() const { return m_panel; }
    // How much higher the grid needs to be for its rows at its width.
    int shortfall() const;
    LockSizeChip* chip(WidgetSize size) const;
    KitButton* addButton() const { return m_add; }

    static QString filterText(Filter filter);

    // A pick, a filter or the panel easing to its new state.
    bool isEasing() const;

signals:
    // The size panel opened, closed or moved to another kind.
    void panelChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPanel(bool animate = true);
    void slide(QWidget* holder, bool in, bool animate);

    QSet<QString> m_placed;
    AddAction m_onAdd;
    Theme m_chrome;
    Filter m_filter = Filter::all;
    std::optional<QString> m_picking;
    std::optional<WidgetSize> m_pickedSize;
    QString m_filterText = QStringLiteral("all");
    SegmentedSelector* m_selector = nullptr;
    LockGalleryGrid* m_grid = nullptr;
    QWidget* m_panel = nullptr;
    QWidget* m_panelHolder = nullptr;
    QPointer<UI::Tween> m_panelEase;
    QVBoxLayout* m_column = nullptr;
    KitButton* m_add = nullptr;
    QList<LockSizeChip*> m_chips;
    int m_rebuilds = 0;
};

} // namespace qv
