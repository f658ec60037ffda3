#pragma once

#include "ui/kit/SettingsRow.h"

#include <optional>

class QAbstractButton;
class QLabel;
class QVariantAnimation;

namespace qv {

// A row that shows further settings when its header is pressed: title,
// a summary while closed, and a chevron that turns down while open.
class SettingsDisclosure : public DividedRow {
    Q_OBJECT
public:
    // Without `isOpen` it starts open when QVX_OPEN_MORE is set (any value).
    SettingsDisclosure(const QString& title, const std::optional<QString>& summary, bool divider, QWidget* content,
                       const Theme& chrome, std::optional<bool> isOpen = std::nullopt, QWidget* parent = nullptr);

    static bool opensByDefault();
    bool isOpen() const { return m_open; }
    void toggle();
    QAbstractButton* header() const { return m_header; }
    QLabel* summaryLabel() const { return m_summary; }
    // The chevron's turn, 0 closed to 90 open.
    qreal chevronAngle() const { return m_angle; }

private:
    void apply();

    bool m_open;
    QAbstractButton* m_header;
    QLabel* m_summary = nullptr;
    QWidget* m_content;
    qreal m_angle = 0;
    QVariantAnimation* m_motion;
};

} // namespace qv
