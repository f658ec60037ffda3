#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace qv {

// A pane's title block: the title, an optional tinted badge after it, an
// optional subtitle under it.
class PaneHeader : public QWidget {
    Q_OBJECT
public:
    PaneHeader(const QString& title, const std::optional<QString>& subtitle, const std::optional<QString>& badge,
               std::optional<QColor> badgeColor, const Theme& chrome, QWidget* parent = nullptr);
};

// A titled card holding one group of controls. The icon and accent a caller
// names do not change the drawing.
class ConfigCard : public QWidget {
    Q_OBJECT
public:
    ConfigCard(const QString& title, const QString& icon, std::optional<QColor> accent, const Theme& chrome,
               QWidget* parent = nullptr);
    // Adds a piece of content, 12 points under the one before.
    void addContent(QWidget* content);
    QWidget* card() const { return m_card; }

private:
    QWidget* m_card;
    QVBoxLayout* m_content;
};

// A whole pane's page: scrolling vertically, or filling the height, limited
// to the page width in both cases.
class PaneScroll : public QWidget {
    Q_OBJECT
public:
    PaneScroll(bool enabled, QWidget* page, QWidget* parent = nullptr);
    bool scrolls() const { return m_scrolls; }

private:
    bool m_scrolls;
};

} // namespace qv
