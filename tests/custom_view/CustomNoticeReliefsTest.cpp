#include "custom/templates/CustomWidgetTemplates.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv;

// A custom widget's notice and waiting marks are 22 points: a name without
// its picture would quietly stay flat.
TEST(CustomNoticeReliefs, EveryMarkOfACustomWidgetsNoticesHasAPicture)
{
    // Deleted, a file to choose, a source that failed.
    QSet<QString> names{QStringLiteral("questionmark.square.dashed"), QStringLiteral("doc.badge.ellipsis"),
                        QStringLiteral("antenna.radiowaves.left.and.right.slash")};
    // It waits on its sources, or shows itself empty once its rows are gone,
    // with its own symbol: every template's, or the fallback for an unknown one.
    for (const CustomWidgetTemplates::Template& t : CustomWidgetTemplates::all()) {
        const QString symbol = t.make().sanitized().symbol;
        names << (SymbolLibrary::instance().contains(symbol) ? symbol : QStringLiteral("square.dashed"));
    }
    names << QStringLiteral("square.dashed");
    for (const QString& name : names) {
        EXPECT_EQ(kit::Symbol3DPictures::image(name).size(), QSize(192, 192)) << name.toStdString();
        EXPECT_FALSE(kit::Symbol3DPictures::shade(name).isNull()) << name.toStdString();
    }
}
