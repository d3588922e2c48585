#pragma once

#include <functional>

// Runs part(0) .. part(parts - 1) on as many threads as the process has
// processors to run on (the calling thread takes one) and returns when all are done. An exception
// from a part is rethrown here, the first part's first.
void runParallelParts(int parts, const std::function<void(int part)> &part);

// The number of parts that keep every processor the process may use busy
// (at most 8).
int parallelPartCount();
