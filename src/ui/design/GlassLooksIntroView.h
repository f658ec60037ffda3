#pragma once

#include "look/Theme.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTimer;

namespace qv {

class Preferences;
class ThemeStore;
class TickCoordinator;

// The one-time introduction to the glass looks: the looks stage over a short
// text and two buttons. Always dark, with the accent of the theme in effect.
// Neither button changes the look; "Try Clear & Liquid" (also Return) leads
// to the Look page.
class GlassLooksIntroView : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        Preferences* preferences = nullptr; // where seen and the page go; none: the standard ones
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        bool snapshot = false;
        std::function<void()> onClose;
        std::function<void()> onTry;
    };
    explicit GlassLooksIntroView(Setup setup, QWidget* parent = nullptr);

    // The sheet's colours: the dark app chrome with the given accent.
    static Theme chrome(const ThemeStore* theme);

    QPushButton* startButton() const { return m_start; }
    QPushButton* tryButton() const { return m_try; }
    void start();
    void tryLooks();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Preferences& preferences() const;
    void logPlaces();

    Setup m_setup;
    QPushButton* m_start = nullptr;
    QPushButton* m_try = nullptr;
    QTimer* m_placeLog = nullptr;
};

} // namespace qv
