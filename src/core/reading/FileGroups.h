#pragma once

#include <cstddef>
#include <functional>

class LoadControl;

// Work on many files spread over several threads: the files are handed out
// in groups of RowsPerGroup through one counter, so that rows written per
// file fill whole cache lines and two threads never write the same line.
// The caller's thread is one of the threads; run() returns when every file
// is done. The first exception any thread throws ends the hand-out and is
// thrown again by run().
namespace FileGroups {

constexpr std::size_t RowsPerGroup = 16;

// The threads a default run uses: VELLISK_LOAD_THREADS when set, else one
// per processor the process may run on (at most 8).
int defaultThreads();

// Calls work(thread, file) once for every file in [0, files), thread being
// 0 for the caller's thread and 1... for the others. `threads` 0 takes
// defaultThreads(). When progress is given, the caller's thread calls
// progress(filesDone) after each of its groups, and progress(files) at last.
// With a control, every thread counts its groups there as they are done and
// takes no further file once the control is cancelled; run() then returns
// without calling progress(files).
void run(std::size_t files, int threads, const std::function<void(int thread, std::size_t file)> &work,
         const std::function<void(std::size_t filesDone)> &progress = {}, LoadControl *control = nullptr);

// Runs before each file, on the thread about to work on it, in every run
// started after it is set; empty for none. A test holds the work there, as
// a slow disk would.
using FileHook = std::function<void(std::size_t file)>;
void setFileHook(FileHook hook);

// The threads run() would use for `files` files.
int threadsFor(std::size_t files, int threads);

} // namespace FileGroups
