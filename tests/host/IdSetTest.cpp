/*
 * Checks that an IdSet drops repeated ids and keeps the order of first addition, and that an
 * IdSetSet keeps its sets by index.
 */
#include "IdSet.h"
#include "IdSetSet.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

TEST(IdSet, KeepsEachIdOnceInTheOrderAdded) {
    IdSet ids;
    EXPECT_TRUE(ids.IsEmpty());
    EXPECT_TRUE(ids.AddWithUniquenessCheck("b"));
    EXPECT_TRUE(ids.AddWithUniquenessCheck("a"));
    // False reports a repeat; "b" keeps its first place, so the order stays b, a, c.
    EXPECT_FALSE(ids.AddWithUniquenessCheck("b"));
    EXPECT_TRUE(ids.AddWithUniquenessCheck("c"));
    ASSERT_EQ(ids.Size(), 3u);
    EXPECT_EQ(ids.At(0).Str(), "b");
    EXPECT_EQ(ids.At(1).Str(), "a");
    EXPECT_EQ(ids.At(2).Str(), "c");
    EXPECT_TRUE(ids.Contains("a"));
    EXPECT_FALSE(ids.Contains("d"));

    IdSetSet sets;
    sets.Add(ids);
    // An empty set still takes an index of its own.
    sets.Add(IdSet());
    ASSERT_EQ(sets.Size(), 2u);
    EXPECT_EQ(sets[0].Size(), 3u);
    EXPECT_TRUE(sets.At(1).IsEmpty());
}

} // namespace
} // namespace Orvex
