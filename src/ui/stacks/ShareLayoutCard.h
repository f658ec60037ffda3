#pragma once

#include "look/Theme.h"
#include "services/backup/LayoutShare.h"
#include "ui/kit/KitButton.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class GridStore;
class ThemeStore;
class TickCoordinator;

// What the share card shows besides its fixed parts, and how its actions
// change it. Plain, so its rules are tested without a window.
struct ShareCardState {
    std::optional<QString> message;
    bool showSocialPrompt = false;
    bool busy = false;

    static QString renderingText();
    static QString failedText();
    static QString savedText();
    static QString copiedText();

    // The board could not be made: its description, nothing else changes.
    void boardFailed(const QString& description) { message = description; }
    void renderStarted();
    void renderFinished(bool ok);
    void boardSaved();
    void captionCopied() { message = copiedText(); }
    void notNow() { showSocialPrompt = false; }
    // Both "Share Picture…" buttons wait while a picture is being made.
    bool canSharePicture() const { return !busy; }
    friend bool operator==(const ShareCardState&, const ShareCardState&) = default;
};

// "Share your Desktop": a picture of the desktop with a caption, the
// arrangement saved as a board file, and a board somebody shared opened.
// Linux has no share sheet: after the picture is written a menu drops from
// the button to copy it, copy the caption, save it elsewhere or show it.
class ShareLayoutCard : public QWidget {
    Q_OBJECT
public:
    static inline const QString nameKey = QStringLiteral("quorvane.share.boardName");
    static inline const QString pictureName = QStringLiteral("Quorvane Desktop.png");

    // What the card calls beyond the settings window: the picture writer and
    // the dialogs, filled by the application at start-up.
    struct Services {
        std::function<bool(const LayoutShare::Board&, ThemeStore*, TickCoordinator*, const QString& path, double scale,
                           QString* why)>
            render;
        std::function<std::unique_ptr<BoardDialogs>()> dialogs;
        std::function<bool(const QString& path)> showInFiles;
        std::function<std::optional<QString>(const QString& proposed)> chooseSavePicture;
    };
    static void setServices(Services services);
    static const Services& services();

    struct Setup {
        GridStore* grid = nullptr;
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        Theme chrome;
        bool live = true; // a picture of the window: no stored name, nothing runs
    };

    explicit ShareLayoutCard(Setup setup, QWidget* parent = nullptr);
    // The card on the window's stores (a picture's card: none, and inactive).
    static ShareLayoutCard* forWindow(GridStore* grid, TickCoordinator* ticker, const Theme& chrome, bool live);
    ~ShareLayoutCard() override;

    // The folder the picture goes to: $XDG_RUNTIME_DIR/quorvane (0700), else a
    // private temporary folder of this process.
    static QString pictureFolder();

    const ShareCardState& state() const { return m_state; }
    QString name() const;
    void setName(const QString& name);

    void sharePicture();
    void saveBoard();
    void openBoard();
    void copyCaption();
    void notNow();

    QPushButton* shareButton() const { return m_share; }
    QPushButton* promptShareButton() const { return m_promptShare; }
    QWidget* socialPrompt() const { return m_prompt; }
    QLabel* messageLabel() const { return m_message; }
    QMenu* menu() const { return m_menu; }
    QString picturePath() const { return m_picture; }

signals:
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<LayoutShare::Board> board();
    void render();
    void openMenu();
    void refresh();
    void setState(const ShareCardState& state);
    void logPlaces();

    Setup m_setup;
    ShareCardState m_state;
    QLineEdit* m_name = nullptr;
    KitButton* m_share = nullptr;
    KitButton* m_save = nullptr;
    KitButton* m_open = nullptr;
    QWidget* m_messageRow = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_prompt = nullptr;
    QPushButton* m_promptShare = nullptr;
    QPointer<QMenu> m_menu;
    QString m_picture;
    bool m_scrollWatched = false;
};

} // namespace qv
