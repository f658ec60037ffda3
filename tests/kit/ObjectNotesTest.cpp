/*
 * Exercises a per-object value store keyed by QObject pointer: values are set, replaced and
 * cleared, then either the object or the store is destroyed first, checking that neither leaves an
 * entry or a signal connection behind.
 */
#include "kit/ObjectNotes.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using qv::kit::ObjectNotes;

TEST(ObjectNotes, KeepsAValueEachObjectUntilCleared)
{
    ObjectNotes<int> notes;
    QObject a, b;
    EXPECT_EQ(notes.find(&a), nullptr);
    EXPECT_EQ(notes.value(&a, -1), -1);

    notes.set(&a, 3);
    notes.set(&b, 4);
    // Replaces the 3 rather than adding an entry, so the size below is 2 after three sets.
    notes.set(&a, 5);
    ASSERT_NE(notes.find(&a), nullptr);
    EXPECT_EQ(*notes.find(&a), 5);
    EXPECT_EQ(notes.value(&b), 4);
    EXPECT_EQ(notes.size(), 2);

    notes.clear(&a);
    // Clearing an object that has no note left is harmless and leaves b's note alone.
    notes.clear(&a);
    EXPECT_EQ(notes.find(&a), nullptr);
    EXPECT_EQ(notes.value(&b), 4);

    // A null key is ignored: nothing is stored, so the lookup still finds nothing.
    notes.set(nullptr, 1);
    EXPECT_EQ(notes.find(nullptr), nullptr);
}

TEST(ObjectNotes, ANoteGoesWithItsObject)
{
    ObjectNotes<int> notes;
    auto object = std::make_unique<QObject>();
    notes.set(object.get(), 7);
    notes.clear(object.get());
    // Setting again after a clear must watch the object anew, or its destruction would leave the 8
    // behind.
    notes.set(object.get(), 8);
    object.reset();
    // Nothing is left for a new object at the same address to inherit.
    EXPECT_EQ(notes.size(), 0);
    QObject later;
    EXPECT_EQ(notes.find(&later), nullptr);
}

namespace {
// QObject::receivers() is protected, so a subclass is needed to count the connections to
// destroyed().
struct Watched : QObject {
    int watchers() const { return receivers(SIGNAL(destroyed(QObject*))); }
};
} // namespace

TEST(ObjectNotes, ObjectsMayOutliveTheirNotes)
{
    Watched object;
    {
        ObjectNotes<int> notes;
        notes.set(&object, 1);
        notes.set(&object, 2);
        // Two sets share one connection; a second would show as 2 here.
        EXPECT_EQ(object.watchers(), 1);
        notes.clear(&object);
        EXPECT_EQ(object.watchers(), 0);
        notes.set(&object, 3);
    }
    // Its destruction no longer reaches the notes gone before it.
    EXPECT_EQ(object.watchers(), 0);
}
