// The scroll-back ring: bounded, oldest dropped first, storage reused.

#include "ScrollbackRing.h"

#include <gtest/gtest.h>

namespace {

std::vector<VtCell> lineOf(const char *text, int width)
{
    std::vector<VtCell> cells(static_cast<size_t>(width));
    for (int i = 0; text[i] && i < width; ++i)
        cells[size_t(i)].ch = char32_t(static_cast<unsigned char>(text[i]));
    return cells;
}

std::string text(const std::vector<VtCell> &cells)
{
    std::string s;
    for (const VtCell &c : cells)
        s.push_back(c.ch ? char(c.ch) : ' ');
    return s;
}

TEST(ScrollbackRing, KeepsNewestLinesInOrderAndTrimsBlanks)
{
    ScrollbackRing ring(3);
    for (const char *t : {"one", "two", "three", "four", "five"})
        ring.push(lineOf(t, 80).data(), 80);
    ASSERT_EQ(ring.size(), 3);
    EXPECT_EQ(text(ring.line(0)), "three");
    EXPECT_EQ(text(ring.line(2)), "five");
}

TEST(ScrollbackRing, CapacityChangesKeepTheNewest)
{
    ScrollbackRing ring(5);
    for (const char *t : {"a", "b", "c", "d", "e", "f", "g"})
        ring.push(lineOf(t, 10).data(), 10);
    ring.setCapacity(2);
    ASSERT_EQ(ring.size(), 2);
    EXPECT_EQ(text(ring.line(0)), "f");
    EXPECT_EQ(text(ring.line(1)), "g");
    ring.setCapacity(4);
    ring.push(lineOf("h", 10).data(), 10);
    EXPECT_EQ(ring.size(), 3);
    EXPECT_EQ(text(ring.line(2)), "h");
    ring.setCapacity(0);
    ring.push(lineOf("i", 10).data(), 10);
    EXPECT_EQ(ring.size(), 0);
}

TEST(ScrollbackRing, MemoryStaysBoundedWhateverIsPushed)
{
    ScrollbackRing ring(100);
    const std::vector<VtCell> wide = lineOf("x", 132);
    std::vector<VtCell> full = wide;
    for (auto &c : full)
        c.ch = U'#';
    for (int i = 0; i < 1000; ++i)
        ring.push(full.data(), 132);
    const size_t cap = ring.memoryBytes();
    for (int i = 0; i < 100000; ++i)
        ring.push((i % 2 ? full : wide).data(), 132);
    EXPECT_LE(ring.memoryBytes(), cap);
    EXPECT_LE(cap, size_t(100 * 132) * sizeof(VtCell));
}

} // namespace
