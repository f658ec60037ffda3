#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace qv {

class KitButton;
class SegmentedSelector;
class SettingsToggle;

// Photos settings: the folder (with a count of its pictures, taken off the
// main thread so a slow folder never holds the window), fill or fit, the
// advance interval, shuffle, and the caption with what it shows. Each
// control writes one key of the instance.
class PhotosSettingsView : public QWidget {
    Q_OBJECT
public:
    // Asks the user for a folder, starting in `start` (empty: anywhere);
    // none when they cancel. Tests replace it; empty restores the dialog.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent, const QString& start)>;
    static void setFolderChooser(FolderChooser chooser);

    explicit PhotosSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                QWidget* parent = nullptr);

    QString folderPath() const;
    // The folder's last component; empty when none is chosen.
    QString folderName() const;
    // The pictures found in the chosen folder; none until counted or without a folder.
    std::optional<int> imageCount() const { return m_count; }
    QString countLabel() const;
    bool counting() const { return m_counting; }

    // Counts the chosen folder's pictures on a worker thread.
    void refreshCount();
    void chooseFolder();

    KitButton* folderButton() const { return m_button; }
    SegmentedSelector* fitSelector() const { return m_fit; }
    SegmentedSelector* intervalSelector() const { return m_interval; }
    SettingsToggle* shuffleToggle() const { return m_shuffle; }
    SettingsToggle* captionToggle() const { return m_caption; }
    SegmentedSelector* captionModeSelector() const { return m_mode; }
    QLabel* noFolderHint() const { return m_noFolder; }
    QWidget* folderLine() const { return m_folderLine; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateFolderLine();
    void updateCaptionRows();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    std::optional<int> m_count;
    bool m_counting = false;
    quint64 m_countRequest = 0;
    QLabel* m_noFolder = nullptr;
    QWidget* m_folderLine = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_countText = nullptr;
    KitButton* m_button = nullptr;
    SegmentedSelector* m_fit = nullptr;
    SegmentedSelector* m_interval = nullptr;
    SettingsToggle* m_shuffle = nullptr;
    SettingsToggle* m_caption = nullptr;
    SegmentedSelector* m_mode = nullptr;
    QLabel* m_modeHint = nullptr;
};

} // namespace qv
