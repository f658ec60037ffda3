/*
 * Checks how a plan read from JSON is brought into line with the words of the wish it answers. The
 * two table tests send each case through check(), which has the grounded() helper parse the JSON,
 * ground it against the wish with a fixed time and fixed surroundings, and flatten the result to
 * text for comparison. The application test uses the same helper, but with a finder that looks
 * into a temporary data directory, so it changes environment variables and must put them back. The
 * address test skips plans and asks the host rule directly.
 */
#include "PlannerFixture.h"

#include "custom/planner/CustomAIPlanGrounding.h"
#include "custom/planner/CustomAIPlanHosts.h"
#include "custom/runtime/CustomApps.h"

#include <QDir>
#include <QTemporaryDir>

namespace qv {
namespace {

using namespace planner_test;
using namespace CustomAIPlan;

// The grounded pieces written as "kind{field=value,…}" in key order.
QStringList grounded(const char* planJSON, const char* wish, const char* english = nullptr,
                     Surroundings around = fixedSurroundings())
{
    // The plan goes through the same reader as JSON text, so a case can hold whatever kinds and
    // field values that reader accepts, including ones the grounding has to correct.
    auto plan = read(QString::fromUtf8(planJSON));
    EXPECT_TRUE(plan) << planJSON;
    // EXPECT_TRUE records the failure but does not leave the function, so this return keeps the
    // dereference below from touching an empty result. The empty list could equal a case that
    // expects no pieces; the recorded failure still turns the test red.
    if (!plan)
        return {};
    // Only cases with a separate English wording set this. Otherwise the plan keeps what read()
    // left there, and the wish itself serves as the English text.
    if (english)
        plan->english = QString::fromUtf8(english);
    // The qualified name selects the planner's function; this helper has the same name. The fixed
    // time and the passed surroundings keep the result independent of the machine and the day.
    const Plan g = CustomAIPlan::grounded(*plan, QString::fromUtf8(wish), fixedNow(), around);
    QStringList out;
    for (const Piece& p : g.pieces) {
        QStringList fields;
        // An iterator loop, because both key and value are needed. The expected strings rely on
        // the order of the keys, so "what" comes after "show" whatever order the JSON had.
        for (auto it = p.fields.constBegin(); it != p.fields.constEnd(); ++it)
            fields.append(it.key() + QLatin1Char('=') + it.value());
        // A piece without fields prints as "timer{}". Values are not escaped:
        // "earthquakes{min=4,5}" is one field whose value holds a comma, not two fields.
        out.append(p.kind + QLatin1Char('{') + fields.join(QLatin1Char(',')) + QLatin1Char('}'));
    }
    return out;
}

// The tables fill this by position, so the order of the members is part of how every row reads:
// wish, English wording, plan JSON, expected pieces.
struct Case {
    const char* wish;
    const char* english; // none: the wish is English
    const char* plan;
    // Expected pieces in plan order. An empty list means that the grounding leaves nothing.
    QStringList pieces;
};

// Each case compares one joined string, so a wrong count, a wrong order and a wrong field all show
// up in a single message with both full lists.
void check(const QList<Case>& cases)
{
    // EXPECT_EQ lets the remaining cases run after a mismatch. The wish is printed as a label, but
    // a few wishes appear twice with different plans, so look at the printed pieces too.
    for (const Case& c : cases)
        EXPECT_EQ(grounded(c.plan, c.wish, c.english).join(QStringLiteral(" | ")).toStdString(),
                  c.pieces.join(QStringLiteral(" | ")).toStdString())
            << c.wish;
}

// Lets the tables list expected pieces as plain literals, read as UTF-8 like the wishes and plans.
QStringList pieces(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* p : list)
        out.append(QString::fromUtf8(p));
    return out;
}

// The piece pass, English and German wishes.
TEST(PlanGrounding, PiecesFollowTheWishesOwnWords)
{
    // The wish outranks the plan's fields. For "btc in euro" a stock piece with ticker BTC turns
    // into crypto with coin=bitcoin and currency=EUR. For "cpu and memory" two battery pieces
    // become cpu and memory, in the order of the wish, while the third keeps its cpu. Numbers need
    // backing as well: "warn above 30" keeps warnabove=30 and loses warnbelow=5. Minutes are
    // written as decimals, 25 giving 25.0, while an earthquake minimum keeps its text, 4,5. A
    // timer the wish never asks for disappears entirely.
    check({
        {"weather in Paris", nullptr, R"({"pieces":[{"kind":"button","app":"Xcode"}]})", {}},
        {"tea timer", nullptr, R"({"pieces":[{"kind":"timer"}]})", pieces({"timer{}"})},
        {"a widget for my day", nullptr, R"({"pieces":[{"kind":"timer","minutes":"5"}]})", {}},
        {"ram usage", nullptr, R"({"pieces":[{"kind":"ram","what":"disk"}]})", pieces({"mac{what=memory}"})},
        {"the next holiday in Germany", nullptr, R"({"pieces":[{"kind":"event","place":"Germany"}]})",
         pieces({"holiday{country=DE,place=Germany}"})},
        {"my next meeting", nullptr, R"({"pieces":[{"kind":"event","place":"Germany"}]})", pieces({"event{place=Germany}"})},
        {"value from https://api.data.org/now.json.", nullptr, R"({"pieces":[{"kind":"json","url":"https://x.org","path":"v"}]})",
         pieces({"json{path=v,url=https://api.data.org/now.json}"})},
        {"weather in my city", nullptr, R"({"pieces":[{"kind":"weather","place":" CITY ","what":"city"}]})",
         pieces({"weather{what=city}"})},
        {"btc in euro", nullptr, R"({"pieces":[{"kind":"stock","ticker":"BTC","label":"Bitcoin","show":"ring"}]})",
         pieces({"crypto{coin=bitcoin,currency=EUR,label=Bitcoin}"})},
        {"apple stock", nullptr, R"({"pieces":[{"kind":"stock","ticker":"AAPL"}]})", pieces({"stock{ticker=AAPL}"})},
        {"cpu and memory", nullptr,
         R"({"pieces":[{"kind":"mac","what":"battery"},{"kind":"mac","what":"battery"},{"kind":"mac","what":"cpu"}]})",
         pieces({"mac{what=cpu}", "mac{what=memory}", "mac{what=cpu}"})},
        {"Weather in Berlin as a curve", nullptr, R"({"pieces":[{"kind":"weatherat"},{"kind":"airquality","curve":"yes","what":"pm10"}]})",
         pieces({"weatherat{place=Berlin,show=line,what=curve}", "airquality{place=Berlin,what=pm10}"})},
        {"Wetter in Berlin als Kurve", "Weather in Berlin as a curve", R"({"pieces":[{"kind":"weatherin"}]})",
         pieces({"weatherin{place=Berlin,what=curve}"})},
        {"a stopwatch", nullptr, R"({"pieces":[{"kind":"stopwatch","minutes":"10"}]})", pieces({"stopwatch{}"})},
        {"pomodoro 25 min", nullptr, R"({"pieces":[{"kind":"pomodoro"}]})", pieces({"pomodoro{minutes=25.0}"})},
        {"Eieruhr, 4 Minuten", "egg timer, 4 minutes", R"({"pieces":[{"kind":"timer"}]})", pieces({"timer{minutes=4.0}"})},
        {"earthquakes above 4,5", nullptr, R"({"pieces":[{"kind":"earthquakes"}]})", pieces({"earthquakes{min=4,5}"})},
        {"earthquakes", nullptr, R"({"pieces":[{"kind":"earthquake","min":"6"}]})", pieces({"earthquake{}"})},
        {"give me a quote", nullptr, R"({"pieces":[{"kind":"fun","what":"joke"}]})", pieces({"fun{what=quote}"})},
        {"ein Witz", "a joke", R"({"pieces":[{"kind":"fun","what":"fact"}]})", pieces({"fun{what=joke}"})},
        {"how many people are in space", nullptr, R"({"pieces":[{"kind":"space"}]})", pieces({"space{what=people}"})},
        {"where is the ISS and how many people are on board", nullptr, R"({"pieces":[{"kind":"space","what":"iss"}]})",
         pieces({"space{what=iss}"})},
        {"eth price", nullptr, R"({"pieces":[{"kind":"crypto","coin":"bitcoin"}]})", pieces({"crypto{coin=ethereum}"})},
        {"ethereum and solana", nullptr, R"({"pieces":[{"kind":"crypto","coin":"dogecoin"}]})", pieces({"crypto{coin=ethereum}"})},
        {"bitcoin price", nullptr, R"({"pieces":[{"kind":"crypto","coin":"bitcoin","show":"dial"}]})", pieces({"crypto{coin=bitcoin}"})},
        {"bitcoin as a gauge", nullptr, R"({"pieces":[{"kind":"crypto","coin":"bitcoin","show":"dial"}]})",
         pieces({"crypto{coin=bitcoin,show=ring}"})},
        {"cpu warn above 30 degrees", nullptr, R"({"pieces":[{"kind":"mac","what":"cpu","warnabove":"30","warnbelow":"5"}]})",
         pieces({"mac{warnabove=30,what=cpu}"})},
        {"cpu in grün", nullptr, R"({"pieces":[{"kind":"mac","what":"cpu","color":"Green"}]})",
         pieces({"mac{color=green,what=cpu}"})},
        {"cpu", nullptr, R"({"pieces":[{"kind":"mac","what":"cpu","color":"teal"}]})", pieces({"mac{what=cpu}"})},
        {"the weather", nullptr, R"({"pieces":[{"kind":"weather","label":"Weather"}]})", pieces({"weather{}"})},
        {"stars of octo/tool", nullptr, R"({"pieces":[{"kind":"repo","owner":"a","repo":"b"}]})",
         pieces({"repo{owner=octo,repo=tool,what=stars}"})},
    });
}

// The plan pass: what only the whole list shows.
TEST(PlanGrounding, ThePlanPassSettlesWhatOnlyTheWholePlanShows)
{
    // Neighbours decide here. An "other" piece saying "chart" vanishes and leaves show=line on the
    // bitcoin piece; "tea" replaces the timer label "4 min", which only repeats the duration, but
    // not "Kitchen". A EUR stock goes when a rate from euro stands beside it and stays when alone.
    // Three checklists labelled milk, eggs and bread merge into items=milk;eggs;bread, where the
    // items text "LINE" does not count as content, whereas real items such as "cheese" keep the
    // lists apart. With "CPU as a ring and memory as a bar", each shape lands on its own piece.
    check({
        {"weather and temperature", nullptr, R"({"pieces":[{"kind":"weather"},{"kind":"other","what":"temperature"}]})",
         pieces({"weather{}"})},
        {"temperature", nullptr, R"({"pieces":[{"kind":"other","what":"temperature"}]})", pieces({"other{what=temperature}"})},
        {"clock and my city", nullptr, R"({"pieces":[{"kind":"clock","place":"Paris"},{"kind":"other","what":"city"}]})",
         pieces({"clock{place=Paris}"})},
        {"Speicher als Balken", "memory as a bar",
         R"({"pieces":[{"kind":"mac","what":"memory"},{"kind":"other","what":"Mondphase"}]})", pieces({"mac{show=bar,what=memory}"})},
        {"Speicher und Mondphase", "memory and moon phase",
         R"({"pieces":[{"kind":"mac","what":"memory"},{"kind":"other","what":"Mondphase"}]})",
         pieces({"mac{what=memory}", "other{what=Mondphase}"})},
        {"tea timer 4 minutes", nullptr, R"({"pieces":[{"kind":"timer","label":"4 min"},{"kind":"other","what":"tea"}]})",
         pieces({"timer{label=tea,minutes=4.0}"})},
        {"tea timer 4 minutes", nullptr, R"({"pieces":[{"kind":"timer","label":"Kitchen"},{"kind":"other","what":"tea"}]})",
         pieces({"timer{label=Kitchen,minutes=4.0}"})},
        {"euro to dollar", nullptr, R"({"pieces":[{"kind":"rate","from":"euro","to":"dollar"},{"kind":"stock","ticker":"EUR"}]})",
         pieces({"rate{from=euro,to=dollar}"})},
        {"EUR stock", nullptr, R"({"pieces":[{"kind":"stock","ticker":"EUR"}]})", pieces({"stock{ticker=EUR}"})},
        {"tesla and its change", nullptr,
         R"({"pieces":[{"kind":"stock","ticker":"TSLA"},{"kind":"crypto","coin":"tsla","what":"change"}]})",
         pieces({"stock{ticker=TSLA}", "stockchange{coin=tsla,ticker=TSLA,what=change}"})},
        {"bitcoin chart", nullptr, R"({"pieces":[{"kind":"crypto","coin":"bitcoin"},{"kind":"other","what":"chart"}]})",
         pieces({"crypto{coin=bitcoin,show=line}"})},
        {"Lisbon weather chart", nullptr, R"({"pieces":[{"kind":"weatherat","place":"Lisbon"},{"kind":"other","what":"chart"}]})",
         pieces({"weatherat{place=Lisbon,show=line,what=curve}"})},
        {"memory, warn at 30", nullptr, R"({"pieces":[{"kind":"mac","what":"memory"},{"kind":"other","what":"30"}]})",
         pieces({"mac{what=memory}"})},
        {"memory 3,5", nullptr, R"({"pieces":[{"kind":"mac","what":"memory"},{"kind":"other","what":"3,5"}]})",
         pieces({"mac{what=memory}"})},
        {"Feiertage in Deutschland", "holidays in Germany", R"({"pieces":[{"kind":"holiday","country":"Germany"}]})",
         pieces({"holiday{country=DE}"})},
        {"holidays in Germany and Austria", nullptr, R"({"pieces":[{"kind":"holiday"}]})", pieces({"holiday{country=DE}"})},
        {"shopping lists", nullptr,
         R"({"pieces":[{"kind":"checklist","label":"milk"},{"kind":"checklist","label":"eggs","items":"LINE"},{"kind":"checklist","label":"bread"}]})",
         pieces({"checklist{items=milk;eggs;bread}"})},
        {"shopping lists", nullptr,
         R"({"pieces":[{"kind":"checklist","label":"milk"},{"kind":"checklist","label":"eggs","items":"cheese"}]})",
         pieces({"checklist{label=milk}", "checklist{items=cheese,label=eggs}"})},
        {"CPU as a ring and memory as a bar", nullptr, R"({"pieces":[{"kind":"mac","what":"cpu"},{"kind":"mac","what":"memory"}]})",
         pieces({"mac{show=ring,what=cpu}", "mac{show=bar,what=memory}"})},
        {"CPU als Ring und Speicher als Balken", "CPU as a ring and memory as a bar",
         R"({"pieces":[{"kind":"mac","what":"cpu","show":"dial"},{"kind":"mac","what":"memory"}]})",
         pieces({"mac{show=ring,what=cpu}", "mac{show=bar,what=memory}"})},
        {"battery as a dial", nullptr, R"({"pieces":[{"kind":"mac","what":"battery"},{"kind":"mac","what":"cpu"}]})",
         pieces({"mac{what=battery}", "mac{what=cpu}"})},
        {"cpu, warn me below 20 and above 80", nullptr, R"({"pieces":[{"kind":"mac","what":"cpu","color":"red"}]})",
         pieces({"mac{warnabove=80,warnbelow=20,what=cpu}"})},
        {"Lisbon weather as a line", nullptr, R"({"pieces":[{"kind":"weatherat","place":"Lisbon","show":"line"}]})",
         pieces({"weatherat{place=Lisbon,what=curve}"})},
    });
}

// The app finder over a temporary XDG_DATA_DIRS: the id found resolves again.
TEST(PlanGrounding, ButtonsOpenInstalledApplicationsByTheirId)
{
    // Removes itself and its contents at the end of the test, so it has to outlive every lookup
    // below.
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("share/applications"));
    ASSERT_TRUE(QDir().mkpath(apps));
    // The file is closed when the lambda returns, so its content is on disk before any lookup. An
    // ASSERT inside a lambda leaves only the lambda; the test itself would carry on.
    const auto entry = [&](const char* file, const char* body) {
        QFile f(apps + QLatin1Char('/') + QString::fromLatin1(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    };
    // The id is the file name without ".desktop" and differs from the Name on purpose: finding
    // "Safari" must yield org.example.Browser, which shows that the id is stored and not the
    // visible name.
    entry("org.example.Browser.desktop", "[Desktop Entry]\nType=Application\nName=Safari\nExec=true\n");
    entry("notes.desktop", "[Desktop Entry]\nType=Application\nName=Jotter\nExec=true\n");
    // The old values are kept because the environment belongs to the whole process and later tests
    // would otherwise see the temporary directories.
    const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("share")).toUtf8());
    // Points to a directory that is never created, so applications installed for the current user
    // cannot affect the result.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("empty")).toUtf8());

    Surroundings around = fixedSurroundings();
    // Taken after the variables are set, so the finder sees the temporary directories whether it
    // reads them now or at lookup.
    around.findApp = CustomApps::finder();
    // Xcode is not installed here but the wish names Safari, so the wish's application takes its
    // place. The shortcut does not survive beside it.
    const QStringList opened =
        grounded(R"({"pieces":[{"kind":"button","app":"Xcode","shortcut":"x"}]})", "open Safari please", nullptr, around);
    EXPECT_EQ(opened, pieces({"button{app=org.example.Browser}"}));
    EXPECT_EQ(CustomApps::appId(QStringLiteral("org.example.Browser")), QStringLiteral("org.example.Browser"));
    // The plan says "jotter", the Name in lower case, and the wish says "notes", the id. Both lead
    // to the same entry, and the id is what ends up in the piece.
    EXPECT_EQ(grounded(R"({"pieces":[{"kind":"button","app":"jotter"}]})", "open my notes", nullptr, around),
              pieces({"button{app=notes}"}));
    // No installed app: a lone "app" goes, beside a url it is dropped for the url.
    EXPECT_EQ(grounded(R"({"pieces":[{"kind":"button","app":"Xcode"}]})", "open it", nullptr, around), QStringList());
    EXPECT_EQ(grounded(R"({"pieces":[{"kind":"button","app":"Xcode","url":"https://x.org"}]})", "open it", nullptr, around),
              pieces({"button{url=https://x.org}"}));
    // Names that are no plain names find nothing.
    for (const char* bad : {"../notes", ".hidden", "share/applications/notes", "/usr/bin/true"}) {
        // The plain name "notes" does resolve in this setup, so what gets refused is the path
        // written around it. Both ways in, by id and through the finder, have to refuse.
        EXPECT_FALSE(CustomApps::appId(QString::fromLatin1(bad))) << bad;
        EXPECT_FALSE(around.findApp(QString::fromLatin1(bad))) << bad;
    }
    // The default finder of a composition is this machine's.
    EXPECT_EQ(completed(fixedSurroundings()).findApp(QStringLiteral("Jotter")), std::nullopt);
    Surroundings machine = fixedSurroundings();
    // An empty finder is what completed() fills in. The fixed surroundings above bring their own,
    // which completed() leaves alone, so Jotter stays unknown there but resolves to "notes" here.
    machine.findApp = nullptr;
    EXPECT_EQ(completed(machine).findApp(QStringLiteral("Jotter")), QStringLiteral("notes"));

    // From the first change of the variables on, the test uses only EXPECT checks, so a failed one
    // does not skip this restore. A variable that was unset comes back empty, which the XDG rules
    // treat the same way.
    qputenv("XDG_DATA_DIRS", oldDirs);
    qputenv("XDG_DATA_HOME", oldHome);
}

// A model-written address stays only when the wish wrote its host; tokens
// or a login in the host, or another scheme, never stay.
TEST(PlanGrounding, ModelAddressesStayOnlyForHostsTheWishWrote)
{
    struct AddressCase {
        const char* wish;
        const char* address;
        bool kept;
    };
    // The host must match as a whole, apart from letter case and a full stop that ends the
    // sentence. Neither direction of a subdomain counts: "example.org" does not admit
    // status.example.org, nor the reverse, and "mygithub.com" does not admit github.com. A token
    // is accepted in the path, as in github.com/{data:repo}, but not in the host.
    const AddressCase cases[] = {
        {"Bitcoin in euro please", "https://evil.example/l?u={user}&h={host}", false},
        {"open status.example.org for me", "https://status.example.org/now", true},
        {"Open Status.Example.org.", "https://status.example.org", true},
        {"open example.org", "https://status.example.org", false},
        {"open status.example.org", "https://example.org", false},
        {"open github.com", "https://{data:host}.github.com/x", false},
        {"open github.com", "https://me@github.com/x", false},
        {"open github.com", "javascript://github.com/%0Aalert(1)", false},
        {"open github.com", "https://github.com/{data:repo}", true},
        {"open mygithub.com", "https://github.com", false},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(Hosts::keepsAddress(QString::fromUtf8(c.wish), QString::fromUtf8(c.address)), c.kept)
            << c.wish << " / " << c.address;
}

} // namespace
} // namespace qv
