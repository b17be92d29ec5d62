#pragma once

#include <QtGlobal>
#include <vector>

namespace ui {

// Sorts rows by their keys (unsigned, below 2^bits), keeping the given order among equal
// keys: least significant digit first, 11 bits a pass.
void radixSort(std::vector<quint64>& keys, std::vector<int>& rows, int bits);

} // namespace ui
