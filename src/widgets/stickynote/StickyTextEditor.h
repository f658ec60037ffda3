#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QTextEdit>
#include <functional>
#include <optional>

class QMenu;

namespace qv {

// The plain-text surface typed into on a desktop tile: it shows its host's
// text, hands every edit back, draws a slanted placeholder while empty and
// takes or gives up the keyboard when its host changes a focus or blur
// token. A focus request waits for the window to become the key window
// (one try at once, then twelve 28 ms apart) before it places the caret.
// Plain text only; a rich-text surface underneath so that lines keep the
// extra spacing the tile's still picture draws.
class StickyTextEditor : public QTextEdit {
    Q_OBJECT
public:
    struct FocusRequest {
        int token = 0;
        std::optional<QPointF> point; // in the editor's coordinates
        friend bool operator==(const FocusRequest&, const FocusRequest&) = default;
    };
    static constexpr int retries = 12;
    static constexpr int retryMilliseconds = 28;

    // The tokens present at creation count as handled: a new editor never takes focus by itself.
    StickyTextEditor(const FocusRequest& focus, int blurToken, QWidget* parent = nullptr);

    // The host's text; replaced only when it differs, the caret clamped.
    void setBoundText(const QString& text);
    void setLook(const QFont& font, const QFont& placeholderFont, const QColor& ink, const QString& placeholder);
    // Extra points between lines, as in the still picture of the same text.
    void setLineSpacing(double points);
    double lineSpacing() const { return m_lineSpacing; }
    // Whether the window must be the key window before the caret is placed
    // (a desktop panel); other windows are ready at once.
    void setWaitsForKeyWindow(bool waits) { m_waitsForKey = waits; }
    // Edge-triggered: only a token that differs from the last one handled acts.
    void setFocusRequest(const FocusRequest& request);
    void setBlurToken(int token);
    // The longest text kept; typing and pasting past it are cut.
    void setMaximumCharacters(int characters) { m_maxCharacters = characters; }

    bool isWaitingForFocus() const { return m_pending.has_value(); }
    int triesLeft() const { return m_pending ? m_pending->triesLeft : 0; }

    std::function<void()> onEscape;
    // Adds the host's items to the end of the text menu.
    std::function<void(QMenu&)> extendMenu;

signals:
    // Every edit, with the whole text.
    void edited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    struct Pending {
        std::optional<QPointF> point;
        int triesLeft = retries;
    };
    void tryCaret();
    bool ready() const;
    void textChangedByUser();
    void applyLineSpacing();

    QFont m_placeholderFont;
    QColor m_ink;
    QString m_placeholder;
    int m_lastFocus = 0;
    int m_lastBlur = 0;
    std::optional<Pending> m_pending;
    bool m_waitsForKey = false;
    bool m_settingText = false;
    int m_maxCharacters = -1;
    double m_lineSpacing = 0;
};

} // namespace qv
