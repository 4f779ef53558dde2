#pragma once
// The scroll-back: a bounded ring of the lines that scrolled off the top of the screen. Once it
// holds its capacity, each new line replaces the oldest, reusing its storage, so memory is bounded
// by capacity times the widest line and never grows with the amount of output.

#include "VtCell.h"

#include <cstddef>
#include <vector>

class ScrollbackRing
{
public:
    explicit ScrollbackRing(int capacity = 0);

    // A smaller capacity drops the oldest lines; 0 or less keeps nothing.
    void setCapacity(int capacity);
    int capacity() const { return m_capacity; }

    // Stores a copy of the line without its trailing blank cells.
    void push(const VtCell *cells, int count);
    void clear();

    int size() const { return m_size; }
    // Line i, 0 the oldest, size() - 1 the newest.
    const std::vector<VtCell> &line(int i) const;

    // Bytes held by the stored cells.
    size_t memoryBytes() const;

private:
    std::vector<std::vector<VtCell>> m_lines;
    int m_capacity = 0;
    int m_head = 0; // slot of the oldest line
    int m_size = 0;
};
