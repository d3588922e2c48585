#pragma once

#include <cstddef>
#include <cstdint>

// Entropy-coded JPEG data goes out with a 0 byte after every 0xFF byte, so
// that no data byte reads as a marker.
namespace ByteStuffing {

// Writes count words of coded data, each most significant byte first, a 0
// after each 0xFF byte; returns the end. Needs 16 bytes of room a word and
// 8 more: bytes past the end may be written over. The fastest way this
// processor has.
char *stuff(char *to, const std::uint64_t *words, std::size_t count);

// The same one word at a time, on any processor.
char *stuffPortable(char *to, const std::uint64_t *words, std::size_t count);

} // namespace ByteStuffing
