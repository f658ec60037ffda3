#pragma once

#include "look/Theme.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace qv {

class GlobalHotKey;

// Records the key combination that shows and hides the desktop widgets. While
// recording it watches the application's key presses (never a keyboard grab)
// and consumes them; Escape or the button again cancels; a press that cannot
// serve says so and recording goes on. Hiding, closing or destroying the
// control ends a recording.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorder(GlobalHotKey& hotKey, const Theme& chrome = Theme::appChrome(), QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    bool isRecording() const { return m_recording; }
    bool isRefused() const { return m_refused; }
    QString label() const;
    QString message() const;

    void start();
    void stop();
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    GlobalHotKey& m_hotKey;
    QPushButton* m_record = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_message = nullptr;
    bool m_recording = false;
    bool m_refused = false;
};

} // namespace qv
