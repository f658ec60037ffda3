#pragma once

#include "look/Theme.h"

#include <QWidget>

class QAbstractButton;

namespace qv {

class Preferences;

// A slim strip in the Settings & Design header that points to the custom
// widget builder: a click anywhere on it opens the custom widgets section,
// its close mark hides it for good ("quorvane.customAIBanner.dismissed").
class CustomAIBanner : public QWidget {
    Q_OBJECT
public:
    static inline const char* dismissedKey = "quorvane.customAIBanner.dismissed";

    CustomAIBanner(Preferences& preferences, const Theme& chrome, QWidget* parent = nullptr);

    // Only a stored true hides the strip; any other value shows it.
    static bool isDismissed(const Preferences& preferences);

    bool hovered() const { return m_hover; }
    QAbstractButton* closeButton() const { return m_close; }
    // What a click on the strip does: asks the window for the custom widgets.
    void open();
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    Preferences& m_preferences;
    Theme m_chrome;
    bool m_hover = false;
    bool m_pressed = false;
    QAbstractButton* m_close = nullptr;
};

} // namespace qv
