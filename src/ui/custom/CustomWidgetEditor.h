#pragma once

#include "CustomWidgetEditorModel.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "look/Theme.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;

namespace qv {

namespace platform {
class PasteboardSource;
}
class AppSettings;
class ConfigCard;
class CustomRowList;
class CustomWidgetPreviewBox;
struct CustomEditorContext;
class EditorSection;
class FileChooser;
class Preferences;
class ThemeStore;
class TickCoordinator;

// The sheet a custom widget is edited in, window-modal over the settings
// window, at least 860 × 596 and as large as it was last time (at first up to
// 1200 × 820), resizable and maximisable: a design view of cards or a JSON view
// beside a live
// preview with the widget's check. Save hands the working copy back; Cancel,
// Escape and the close button hand nothing back. Every control re-reads its
// value when the model changes; nothing is rebuilt while a field is typed in.
class CustomWidgetEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 860;
    static constexpr int sheetHeight = 596;
    static constexpr int designWidth = 452;
    static constexpr int openWidth = 1200;
    static constexpr int openHeight = 820;
    static QString sizeKey() { return QStringLiteral("quorvane.custom.editorSize"); }
    // The size the sheet opens at on a screen of `screen` (available room):
    // the kept one or 1200 × 820, within 90 % of the screen, never below the minimum.
    static QSize openingSize(const QSize& screen, std::optional<QSize> stored);

    struct Host {
        AppSettings* settings = nullptr;
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        bool dark = true;
        bool sample = false;
        CustomWidgetEditorModel::Options options; // services: the shared set when left empty
        platform::PasteboardSource* pasteboard = nullptr; // none: the system clipboard
        FileChooser* chooser = nullptr; // none: the installed chooser
        Preferences* preferences = nullptr; // where the sheet keeps its size; none: the standard domain
    };

    CustomWidgetEditor(const CustomWidgetDefinition& draft, const Theme& chrome, QWidget* parent = nullptr);
    CustomWidgetEditor(const CustomWidgetDefinition& draft, const Theme& chrome, Host host, QWidget* parent = nullptr);
    ~CustomWidgetEditor() override;

    std::function<void(const CustomWidgetDefinition&)> onSave;
    std::function<void()> onCancel;

    CustomWidgetDefinition draft() const { return m_model->draft(); }
    CustomWidgetEditorModel& model() { return *m_model; }
    QLineEdit* nameField() const { return m_nameField; }
    QPlainTextEdit* jsonEdit() const { return m_json; }
    CustomWidgetPreviewBox* preview() const { return m_preview; }
    // The card titles top to bottom.
    QStringList cardTitles() const;
    // Number of times a part of the design column was built anew.
    int rebuilds() const { return m_rebuilds; }
    // Row and element cards made so far (the form makes one only for a new row or element).
    int cardsMade() const;
    // The Content card's row cards.
    CustomRowList* rowList() const { return m_rowList; }
    void save();
    void chooseFile(std::optional<int> extra);
    platform::PasteboardSource& pasteboard();

    static QColor aiViolet();
    static QColor warningColor();
    // The status colours of the check card and the issues list.
    static QColor good();
    static QColor warn();
    static QColor bad();
    // The error colour of the JSON editor.
    static QColor errorColor();
    // The preview's canvas: the draft's rows, the selection and the move.
    CustomCanvasBinding canvasBinding();
    // The issue lines shown: blocking ones first, at most four, then "+N more".
    struct IssueLine {
        QString text;
        QString symbol;
        QColor color;
        bool operator==(const IssueLine&) const = default;
    };
    // `cutLabels`: the button titles the preview cannot show whole, told after the draft's own issues.
    static QList<IssueLine> issueLines(const CustomWidgetDefinition& draft, const QStringList& cutLabels = {});
    // The check card's state for the draft and a result.
    enum class CheckState { absent, waiting, running, noted, allFound, trouble };
    static CheckState checkState(const CustomWidgetDefinition& draft, const std::optional<CustomCheckSummary>& result);
    // A source line's name: the host of a full address, else the address as written.
    static QString sourceName(const QString& url);
    QWidget* checkCardWidget() const { return m_checkCard; }

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class EditorSection;
    void build();
    QWidget* makeHeader();
    QWidget* makeDesignColumn();
    QWidget* makeJsonColumn();
    QWidget* makePreviewColumn();
    QWidget* makeFooter();
    QWidget* issuesList(QWidget* parent);
    QWidget* checkCard(QWidget* parent);
    QWidget* checkLine(const QString& text, const QString& symbol, const QColor& color, QWidget* parent);
    void fillCheckCard(QWidget* card);
    void logColumnPlaces();
    QWidget* improveCard();
    QWidget* basicsCard();
    QWidget* sizesCard();
    QWidget* sourceCard();
    QWidget* moreSourcesCard();
    QWidget* contentCard();
    QWidget* alertsCard();
    QWidget* valuesCard();
    QWidget* tryItRows(EditorSection* section, QWidget* parent);
    QWidget* labeled(const QString& caption, QWidget* content);
    void sync();
    void logPlaces();
    void scrollToSelection();
    Preferences* preferences() const;
    std::optional<QSize> storedSize() const;
    void rememberSize();

    Theme m_chrome;
    Host m_host;
    std::unique_ptr<CustomWidgetEditorModel> m_model;
    std::unique_ptr<platform::PasteboardSource> m_ownPasteboard;
    std::unique_ptr<CustomEditorContext> m_context;
    CustomRowList* m_rowList = nullptr;
    QList<EditorSection*> m_sections;
    QList<std::function<void()>> m_syncs;
    QList<ConfigCard*> m_cards;
    QLineEdit* m_nameField = nullptr;
    QPlainTextEdit* m_json = nullptr;
    QStackedWidget* m_columns = nullptr;
    QScrollArea* m_designScroll = nullptr;
    CustomWidgetPreviewBox* m_preview = nullptr;
    QWidget* m_checkCard = nullptr;
    QByteArray m_checkShape;
    bool m_done = false;
    bool m_opened = false;
    bool m_syncing = false;
    std::function<void()> m_syncIssues;
    bool m_issuesQueued = false;
    int m_rebuilds = 0;
};

} // namespace qv
