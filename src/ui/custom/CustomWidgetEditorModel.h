#pragma once

#include "CustomCanvasMath.h"
#include "CustomEditorServices.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

namespace platform {
class PasteboardSource;
}
class CustomJSON;

using CustomRowPath = QList<int>;

// Rows addressed anywhere in the nested rows by their index path.
namespace CustomRowPaths {
const CustomRow* row(const QList<CustomRow>& rows, const CustomRowPath& path);
// Applies `change` to the row at `path`; each level passed is written back,
// an emptied nested list as absent.
void edit(QList<CustomRow>& rows, const CustomRowPath& path, const std::function<void(CustomRow&)>& change);
} // namespace CustomRowPaths

// The custom widget editor without its views: the working copy, the tab,
// the JSON text, the source test, the check, and every action of the cards.
// Views read it and call its members; `changed` tells them to re-read.
class CustomWidgetEditorModel : public QObject {
    Q_OBJECT
public:
    enum class Tab { design, json };
    static QString rawValue(Tab tab);

    static constexpr int historyLimit = 30;
    static constexpr int discoveredLimit = 120;
    static constexpr int testLooks = 40;
    static constexpr int testPollMs = 400;
    static constexpr int maximumAlerts = 4;
    static QString headerMask(); // "••••••"
    static const QStringList& accentPresets();
    static const QStringList& pickerSymbols();
    static const QList<int>& intervals();

    struct Options {
        CustomEditorServices services;
        std::function<Theme()> theme; // the checked widget's theme; none: the default
        int pollMs = testPollMs;
        QString home; // empty: the user's home folder
    };

    CustomWidgetEditorModel(CustomWidgetDefinition draft, Options options, bool sample = false,
                            QObject* parent = nullptr);
    ~CustomWidgetEditorModel() override;

    // State.
    const CustomWidgetDefinition& draft() const { return m_draft; }
    WidgetSize previewSize() const { return m_previewSize; }
    Tab tab() const { return m_tab; }
    const QString& jsonText() const { return m_jsonText; }
    const std::optional<QString>& jsonError() const { return m_jsonError; }
    // The importer's reason under the error, when it gave one.
    const std::optional<QString>& jsonDetail() const { return m_jsonDetail; }
    // Counts the times the text was written afresh from the draft (not typed).
    int jsonRevision() const { return m_jsonRevision; }
    bool sourceEnabled() const { return m_sourceEnabled; }
    const std::optional<QString>& testMessage() const { return m_testMessage; }
    const QStringList& discovered() const { return m_discovered; }
    bool copiedFix() const { return m_copiedFix; }
    const std::optional<QString>& pasteProblem() const { return m_pasteProblem; }
    const QList<CustomRowPath>& lookOpen() const { return m_lookOpen; }
    const std::optional<CustomRowPath>& canvasSelection() const { return m_canvasSelection; }
    const QList<CustomWidgetDefinition>& aiUndo() const { return m_aiUndo; }
    const QList<CustomWidgetDefinition>& aiRedo() const { return m_aiRedo; }
    const QList<CustomEditorDesign::Variant>& aiDesigns() const { return m_aiDesigns; }
    CustomEditorDesign::Detail aiDetail() const { return m_aiDetail; }
    bool sample() const { return m_sample; }
    bool valuesOpen() const { return m_valuesOpen; }
    std::optional<CustomCheckSummary> checkResult() const;
    const CustomEditorServices& services() const { return m_options.services; }
    const CustomEditorDesigner& designer() const;

    // Frame.
    void setPreviewSize(WidgetSize size);
    void setJsonText(const QString& text); // typed: clears the error
    void switchTo(Tab tab);
    bool applyJSON();
    // Allows the widget to ask the hosts on this computer's network whose
    // addresses the user typed in the editor (called as the widget is saved).
    void confirmTypedHosts() const;
    QCoro::Task<void> runCheck();
    void startCheck(); // runCheck on its own
    bool openingCheckDue() const;
    void openingCheck();
    void pasteCorrection(const platform::PasteboardSource& pasteboard);
    void copyFix(platform::PasteboardSource& pasteboard);
    void setCanvasSelection(const std::optional<CustomRowPath>& path);
    // A row's percent position on a free canvas, clamped, unrounded; a path naming no row changes nothing.
    void moveOnCanvas(const CustomRowPath& path, double x, double y);
    // What the preview's canvas works on: the rows now, the selection, the move.
    CustomCanvasBinding canvasBinding();
    void setValuesOpen(bool open);
    void toggleLookOpen(const CustomRowPath& path);
    // The JSON text as shown: every header value masked.
    static QString maskedJSON(const CustomWidgetDefinition& definition);
    // Masked header values take the stored ones of `stored`'s source with the same url (main) or name (extra).
    static CustomWidgetDefinition unmasked(CustomWidgetDefinition read, const CustomWidgetDefinition& stored);
    // A reread draft takes the ids of the rows and elements standing at the
    // same places before, so their cards stay and only what changed is redrawn.
    static void keepIds(QList<CustomRow>& read, const QList<CustomRow>& before);

    // Improve card.
    void aiStep(const CustomWidgetDefinition& widget);
    void undo();
    void redo();
    void chooseDetail(CustomEditorDesign::Detail detail);
    void showDesigns();
    void refine(CustomEditorDesign::Refinement refinement);
    void fix();
    CustomEditorDesign::Report report() const;
    // Red below 60, orange below 80, else green.
    static QColor scoreColor(int score);

    // Basics card.
    void setName(const QString& name);
    void setSymbol(const QString& symbol);
    QString symbolOrFallback() const;
    QString backgroundText() const;
    void setBackgroundText(const QString& text);
    static std::optional<QStringList> backgroundFrom(const QString& text);
    void setAccent(const std::optional<QString>& accent);
    QString accentText() const { return m_draft.accent.value_or(QString()); }
    void setAccentText(const QString& text);
    bool isCurrentPreset(const QString& preset) const;
    bool isCurrentLook(const CustomEditorLook& look) const;
    QList<CustomEditorLook> looks() const;
    void applyLook(const CustomEditorLook& look);
    QColor accentColor(const Theme& chrome) const;

    // Sizes card.
    void toggleSize(WidgetSize size);

    // Content card.
    void addRow();
    void addContainer(CustomLayoutKind kind);
    static CustomRow newContainer(CustomLayoutKind kind);
    static CustomRow plainRow(const QString& text = QString());
    static QList<CustomLayoutKind> containerKinds();
    static QString title(CustomLayoutKind kind);
    static QString symbol(CustomLayoutKind kind);
    void setLayout(const CustomRowPath& path, std::optional<CustomLayoutKind> kind);
    // The row editor's layout menu: a container kind is refused at depth 6 and more.
    void chooseLayout(const CustomRowPath& path, std::optional<CustomLayoutKind> kind);
    void removeRow(const CustomRowPath& path);
    void editRow(const CustomRowPath& path, const std::function<void(CustomRow&)>& change);

    // Source card.
    void setSourceEnabled(bool on);
    void setSourceKind(bool file);
    void setAddress(const QString& text);
    void setFormat(CustomFormat format);
    void setInterval(int seconds);
    QString sourceWarning() const;
    QString fileWarning() const;
    static QString intervalLabel(int seconds);
    static int nearestInterval(int seconds);
    static QString formatTitle(CustomFormat format);
    static QString formatHint(std::optional<CustomFormat> format, bool file);
    // The open panel's request for a source file.
    static QString filePanelTitle();
    static QStringList fileFilters();
    // The file the panel gave, for the main source (none) or an extra one.
    void chooseFile(std::optional<int> extra, const QString& chosenPath);
    // `path` with the home folder written as "~", only at a path boundary.
    static QString shortened(const QString& path, const QString& home);

    // Source test.
    void testSource();
    void copyField(const QString& path, platform::PasteboardSource& pasteboard);
    static QStringList fieldPaths(const CustomJSON& json);
    int testGeneration() const { return m_testGeneration; }

    // More sources card.
    void addExtraSource();
    void removeExtraSource(int index);
    void setExtraName(int index, const QString& text);
    void setExtraURL(int index, const QString& text);
    QString extraWarning(int index) const;
    void setLink(const QString& text);
    QString linkWarning() const;

    // Notices card.
    void addAlert();
    void removeAlert(int index);
    enum class AlertField { value, than, message };
    QString alertText(int index, AlertField field) const;
    void setAlertText(int index, AlertField field, const QString& text);
    void setAlertWhen(int index, CustomCondition::When when);
    static QList<CustomCondition::When> offeredComparisons();

    // Largest text a paste is read from.
    static constexpr qsizetype largestPaste = 4 * 1024 * 1024;

signals:
    // The state changed; views re-read what they show.
    void changed();
    // The number of rows changed (views are rebuilt for their structure).
    void structureChanged();
    void canvasSelectionChanged();

private:
    void replaceDraft(CustomWidgetDefinition definition);
    void setDraft(CustomWidgetDefinition definition);
    void adjustPreview();
    void refillJSON();
    void emitChanged();
    void finishTest(int generation, const std::optional<QString>& message, const std::optional<QStringList>& fields);
    QCoro::Task<void> readFile(int generation, CustomSource source);
    void look(int generation, CustomSource source, int left);
    std::optional<CustomSource> mainLiveSource() const;
    CustomSourceProbe& probe();

    Options m_options;
    CustomWidgetDefinition m_draft;
    WidgetSize m_previewSize;
    Tab m_tab = Tab::design;
    QString m_jsonText;
    QSet<QString> m_typedAddresses; // source addresses the user typed in this editor
    std::optional<QString> m_jsonError;
    std::optional<QString> m_jsonDetail;
    int m_jsonRevision = 0;
    bool m_sourceEnabled = false;
    std::optional<QString> m_testMessage;
    QStringList m_discovered;
    bool m_copiedFix = false;
    std::optional<QString> m_pasteProblem;
    QList<CustomRowPath> m_lookOpen;
    std::optional<CustomRowPath> m_canvasSelection;
    QList<CustomWidgetDefinition> m_aiUndo;
    QList<CustomWidgetDefinition> m_aiRedo;
    QList<CustomEditorDesign::Variant> m_aiDesigns;
    CustomEditorDesign::Detail m_aiDetail = CustomEditorDesign::Detail::detailed;
    bool m_sample = false;
    bool m_valuesOpen = false;
    int m_rowCount = 0;
    int m_checkGeneration = 0;
    int m_testGeneration = 0;
    QTimer m_poll; // the web test's looks; stops with the editor
    std::shared_ptr<CustomSourceProbe> m_ownProbe;
};

} // namespace qv
