#pragma once

#include "look/Theme.h"

#include <QFont>
#include <QWidget>
#include <optional>

class QLabel;

namespace qv {

// The settings kit's group: a section header, the content in a rounded box
// with the kit's fill and outline, and an optional footer, 7 points apart.
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    SettingsGroup(const std::optional<QString>& title, const std::optional<QString>& footer, QWidget* content,
                  const Theme& chrome, QWidget* parent = nullptr);

    // The kit's font for row text: the system font at 15 points, regular.
    static QFont rowFont();

    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_box = nullptr;
    QWidget* m_content = nullptr;
    Theme m_chrome;
};

} // namespace qv
