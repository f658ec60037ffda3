#pragma once

#include "look/Theme.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

// What a sidebar row shows; rows compare by these values alone.
struct SidebarRowValue {
    QString title;
    QString symbol;
    QString badgeID;
    bool ai = false;
    std::optional<QString> subtitle;
    std::optional<QString> update;
    bool active = false;
    bool compact = false;
    bool dimmed = false; // a hidden widget found by the search
    bool operator==(const SidebarRowValue&) const = default;
};

// One painted entry of the sidebar: badge, title, second line, AI tag and
// update pill on a rounded background that shows selection and hover. A click
// runs `action`; a press moved 12 points or more runs the drag callbacks
// instead (only for rows that have them).
class SidebarRow : public QWidget {
    Q_OBJECT
public:
    SidebarRow(SidebarRowValue value, const Theme& chrome, bool narrow, QWidget* parent = nullptr);

    static constexpr qreal dragDistance = 12;

    const SidebarRowValue& value() const { return m_value; }
    void setValue(const SidebarRowValue& value);
    void setActive(bool active);
    // "title, subtitle", also for compact rows that do not draw the subtitle.
    QString accessibleText() const;

    std::function<void()> action;
    // Global pointer positions in Qt coordinates.
    std::function<void(const QPoint&)> dragStarted;
    std::function<void(const QPoint&)> dragMoved;
    std::function<void(const QPoint&)> dragEnded;
    // Builds the row's context menu items; none means no menu.
    std::function<void(class QMenu&)> contextMenu;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool small() const { return m_value.compact || m_narrow; }
    qreal badgeSize() const { return small() ? 30 : 37; }

    SidebarRowValue m_value;
    Theme m_chrome;
    bool m_narrow = false;
    bool m_hover = false;
    std::optional<QPoint> m_pressAt;
    bool m_dragging = false;
};

// A group heading: an optional symbol, the title and a hairline.
class SidebarHeader : public QWidget {
    Q_OBJECT
public:
    SidebarHeader(QString title, QString symbol, QColor tint, const Theme& chrome, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    QColor m_tint;
    Theme m_chrome;
};

} // namespace qv
