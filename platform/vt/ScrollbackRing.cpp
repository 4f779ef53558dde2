/*
 * Stores scrolled-off lines in m_lines as a ring. m_head is the slot of the oldest line, and line
 * i lives in slot (m_head + i) % m_capacity. Slots are appended while the ring fills and
 * overwritten afterwards; setCapacity rebuilds the vector with the head at slot 0.
 */
#include "ScrollbackRing.h"

#include <algorithm>

ScrollbackRing::ScrollbackRing(int capacity) { setCapacity(capacity); }

// The newest lines that fit are moved out oldest first, so after the rebuild slot i holds line i.
// For example, capacity 5, size 5, head 3, new capacity 2 keeps slots (3+3)%5 = 1 and (3+4)%5 = 2.
void ScrollbackRing::setCapacity(int capacity)
{
    capacity = std::max(0, capacity);
    if (capacity == m_capacity)
        return;
    // Keep the newest lines that fit, in order.
    std::vector<std::vector<VtCell>> kept;
    const int keep = std::min(m_size, capacity);
    kept.reserve(size_t(capacity));
    for (int i = m_size - keep; i < m_size; ++i)
        kept.push_back(std::move(m_lines[size_t((m_head + i) % m_capacity)]));
    m_lines = std::move(kept);
    m_lines.shrink_to_fit();
    m_capacity = capacity;
    m_head = 0;
    m_size = keep;
}

void ScrollbackRing::push(const VtCell *cells, int count)
{
    if (m_capacity == 0)
        return;
    // Trailing blanks are cut, so an all-blank line is stored as an empty vector.
    while (count > 0 && cells[count - 1].isBlank())
        --count;
    std::vector<VtCell> *slot;
    if (m_size < m_capacity) {
        // While the ring fills, the head stays at 0, so the next slot is index m_size and the
        // vector grows by one. Once full, the oldest slot is overwritten and the head moves on.
        if (int(m_lines.size()) <= m_size)
            m_lines.emplace_back();
        slot = &m_lines[size_t((m_head + m_size) % m_capacity)];
        ++m_size;
    } else {
        slot = &m_lines[size_t(m_head)];
        m_head = (m_head + 1) % m_capacity;
    }
    slot->assign(cells, cells + count);
}

void ScrollbackRing::clear()
{
    m_lines.clear();
    m_head = m_size = 0;
}

// i must be in 0..size()-1; a non-empty ring also means the capacity is not zero.
const std::vector<VtCell> &ScrollbackRing::line(int i) const
{
    return m_lines[size_t((m_head + i) % m_capacity)];
}

// Counts each line's vector capacity, not its size, so storage a slot keeps after being reused by
// a shorter line is included.
size_t ScrollbackRing::memoryBytes() const
{
    size_t n = 0;
    for (const auto &l : m_lines)
        n += l.capacity() * sizeof(VtCell);
    return n;
}
