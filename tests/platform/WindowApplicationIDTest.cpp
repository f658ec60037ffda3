/*
 * Resolves GTK ids and WM_CLASS values against two small trees of desktop entries and compares the
 * id that comes back. SetUp writes the trees into a temporary folder, and the table then asks
 * about one window after another without changing them. The user folder is passed before the
 * system one, so it wins where both hold the same id. An expected value is the GTK id itself, an
 * entry's path below its folder without the suffix, or nothing.
 */
#include "platform/WindowApplicationID.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace qv::platform;

namespace {

struct WindowIDs : ::testing::Test {
    QTemporaryDir root;
    QString user() const { return root.filePath("home/applications"); }
    QString system() const { return root.filePath("usr/applications"); }

    void SetUp() override
    {
        write(user(), "debian-xterm.desktop", "[Desktop Entry]\nType=Application\nStartupWMClass=XTerm\n");
        write(system(), "debian-xterm.desktop", "[Desktop Entry]\nStartupWMClass=Other\n");
        write(system(), "ardour.desktop", "[Desktop Entry]\nType=Application\n");
        write(system(), "sound.desktop", "[Desktop Action x]\nStartupWMClass=Mixer\n[Desktop Entry]\n");
        // Differs from the XTerm entry only in case. The instance "xterm" must give "late" and not
        // "debian-xterm", which shows that StartupWMClass is compared with its case.
        write(system(), "late.desktop", "[Desktop Entry]\nStartupWMClass=xterm\n");
        write(system(), "kde/konsole.desktop", "[Desktop Entry]\nStartupWMClass=konsole\n");
        // A lone 0xE9 byte is not valid UTF-8, and the entry is passed over although its class
        // would match.
        write(system(), "latin1.desktop", QByteArray("[Desktop Entry]\nName=\xe9\nStartupWMClass=Latin\n"));
        // The filler alone is as long as the limit, so the lines before it push the file over,
        // even though the match stands at its start.
        write(system(), "big.desktop",
              "[Desktop Entry]\nStartupWMClass=Big\n" + QByteArray(WindowApplicationID::maxEntryBytes, '#'));
        // A loop of folder links is not followed.
        QFile::link(system(), system() + "/loop");
    }
    static void write(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + "/" + name;
        // A name may carry a subfolder, as "kde/konsole.desktop" does, so the parent of the file
        // is made and not just the folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::optional<QString> resolve(const QByteArray& gtk, const QByteArray& wmClass) const
    {
        return WindowApplicationID::resolve(gtk, wmClass, {user(), system()});
    }
};

} // namespace

TEST_F(WindowIDs, ResolvesByGtkIdThenWmClass)
{
    const QByteArray longID(WindowApplicationID::maxIDBytes + 1, 'a');
    const struct {
        // The lengths are given because the values contain NUL bytes, at which a plain string
        // would end: "xterm", NUL, "XTerm", NUL make 12. The konsole row has 15 bytes and no
        // closing NUL.
        QByteArray gtk, wmClass;
        std::optional<QString> expected;
    } cases[] = {
        {"org.gnome.Terminal", QByteArray("xterm\0XTerm\0", 12), "org.gnome.Terminal"},
        // Class first, an earlier folder hiding a later one of the same id.
        {{}, QByteArray("xterm\0XTerm\0", 12), "debian-xterm"},
        // The instance when the class matches nothing.
        {{}, QByteArray("xterm\0QvOther\0", 14), "late"},
        // The id ignoring case, from either part; subfolders join with '-'.
        {{}, QByteArray("x\0ARDOUR\0", 9), "ardour"},
        {{}, QByteArray("konsole\0Konsole", 15), "kde-konsole"},
        // Only the [Desktop Entry] group counts.
        {{}, QByteArray("mixer\0Mixer\0", 12), std::nullopt},
        // Bad ids and entries are passed over.
        {longID, QByteArray("nothing\0Nothing\0", 16), std::nullopt},
        {QByteArray("\xff\xfe"), QByteArray("xterm\0XTerm\0", 12), "debian-xterm"},
        {{}, QByteArray("latin\0Latin\0", 12), std::nullopt},
        {{}, QByteArray("big\0Big\0", 8), std::nullopt},
        {{}, {}, std::nullopt},
        {{}, longID, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve(c.gtk, c.wmClass), c.expected) << c.wmClass.toStdString();
}
