// XYZ and extended XYZ of arbitrary bytes read whole, in tiny blocks and
// through zlib: the same tables or the same fault.

#include "FormatFuzz.h"
#include "XyzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    StepSelection selection{data[0] % 3, 1 + data[0] / 3 % 3, 1 + data[0] / 9 % 4};
    // Unwrapping by the box and the columns of names, too.
    selection.unwrap = data[0] / 36 % 2 != 0;
    selection.categories = data[0] / 72 % 2 != 0;
    return FormatFuzz::run(data + 1, size - 1, [&](TextBlocks &blocks) {
        return XyzReader(selection).read(blocks, QStringLiteral("fuzz.xyz"));
    });
}
