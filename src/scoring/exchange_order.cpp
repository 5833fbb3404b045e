#include "scoring/exchange_order.h"

#include <cstdint>

// How the order is found without running the procedure.
//
// Outer step i takes the entry at i, walks from the last entry back to i + 1
// and, each time it meets an entry that goes before the one it holds, puts the
// held entry down there and picks that one up; what it holds at the end lands
// at i. So step i puts at i an entry of the lowest class left, and every class
// fills its own run of final positions. What remains is the order within each
// class, and for that a class only needs to tell "lower" (S), "its own" (E)
// and "higher" (B) apart: which lower or higher entry moves where never
// changes what happens to the class's own entries.
//
// Seen through one class, with s = the number of entries of the lower classes
// and the positions from i on:
// - The positions of entries of class c or lower are, before step i, the first
//   (count of such entries - i) such positions of the given order at or after
//   i: each step removes position i when it holds such an entry and the last
//   of them otherwise.
// - Before the class's turn (i < s): the front entry is E exactly when the
//   given order had E at i. Then it moves to the last S position (v), just
//   after the E entries before v. When the front is B and some E entry lies
//   after v, the last E entry moves to v, in front of the E entries after v.
//   Otherwise E does not move.
// - In its turn (S is gone): a front E entry stays and is the next in the
//   order; with a B in front, the last E entry is taken.
// - A class whose entries exchange among themselves keeps its entries in
//   order as they move, except that a front E entry goes behind all of them
//   (in its turn: the front one goes behind and the next one is taken), and a
//   B in front takes the first.
// The split between the E entries before v and after v only moves towards the
// front, so a class changes shape O(size) times; between two changes, each
// step with a B in front turns the E entries after v by one, which adds up.

namespace gv {

namespace {

// Counts of positions, with the k-th smallest.
class PositionCounts {
public:
    explicit PositionCounts(int n) : m_tree(size_t(n) + 1, 0), m_n(n)
    {
        m_top = 1;
        while (m_top * 2 <= n)
            m_top *= 2;
    }
    void add(int position)
    {
        for (int k = position + 1; k <= m_n; k += k & -k)
            ++m_tree[size_t(k)];
    }
    // How many counted positions are below `position`.
    int below(int position) const
    {
        int count = 0;
        for (int k = position; k > 0; k -= k & -k)
            count += m_tree[size_t(k)];
        return count;
    }
    // The k-th smallest counted position (k from 0).
    int kth(int k) const
    {
        int at = 0;
        for (int step = m_top; step > 0; step /= 2) {
            if (at + step <= m_n && m_tree[size_t(at + step)] <= k) {
                at += step;
                k -= m_tree[size_t(at)];
            }
        }
        return at;
    }

private:
    std::vector<int> m_tree;
    int m_n;
    int m_top = 1;
};

// A sequence of entries that can be cut and joined in O(log n) (a treap by
// position; priorities from a fixed generator, so runs repeat exactly).
class Sequence {
public:
    explicit Sequence(const std::vector<int> &values)
    {
        m_nodes.reserve(values.size() + 1);
        m_nodes.push_back({});
        for (int v : values)
            m_root = join(m_root, make(v));
    }
    int size() const { return m_nodes[size_t(m_root)].size; }

    // Turns the entries from `from` to the end by `k` places towards the end:
    // the last k of them come first.
    void turnTail(int from, int k)
    {
        const int length = size() - from;
        if (length <= 1 || k % length == 0)
            return;
        k %= length;
        auto [head, tail] = cut(m_root, from);
        auto [kept, moved] = cut(tail, length - k);
        m_root = join(head, join(moved, kept));
    }
    // Moves the first entry to place `to` (counted after its removal).
    void moveFirstTo(int to)
    {
        if (to <= 0)
            return;
        auto [first, rest] = cut(m_root, 1);
        auto [before, after] = cut(rest, to);
        m_root = join(join(before, first), after);
    }
    std::vector<int> values() const
    {
        std::vector<int> out;
        out.reserve(size_t(size()));
        collect(m_root, out);
        return out;
    }

private:
    struct Node {
        int value = 0;
        std::uint32_t priority = 0;
        int size = 0;
        int left = 0;
        int right = 0;
    };

    int make(int value)
    {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        m_nodes.push_back({value, m_seed, 1, 0, 0});
        return int(m_nodes.size()) - 1;
    }
    void update(int t)
    {
        Node &node = m_nodes[size_t(t)];
        node.size = 1 + m_nodes[size_t(node.left)].size + m_nodes[size_t(node.right)].size;
    }
    int join(int a, int b)
    {
        if (!a || !b)
            return a ? a : b;
        if (m_nodes[size_t(a)].priority > m_nodes[size_t(b)].priority) {
            const int r = join(m_nodes[size_t(a)].right, b);
            m_nodes[size_t(a)].right = r;
            update(a);
            return a;
        }
        const int l = join(a, m_nodes[size_t(b)].left);
        m_nodes[size_t(b)].left = l;
        update(b);
        return b;
    }
    // The first k entries of t, and the rest.
    std::pair<int, int> cut(int t, int k)
    {
        if (!t)
            return {0, 0};
        const int leftSize = m_nodes[size_t(m_nodes[size_t(t)].left)].size;
        if (k <= leftSize) {
            auto [a, b] = cut(m_nodes[size_t(t)].left, k);
            m_nodes[size_t(t)].left = b;
            update(t);
            return {a, t};
        }
        auto [a, b] = cut(m_nodes[size_t(t)].right, k - leftSize - 1);
        m_nodes[size_t(t)].right = a;
        update(t);
        return {t, b};
    }
    void collect(int t, std::vector<int> &out) const
    {
        if (!t)
            return;
        collect(m_nodes[size_t(t)].left, out);
        out.push_back(m_nodes[size_t(t)].value);
        collect(m_nodes[size_t(t)].right, out);
    }

    std::vector<Node> m_nodes; // node 0 stands for "none"
    int m_root = 0;
    std::uint32_t m_seed = 2463534242u;
};

} // namespace

std::vector<int> ExchangeOrder(const std::vector<int> &classOf, const std::vector<char> &exchangesEqual)
{
    const int n = int(classOf.size());
    std::vector<int> order(size_t(n), 0);
    if (n == 0)
        return order;
    const int classes = int(exchangesEqual.size());

    // The positions of each class, in the given order.
    std::vector<int> start(size_t(classes) + 1, 0);
    for (int c : classOf)
        ++start[size_t(c) + 1];
    for (int c = 0; c < classes; ++c)
        start[size_t(c) + 1] += start[size_t(c)];
    std::vector<int> positions(size_t(n), 0);
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int p = 0; p < n; ++p)
            positions[size_t(fill[size_t(classOf[size_t(p)])]++)] = p;
    }

    PositionCounts lower(n); // the positions of the classes already placed
    for (int c = 0; c < classes; ++c) {
        const int *own = positions.data() + start[size_t(c)];
        const int size = start[size_t(c) + 1] - start[size_t(c)];
        const int s = start[size_t(c)]; // entries of lower classes; this class ends at s .. s + size
        if (size == 1) {
            order[size_t(s)] = own[0];
        } else if (size > 1) {
            auto ownBelow = [&](int p) { return int(std::lower_bound(own, own + size, p) - own); };
            if (exchangesEqual[size_t(c)]) {
                // Each earlier step with one of them in front moved it behind the others.
                const int frontTurns = ownBelow(s);
                std::vector<int> queue;
                queue.reserve(size_t(size) * 2);
                queue.assign(own, own + size);
                std::rotate(queue.begin(), queue.begin() + frontTurns % size, queue.end());
                size_t head = 0;
                for (int i = s; i < s + size; ++i) {
                    if (classOf[size_t(i)] <= c) {
                        const int behind = queue[head++];
                        queue.push_back(behind);
                    }
                    order[size_t(i)] = queue[head++];
                }
            } else {
                Sequence sequence(std::vector<int>(own, own + size));
                // Positions of class c or lower before position p.
                auto upToBelow = [&](int p) { return lower.below(p) + ownBelow(p); };
                // The number of own entries before the last lower entry, before step i (< s).
                // (The lower positions between i and v are the lowerLeft - 1
                // before v, so only the own entries between them are counted.)
                auto split = [&](int i) {
                    const int lowerLeft = s - i;
                    const int v = lower.kth(lower.below(i) + lowerLeft - 1);
                    return ownBelow(v) - ownBelow(i);
                };
                int nextFront = 0; // the next own position that comes to the front before the turn
                int i = 0;
                while (i < s) {
                    const int at = split(i);
                    while (nextFront < size && own[nextFront] < i)
                        ++nextFront;
                    const int frontStep = nextFront < size && own[nextFront] < s ? own[nextFront] : s;
                    // The first step after i where the split has moved, looked
                    // for only up to the next front step (nothing later counts).
                    // Mostly it has not moved by then; when it has, the move is
                    // looked for nearest first.
                    int lo = i + 1, hi = std::max(i + 1, frontStep);
                    if (lo < hi && split(hi - 1) >= at)
                        lo = hi;
                    for (int reach = 1; lo < hi; reach *= 2) {
                        const int probe = std::min(hi, lo + reach) - 1;
                        if (split(probe) < at) {
                            hi = probe;
                            break;
                        }
                        lo = probe + 1;
                    }
                    while (lo < hi) {
                        const int mid = lo + (hi - lo) / 2;
                        if (split(mid) < at)
                            hi = mid;
                        else
                            lo = mid + 1;
                    }
                    const int until = std::min(frontStep, lo);
                    if (at < size) {
                        // Steps with a higher entry in front turn the entries after v.
                        const int higherFronts = (until - i) - (upToBelow(until) - upToBelow(i));
                        sequence.turnTail(at, higherFronts);
                    }
                    i = until;
                    if (i < s && i == frontStep) {
                        sequence.moveFirstTo(split(i) - 1);
                        ++nextFront;
                        ++i;
                    }
                }
                const std::vector<int> values = sequence.values();
                size_t first = 0, last = values.size();
                for (int p = s; p < s + size; ++p)
                    order[size_t(p)] = classOf[size_t(p)] <= c ? values[first++] : values[--last];
            }
        }
        for (int k = 0; k < size; ++k)
            lower.add(own[k]);
    }
    return order;
}

} // namespace gv
