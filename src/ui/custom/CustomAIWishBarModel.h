#pragma once

#include "CustomAIWishPort.h"
#include "custom/designer/CustomAIDesigner.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/importer/CustomWidgetImporter.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

class CustomEditorCheckup;
class Preferences;
namespace platform {
class PasteboardSource;
}

// The wish bar without its views: the wish, the running build and its step,
// the result with its design variants, detail level, look and history, and
// every flow (build on the model server, or copy a prompt and paste the
// answer of an outside assistant). Main thread only.
class CustomAIWishBarModel : public QObject {
    Q_OBJECT
public:
    // An assistant's answer read from the clipboard, once: the importer's
    // outcome with a widget, else the line that tells the user what to do.
    static std::variant<CustomWidgetImporter::Outcome, QString> pastedAnswer(platform::PasteboardSource& pasteboard);

    using Availability = CustomAIWishPort::Availability;
    using Step = CustomAIWishPort::Step;
    using Idea = CustomAIWishPort::Idea;

    // The longest wish the field holds.
    static constexpr int longestWish = 2000;
    static constexpr int historyLimit = 30;

    struct Options {
        std::function<void(const CustomWidgetDefinition&)> onImport;
        CustomAIWishPort* port = nullptr;                // none: the installed port
        platform::PasteboardSource* pasteboard = nullptr; // none: the system clipboard
        CustomEditorCheckup* checkup = nullptr;          // none: the editor services' checkup
        Preferences* preferences = nullptr;              // none: the standard preferences
        bool snapshot = false;
        bool reduceMotion = false;
        QString localeName; // empty: the interface locale
    };

    explicit CustomAIWishBarModel(Options options, QObject* parent = nullptr);
    ~CustomAIWishBarModel() override;

    // --- State ---
    Availability availability() const { return m_availability; }
    bool ready() const { return m_availability == Availability::ready; }
    void setAvailability(Availability availability);
    const QString& wish() const { return m_wish; }
    void setWish(const QString& wish);
    std::optional<Step> building() const { return m_building; }
    bool finished() const { return m_finished; }
    const std::optional<QString>& problem() const { return m_problem; }
    bool copied() const { return m_copied; }
    const std::optional<CustomWidgetDefinition>& result() const { return m_result; }
    const QString& resultWish() const { return m_resultWish; }
    const std::optional<CustomWidgetDefinition>& base() const { return m_base; }
    const QList<CustomDesignVariant>& designs() const { return m_designs; }
    int variantIndex() const { return m_variantIndex; }
    CustomDesignDetail detail() const { return m_detail; }
    const QList<CustomWidgetDefinition>& undoStack() const { return m_undo; }
    const QList<CustomWidgetDefinition>& redoStack() const { return m_redo; }
    bool comparing() const { return m_comparing; }
    // Set by the compare control while held; nothing with an empty undo stack.
    void setComparing(bool comparing);
    bool appDesigned() const { return m_appDesigned; }
    const std::optional<QString>& lookID() const { return m_lookID; }
    const QString& change() const { return m_change; }
    void setChange(const QString& change);
    bool snapshot() const { return m_options.snapshot; }
    bool reduceMotion() const { return m_options.reduceMotion; }
    CustomAIWishPort& port() const { return *m_port; }

    // --- Flows ---
    void go();
    // Builds the given wish, or the field's; nothing while a build runs.
    void build(const std::optional<QString>& wish = std::nullopt);
    void stop();
    void copyPrompt();
    void paste();
    void show(const CustomWidgetDefinition& widget, const QString& wish, bool design);
    // The copy-paste prompt holding the trimmed wish (the placeholder for none).
    QString prompt(const QString& wish) const;
    static QString prompt(const CustomAIWishPort& port, const QString& wish, const QString& localeName);
    // German when the locale's identifier, lowercased, begins with "de".
    static bool promptIsGerman(const QString& localeName);
    // Runs the picture preset from the value of QVX_WISH_RESULT: only in
    // snapshot mode and while there is no result.
    void runPicturePreset(const std::optional<QString>& value);

    // --- Design ---
    CustomWidgetDefinition designSource() const;
    QString designWish() const;
    std::optional<CustomWidgetDefinition> designed(int position) const;
    std::optional<CustomWidgetDefinition> shown() const;
    void step(const std::optional<CustomWidgetDefinition>& widget);
    void pickVariant(int position);
    void pickLook(const std::optional<QString>& lookID);
    void setDetail(CustomDesignDetail detail);
    void fix();
    void refine(CustomRefinement refinement);
    void undo();
    void redo();
    void discard();
    void applyChange();
    // Add widget: hands `shown` to onImport, then back to the ideas.
    void addWidget();
    // Another version: a new build of the result's wish.
    void again();

    // --- Ideas ---
    void pickIdea(const Idea& idea);
    void surpriseMe();
    QList<Idea> recentIdeas() const;
    static QList<Idea> recentIdeas(const Preferences& preferences);
    static QList<QList<Idea>> chipRows(const QList<Idea>& recent, const QList<Idea>& ideas);
    static int fittingRow(const QList<QList<qreal>>& rows, qreal spacing, qreal room);
    static QString measureKey(const Idea& idea);

    // --- Rules the views share ---
    // The one trimming rule of wishes and changes (white space and line breaks).
    static bool acts(const QString& text);
    bool buildDimmed() const;
    bool changeEnabled() const;
    // -1 no step done, 0..2 the current step, 3 every step done.
    int stepPosition() const;
    static int stepPosition(const std::optional<Step>& building, bool finished);
    enum class ScoreTone { green, orange, red };
    static ScoreTone scoreTone(int score);
    static QColor toneColor(ScoreTone tone);
    QStringList assistantNames() const;
    QString note() const;

    static QColor violet();
    static QColor teal();
    static QColor pink();
    static QColor green();

signals:
    // Any state changed.
    void changed();
    // The result became another widget; `animated` for a design step.
    void resultChanged(bool animated);
    // Asks the view to focus the wish field.
    void focusWish();

private:
    QCoro::Task<void> runBuild(int generation, QString wish);
    platform::PasteboardSource& pasteboard();
    CustomEditorCheckup* checkup() const;
    void setResult(std::optional<CustomWidgetDefinition> widget, bool animated);

    Options m_options;
    CustomAIWishPort* m_port;
    std::unique_ptr<platform::PasteboardSource> m_ownPasteboard;
    Availability m_availability;
    QString m_wish;
    std::optional<Step> m_building;
    int m_generation = 0;
    bool m_finished = false;
    std::optional<QString> m_problem;
    bool m_copied = false;
    std::optional<CustomWidgetDefinition> m_result;
    QString m_resultWish;
    std::optional<CustomWidgetDefinition> m_base;
    QList<CustomDesignVariant> m_designs;
    int m_variantIndex = 0;
    CustomDesignDetail m_detail = CustomDesignDetail::detailed;
    QList<CustomWidgetDefinition> m_undo;
    QList<CustomWidgetDefinition> m_redo;
    bool m_comparing = false;
    bool m_appDesigned = false;
    std::optional<QString> m_lookID;
    QString m_change;
    // A look id with its look, read once per widget (the look table is built anew each call).
    mutable QHash<QString, std::optional<CustomLook>> m_looks;
};

} // namespace qv
