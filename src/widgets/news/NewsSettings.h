#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace qv {

class FeedStore;
class SegmentedSelector;
class SettingsToggle;

namespace NewsWidget {
struct Preset;
}

// One on/off chip: a capsule in the accent with a check mark when on.
class ToggleChip : public QAbstractButton {
    Q_OBJECT
public:
    ToggleChip(const QString& title, bool on, std::function<void()> action, const Theme& chrome, QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on;
    Theme m_chrome;
};

// News settings: the feed presets as chips (this language's first), the
// feed addresses typed one per line, each feed's state, the words that
// choose or hide headlines, and how read headlines, pictures and the
// ticker behave.
class NewsSettings : public QWidget {
    Q_OBJECT
public:
    // A typed address is stored and fetched this long after the last keystroke.
    static constexpr int typingPauseMs = 1500;

    explicit NewsSettings(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                          QWidget* parent = nullptr);

    // The presets in chip order: this interface language's first, then the others.
    static QList<NewsWidget::Preset> chipOrder(const QString& language);
    // Adds or removes a preset's address in "feeds" (at most eight; a full
    // list stays as it is) and writes the list, also when unchanged.
    static void toggle(const WidgetInstanceBinding& instance, const QString& address);

    struct Status {
        QString name;
        std::optional<QString> detail;
        bool ok = true;
    };
    static QList<Status> status(const QStringList& feeds, const FeedStore* store);

    const QList<ToggleChip*>& chips() const { return m_chips; }
    QPlainTextEdit* editor() const { return m_editor; }
    QWidget* statusList() const { return m_status; }
    QLineEdit* onlyField() const { return m_only; }
    QLineEdit* hideField() const { return m_hide; }
    SegmentedSelector* readSelector() const { return m_read; }
    SegmentedSelector* intervalSelector() const { return m_interval; }
    SettingsToggle* imagesSwitch() const { return m_images; }
    // Stores what the editor holds now (the typing pause ends at once).
    void commitTyping();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList feeds() const;
    void sync();
    void showStatus();
    void storeTyped();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QPointer<FeedStore> m_store;
    QList<ToggleChip*> m_chips;
    QList<QString> m_chipAddresses;
    QPlainTextEdit* m_editor = nullptr;
    QWidget* m_status = nullptr;
    QVBoxLayout* m_statusLines = nullptr;
    QLineEdit* m_only = nullptr;
    QLineEdit* m_hide = nullptr;
    SegmentedSelector* m_read = nullptr;
    SegmentedSelector* m_interval = nullptr;
    SettingsToggle* m_images = nullptr;
    QTimer m_typing;
    bool m_writing = false;
};

} // namespace qv
