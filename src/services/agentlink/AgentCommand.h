#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

namespace qv {

// A command from one process of the split mode to the other, and its wire
// form in the mailbox: one JSON object with exactly one member named after the
// case, whose value is an object of the payload ({"quit":{}},
// {"widget":{"kind":<a kind id>,"action":"start","minutes":25}}).
struct AgentCommand {
    struct ShowDesktop {
        friend bool operator==(const ShowDesktop&, const ShowDesktop&) = default;
    };
    struct Highlight {
        QUuid id;
        friend bool operator==(const Highlight&, const Highlight&) = default;
    };
    struct SetVisible {
        std::optional<bool> value; // none toggles
        friend bool operator==(const SetVisible&, const SetVisible&) = default;
    };
    struct Widget {
        QString kind;
        QString action;
        std::optional<int> minutes;
        friend bool operator==(const Widget&, const Widget&) = default;
    };
    struct Variable {
        QString name;
        QString value;
        friend bool operator==(const Variable&, const Variable&) = default;
    };
    struct RefreshCustom {
        std::optional<QString> widget; // none: every custom widget
        friend bool operator==(const RefreshCustom&, const RefreshCustom&) = default;
    };
    struct CheckForUpdates {
        friend bool operator==(const CheckForUpdates&, const CheckForUpdates&) = default;
    };
    struct QuitAll {
        friend bool operator==(const QuitAll&, const QuitAll&) = default;
    };
    struct SelectWidget {
        QString id; // a UUID text, or empty when no instance is meant
        QString kind;
        friend bool operator==(const SelectWidget&, const SelectWidget&) = default;
    };
    struct SelectGlass {
        friend bool operator==(const SelectGlass&, const SelectGlass&) = default;
    };
    struct BringToFront {
        friend bool operator==(const BringToFront&, const BringToFront&) = default;
    };
    struct Quit {
        friend bool operator==(const Quit&, const Quit&) = default;
    };
    struct ShowWhatsNew {
        friend bool operator==(const ShowWhatsNew&, const ShowWhatsNew&) = default;
    };

    using Payload = std::variant<ShowDesktop, Highlight, SetVisible, Widget, Variable, RefreshCustom,
                                 CheckForUpdates, QuitAll, SelectWidget, SelectGlass, BringToFront, Quit, ShowWhatsNew>;
    Payload payload;

    // The longest texts the wire form carries, in UTF-16 units.
    static constexpr int maxKind = 64;
    static constexpr int maxAction = 16;
    static constexpr int maxName = 64;
    static constexpr int maxValue = 2000;
    static constexpr int maxWidgetName = 400;
    static constexpr int maxMinutes = 1'000'000;

    // The case name, as the wire form's member name.
    QString caseName() const;

    // Compact JSON; none when a text is over its cap or a field is malformed.
    std::optional<QByteArray> encoded() const;
    // Strict reading: exactly one recognised member; payloads of the right
    // types, texts within their caps, UUIDs in their 36-character form, whole
    // minutes. Unknown members and payload keys are ignored.
    static std::optional<AgentCommand> decoded(const QByteArray& json, QString* why = nullptr);

    friend bool operator==(const AgentCommand&, const AgentCommand&) = default;
};

} // namespace qv
