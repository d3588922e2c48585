// XYZ and extended XYZ of arbitrary bytes read whole, in tiny blocks and
// through zlib: the same tables or the same fault.

#include "FormatFuzz.h"
#include "XyzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const StepSelection selection{data[0] % 3, 1 + data[0] / 3 % 3, 1 + data[0] / 9 % 4};
    return FormatFuzz::run(data + 1, size - 1, [&](TextBlocks &blocks) {
        return XyzReader(selection).read(blocks, QStringLiteral("fuzz.xyz"));
    });
}
