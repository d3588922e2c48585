#pragma once

#include "HugePageAllocator.h"

#include <vector>

// A column of rows or of a table, on huge pages once it is large.
template <typename T>
using LargeColumn = std::vector<T, HugePageAllocator<T>>;
