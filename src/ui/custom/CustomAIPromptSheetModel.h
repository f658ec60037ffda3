#pragma once

#include "CustomAIWishPort.h"
#include "custom/document/CustomWidgetDefinition.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace QCoro {
template <typename T>
class Task;
}

namespace qv {

class CustomEditorCheckup;
namespace platform {
class PasteboardSource;
}

// The AI builder sheet without its views: a build on the model server from a
// wish, or the copy-paste prompt for any assistant and its pasted answer.
// Every widget it makes goes to onImport with a new id. Main thread only.
class CustomAIPromptSheetModel : public QObject {
    Q_OBJECT
public:
    using Availability = CustomAIWishPort::Availability;
    using Step = CustomAIWishPort::Step;

    struct Options {
        std::function<void(const CustomWidgetDefinition&)> onImport;
        std::function<void()> onClose;
        bool embedded = true;
        bool flat = false;
        CustomAIWishPort* port = nullptr;
        platform::PasteboardSource* pasteboard = nullptr;
        CustomEditorCheckup* checkup = nullptr;
        QString localeName;
    };

    explicit CustomAIPromptSheetModel(Options options, QObject* parent = nullptr);
    ~CustomAIPromptSheetModel() override;

    bool embedded() const { return m_options.embedded; }
    bool flat() const { return m_options.flat; }
    Availability availability() const { return m_availability; }
    bool ready() const { return m_availability == Availability::ready; }
    bool copied() const { return m_copied; }
    const std::optional<QString>& problem() const { return m_problem; }
    const QString& wish() const { return m_wish; }
    void setWish(const QString& wish);
    std::optional<Step> building() const { return m_building; }
    const std::optional<QString>& buildProblem() const { return m_buildProblem; }
    bool showsPrompt() const { return m_showsPrompt; }
    // The prompt box shows: always standalone, on the toggle when embedded.
    bool promptVisible() const { return !m_options.embedded || m_showsPrompt; }

    // The explanation in place of the build panel (none while ready).
    std::optional<QString> availabilityText() const;
    bool german() const;
    QString promptText() const;
    QString stepText(int n) const;
    QString buildingText() const;
    bool buildEnabled() const;

    void build();
    void stop();
    void copyPrompt();
    void pasteAnswer();
    void togglePrompt();
    void cancel();

signals:
    void changed();

private:
    QCoro::Task<void> runBuild(int generation, QString wish);
    platform::PasteboardSource& pasteboard();
    CustomEditorCheckup* checkup() const;
    void hand(CustomWidgetDefinition widget, const QStringList& repairs, const std::optional<QString>& note);

    Options m_options;
    CustomAIWishPort* m_port;
    std::unique_ptr<platform::PasteboardSource> m_ownPasteboard;
    Availability m_availability;
    bool m_copied = false;
    std::optional<QString> m_problem;
    QString m_wish;
    std::optional<Step> m_building;
    int m_generation = 0;
    std::optional<QString> m_buildProblem;
    bool m_showsPrompt = false;
};

} // namespace qv
