/*
 * Sorts keys and their parallel rows least significant digit first: each 11-bit pass is a stable
 * counting sort into spare buffers that are then swapped in, so after the last pass the caller's
 * vectors hold the sorted result.
 */
#include "RadixSort.h"

#include <algorithm>

namespace ui {

void radixSort(std::vector<quint64>& keys, std::vector<int>& rows, int bits) {
    constexpr int kDigit = 11;
    constexpr size_t kBuckets = size_t(1) << kDigit;
    const size_t n = keys.size();
    std::vector<quint64> keys2(n);
    std::vector<int> rows2(n);
    std::vector<size_t> count(kBuckets);
    // Passes step through bits 11 at a time, so 32 bits take shifts 0, 11 and 22.
    for (int shift = 0; shift < bits; shift += kDigit) {
        std::fill(count.begin(), count.end(), 0);
        for (size_t i = 0; i < n; ++i)
            ++count[(keys[i] >> shift) & (kBuckets - 1)];
        size_t sum = 0;
        for (size_t& c : count) {
            const size_t here = c;
            c = sum;
            sum += here;
        }
        for (size_t i = 0; i < n; ++i) {
            const size_t at = count[(keys[i] >> shift) & (kBuckets - 1)]++;
            keys2[at] = keys[i];
            rows2[at] = rows[i];
        }
        keys.swap(keys2);
        rows.swap(rows2);
    }
}

} // namespace ui
