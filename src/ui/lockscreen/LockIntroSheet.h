#pragma once

#include "LockIntroPages.h"
#include "look/Theme.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QVariantAnimation;

namespace qv {

class KitButton;
class LockIntroStage;
class PacedTimelineView;
class ThemeStore;
class TickCoordinator;

// The five-page introduction of the lock-screen feature: an animated stage
// over each page's title and text, page dots, and Not now / Back / Next (Take
// a look on the last page, bound to Return). It writes no setting; the window
// decides when it is offered. Always dark, tinted by the theme's accent.
class LockIntroSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 580;
    static constexpr int sheetHeight = 576;

    struct Setup {
        int initialPage = 0;   // clamped to 0…4
        QColor accent;
        bool reduceMotion = false;
        bool snapshot = false; // a picture: still frames, nothing runs
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        std::function<void()> onClose;
        std::function<void()> onOpen;
    };

    explicit LockIntroSheet(Setup setup, QWidget* parent = nullptr);

    int page() const { return m_page; }
    bool still() const { return m_setup.reduceMotion || m_setup.snapshot; }
    QString titleText() const;
    // The buttons shown now, left to right.
    QList<LockIntroPages::Button> shownButtons() const;
    KitButton* mainButton() const { return m_main; }
    LockIntroStage* stage() const { return m_stage; }
    PacedTimelineView* timeline() const { return m_timeline; }
    // Runs a button as a click would.
    void press(LockIntroPages::Button button);

    void reject() override;
    QSize sizeHint() const override { return {sheetWidth, sheetHeight}; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void go(int page);
    void refresh();
    void logPage() const;

    Setup m_setup;
    Theme m_chrome;
    int m_page = 0;
    LockIntroStage* m_stage = nullptr;
    PacedTimelineView* m_timeline = nullptr;
    QVariantAnimation* m_change = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QWidget* m_dots = nullptr;
    QPushButton* m_notNow = nullptr;
    QPushButton* m_back = nullptr;
    KitButton* m_main = nullptr;
};

} // namespace qv
