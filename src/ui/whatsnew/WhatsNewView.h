#pragma once

#include "WhatsNewPager.h"
#include "host/ViewEnvironment.h"
#include "look/Theme.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QScrollArea;

namespace qv {

class KitButton;
class ThemeStore;
class WhatsNewStage;
class WhatsNewDots;
class WhatsNewTextButton;

// The paged window of this release's highlights: a stage with the highlight's
// scene over the preview wallpaper, a version badge, the title and text, page
// dots, Skip, the highlight's button, Back and Continue or Done. Return is
// Continue or Done, Escape is Skip; every way of closing it (the window's own
// close button and the session ending too) runs the closing step once.
class WhatsNewView : public QDialog {
    Q_OBJECT
public:
    static constexpr int viewWidth = 640;

    struct Setup {
        qint64 initialPage = 0;
        bool previewsUpdate = false;
        bool sawPrevious = false;
        bool reduceMotion = false;
        bool still = false;                    // a picture: snapshot mode, no timers
        ViewEnvironment environment;           // the host's stores for the tiles
        WhatsNewPager::Hooks hooks;            // markClosed, onClose, onOpen, openURL
        // The window's pages instead of its lists (a capture of one page).
        std::optional<QList<WhatsNewPage>> pages;
    };

    // The process's What's New state decides the badge and the pages.
    static Setup liveSetup();

    explicit WhatsNewView(Setup setup, QWidget* parent = nullptr);
    ~WhatsNewView() override;

    const WhatsNewPager& pager() const { return m_pager; }
    const Theme& windowTheme() const { return m_theme; }
    // The buttons as a click would press them.
    void pressPrimary();
    void pressBack();
    void pressSkip();
    void pressHighlight();
    void pressDot(int dot);
    bool isTransitioning() const;

    QString badgeText() const;
    QString titleText() const;
    QString bodyText() const;
    // Shown buttons by their accessible names, in footer order.
    QStringList visibleButtons() const;
    QScrollArea* bodyArea() const { return m_bodyArea; }
    WhatsNewStage* stage() const { return m_stage; }

    void reject() override;
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fitHeight();
    int tallestText();
    void logPage();
    void closeWindow();

    Setup m_setup;
    Theme m_theme;
    std::unique_ptr<ThemeStore> m_store;
    WhatsNewPager m_pager;
    WhatsNewStage* m_stage = nullptr;
    QWidget* m_badge = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QScrollArea* m_bodyArea = nullptr;
    WhatsNewDots* m_dots = nullptr;
    WhatsNewTextButton* m_skip = nullptr;
    WhatsNewTextButton* m_highlight = nullptr;
    WhatsNewTextButton* m_back = nullptr;
    KitButton* m_primary = nullptr;
    QString m_badgeText;
    int m_tallestText = 0;
};

} // namespace qv
