/*
 * Pins the JSON form of AgentCommand from both directions. The first test turns commands into
 * bytes, compares them with literal text and reads those same bytes back; the next two feed
 * decoded() hand-written input that it must accept or refuse. The last one closes the circle:
 * values that the reader would refuse make encoded() return an empty optional, so a writer cannot
 * produce a command that its own reader rejects.
 */
#include "services/agentlink/AgentCommand.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace qv;
using C = AgentCommand;

namespace {
// QUuid prints its digits in lower case, so the upper-case text expected below holds only if
// encoded() converts it.
const QUuid kId = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

std::optional<AgentCommand> read(const char* json) { return AgentCommand::decoded(QByteArray(json)); }
} // namespace

TEST(AgentCommandWire, EveryCaseWritesItsExactFormAndReadsBack)
{
    // The comparison is by text, so member order counts: kind, action, minutes. An optional
    // without a value is left out rather than written as null, which is why
    // SetVisible{std::nullopt} gives an empty payload.
    const std::vector<std::pair<AgentCommand, const char*>> cases = {
        {{C::ShowDesktop{}}, R"({"showDesktop":{}})"},
        {{C::Highlight{kId}}, R"({"highlight":{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"}})"},
        {{C::SetVisible{true}}, R"({"setVisible":{"_0":true}})"},
        {{C::SetVisible{std::nullopt}}, R"({"setVisible":{}})"},
        {{C::Widget{"timer", "start", 25}}, R"({"widget":{"kind":"timer","action":"start","minutes":25}})"},
        {{C::Widget{"stopwatch", "pause", std::nullopt}}, R"({"widget":{"kind":"stopwatch","action":"pause"}})"},
        {{C::Variable{"foo", "a b+"}}, R"({"variable":{"name":"foo","value":"a b+"}})"},
        {{C::RefreshCustom{QStringLiteral("Münzen")}}, R"({"refreshCustom":{"widget":"Münzen"}})"},
        {{C::RefreshCustom{std::nullopt}}, R"({"refreshCustom":{}})"},
        {{C::CheckForUpdates{}}, R"({"checkForUpdates":{}})"},
        {{C::QuitAll{}}, R"({"quitAll":{}})"},
        {{C::SelectWidget{"", "clock"}}, R"({"selectWidget":{"id":"","kind":"clock"}})"},
        {{C::SelectGlass{}}, R"({"selectGlass":{}})"},
        {{C::BringToFront{}}, R"({"bringToFront":{}})"},
        {{C::Quit{}}, R"({"quit":{}})"},
        {{C::ShowWhatsNew{}}, R"({"showWhatsNew":{}})"},
    };
    for (const auto& [command, wire] : cases) {
        SCOPED_TRACE(wire);
        const auto bytes = command.encoded();
        // Stops the test here, because the next lines dereference the optional.
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(QString::fromUtf8(*bytes), QString::fromUtf8(wire));
        EXPECT_EQ(AgentCommand::decoded(*bytes), command);
    }
}

TEST(AgentCommandWire, ReadingIsLenientOnlyWhereTheFormAllows)
{
    // Members in any order, unknown members and payload keys ignored, null
    // optionals absent, lower-case UUIDs.
    EXPECT_EQ(read(R"({"note":1,"quit":{}})"), AgentCommand{C::Quit{}});
    EXPECT_EQ(read(R"({"widget":{"minutes":5,"extra":[1],"action":"reset","kind":"timer"}})"),
              (AgentCommand{C::Widget{"timer", "reset", 5}}));
    // An explicit null reads the same as the missing key: both give an empty optional, not false.
    EXPECT_EQ(read(R"({"setVisible":{"_0":null}})"), AgentCommand{C::SetVisible{}});
    EXPECT_EQ(read(R"({"highlight":{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff"}})"), AgentCommand{C::Highlight{kId}});
}

TEST(AgentCommandWire, MalformedCommandsAreRejected)
{
    const std::string longKind(65, 'k');
    const std::string tooLongKind = R"({"widget":{"kind":")" + longKind + R"(","action":"start"}})";
    // The last two numbers fail by range, not by form: 18446744073709551615 is 2^64 - 1, above any
    // signed 64-bit value, while -9223372036854775808 is the lowest signed 64-bit value and still
    // far outside a 32-bit int.
    const std::vector<std::string> rejected = {
        R"({"quit":{},"bringToFront":{}})",  // two recognised members
        R"({})", R"({"nothing":{}})", R"([])", R"("quit")", "not json", "",
        R"({"quit":[]})",                    // payload not an object
        R"({"selectWidget":{"kind":"clock"}})",  // "id" missing
        R"({"selectWidget":{"id":"abc","kind":"clock"}})", // id neither empty nor a UUID
        R"({"highlight":{"id":"6F9619FF8B86D011B42D00C04FC964FF"}})", // not the 36-character form
        R"({"highlight":{"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"}})",
        R"({"setVisible":{"_0":"yes"}})",
        R"({"widget":{"kind":"timer","action":"start","minutes":25.0}})", // whole minutes only
        R"({"widget":{"kind":"timer","action":"start","minutes":"25"}})",
        R"({"widget":{"kind":"timer","action":"start","minutes":18446744073709551615}})",
        R"({"widget":{"kind":"timer","action":"start","minutes":-9223372036854775808}})",
        R"({"widget":{"kind":"timer"}})",
        R"({"variable":{"name":"foo","value":7}})",
        tooLongKind,
    };
    for (const std::string& json : rejected) {
        SCOPED_TRACE(json);
        // Fresh for each input, so a reason left by an earlier one cannot satisfy the check.
        QString why;
        EXPECT_FALSE(AgentCommand::decoded(QByteArray::fromStdString(json), &why).has_value());
        EXPECT_FALSE(why.isEmpty());
    }
    QString why;
    AgentCommand::decoded(R"({"quit":{},"bringToFront":{}})", &why);
    // The wording itself is checked, so changing the message means changing this line too.
    EXPECT_EQ(why, QStringLiteral("Invalid number of keys found, expected one."));
}

TEST(AgentCommandWire, WhatCannotBeReadIsNeverWritten)
{
    EXPECT_FALSE((AgentCommand{C::SelectWidget{"not-a-uuid", "clock"}}).encoded());
    EXPECT_FALSE((AgentCommand{C::Widget{QString(65, QLatin1Char('k')), "start", {}}}).encoded());
    // A null QUuid has a printable all-zero form, yet it is refused as an id.
    EXPECT_FALSE((AgentCommand{C::Highlight{QUuid()}}).encoded());
}
