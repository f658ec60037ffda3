/*
 * Checks the about model against an environment filled in by hand, whose opener only records the
 * addresses it is given. The environment changes step by step and a new model is built after each
 * change, while the recorded list runs on to the final count.
 */
#include "ui/about/AboutModel.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The maker's cards and links come only with a website; a link opens only a
// valid address, and only through the host's opener.
TEST(AboutModel, LinksNeedAWebsiteAndOpenOnlyValidAddresses)
{
    AboutModel::Environment env;
    env.version = QStringLiteral("0.1.0");
    QList<QUrl> opened;
    env.openURL = [&](const QUrl& u) { opened << u; };
    const AboutModel plain(env);
    EXPECT_EQ(plain.versionLine(), QStringLiteral("Version 0.1.0"));
    EXPECT_FALSE(plain.showsMakerCards());
    EXPECT_FALSE(plain.partnerURL());
    for (const AboutModel::Link& link : plain.links())
        EXPECT_FALSE(plain.open(link.url)) << link.name.toStdString();

    env.website = QUrl(QStringLiteral("https://quorvane.example"));
    const AboutModel linked(env);
    EXPECT_TRUE(linked.showsMakerCards());
    QStringList names;
    for (const AboutModel::Link& link : linked.links()) {
        names << link.name;
        EXPECT_TRUE(linked.open(link.url)) << link.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"linkSupport", "linkWebsite", "linkPrivacy"}));
    // Links open in list order, so index 2 is the third one.
    EXPECT_EQ(opened.value(2), QUrl(QStringLiteral("https://quorvane.example/privacy")));
    EXPECT_EQ(linked.partnerURL(), QUrl(QStringLiteral("https://quorvane.example/partners")));

    // The unclosed bracket makes this address invalid, so it must be refused even with a website
    // set.
    EXPECT_FALSE(linked.open(QUrl(QStringLiteral("http://[::1"))));
    EXPECT_FALSE(linked.open(std::nullopt));
    env.openURL = nullptr;
    EXPECT_FALSE(AboutModel(env).open(linked.partnerURL()));
    // Still three: neither the refused calls nor the model without an opener added an address.
    EXPECT_EQ(opened.size(), 3);

    EXPECT_EQ(AboutModel::credits().size(), 4);
    for (const AboutModel::Credit& c : AboutModel::credits())
        EXPECT_TRUE(c.url.isValid() && c.url.scheme() == QLatin1String("https")) << c.name.toStdString();
}

} // namespace
} // namespace qv
