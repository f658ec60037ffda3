#pragma once

#include "MainMenuHandler.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QMenuBar;
class QVBoxLayout;

namespace qv {

class Preferences;
class PreviewMotionHold;

// The settings window: a title, the three menus and the content below them.
// Its content rectangle is stored (y up) under "SettingsWindow" on every move,
// resize and close. Closing keeps the window; its owner may empty it.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* contentMarker = "qvSettingsContent";
    static QString frameKey() { return QStringLiteral("SettingsWindow"); }

    explicit SettingsWindow(MainMenuHandler handler, Preferences& preferences, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Replaces the content; the new content carries the marker.
    void setContent(QWidget* content);
    // Replaces marked content with a plain widget, which frees it.
    void releaseContent();
    bool hasContent() const;
    QWidget* content() const { return m_content; }

    // Sizes and places the window: the stored frame (migrated, fitted) or,
    // when none is stored, the default size centred on the primary screen.
    void restoreFrame();
    // Exposed and not minimised.
    bool isSeen() const;
    // Shows the window in front with the keyboard: a minimised window comes
    // back as it was (maximised or full screen stays so).
    void present();

    QMenuBar* menuBar() const { return m_menuBar; }
    // Tells the window's previews to hold still while it scrolls or resizes.
    PreviewMotionHold& previewMotionHold() const { return *m_hold; }
    QAction* action(const QString& name) const;
    // Enables Undo and Redo as the focused editor or the arrangement allows.
    void validateMenus();

signals:
    void closed();
    void seenChanged(bool seen);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void saveFrame();
    void reportSeen();
    QAction* add(class QMenu* menu, const QString& name, const QString& text, const QKeySequence& key,
                 std::function<void()> run);
    bool editorHas(const char* slot) const;
    void toEditorOr(const char* slot, const std::function<void()>& otherwise);

    MainMenuHandler m_handler;
    Preferences& m_preferences;
    QMenuBar* m_menuBar = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
    PreviewMotionHold* m_hold = nullptr;
    QMetaObject::Connection m_focusWatch;
    bool m_restoring = false;
    int m_lastSeen = 0; // a window not shown yet is not seen
};

} // namespace qv
