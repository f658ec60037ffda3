#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/common/SettingsBinding.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace qv {

class SegmentedSelector;

// The quote settings: the collection; with "My own" the lines typed one a
// line and their count; how often the line changes; the click hint.
class QuoteSettingsView : public QWidget {
    Q_OBJECT
public:
    // Typed lines are stored this long after the last keystroke, so a huge
    // text is not written and parsed again at every key.
    static constexpr int typingPauseMs = 400;

    explicit QuoteSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                               QWidget* parent = nullptr);

    // Whether the stored collection is "own" (none stored counts as stoic).
    bool isOwn() const;
    // "1 line" or "%d lines" for n parsed lines.
    static QString countText(qsizetype lines);

    SegmentedSelector* collectionSelector() const { return m_collection; }
    SegmentedSelector* cadenceSelector() const { return m_cadence; }
    QPlainTextEdit* editor() const { return m_editor; }
    QLabel* countLabel() const { return m_count; }
    QLabel* ownHint() const { return m_ownHint; }
    // Stores what the editor holds now (the typing pause ends at once).
    void commitTyping();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showOwn();
    void storeTyped();

    WidgetInstanceBinding m_instance;
    SettingsBinding m_own;
    SegmentedSelector* m_collection = nullptr;
    SegmentedSelector* m_cadence = nullptr;
    QLabel* m_ownHint = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_count = nullptr;
    QTimer m_typing;
};

} // namespace qv
