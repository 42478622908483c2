#pragma once

#include <cstddef>
#include <random>

// The choices of a keeper played at random from a seed, so that a failing sequence is
// played again alone from its seed.
class RandomKeeper {
public:
    explicit RandomKeeper(unsigned seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[below(int(N))];
    }

private:
    std::mt19937 m_random;
};
