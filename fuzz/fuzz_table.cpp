// Long tables of arbitrary bytes, as CSV (and a header without commas makes
// it a table of semicolons or tabs), read whole, in tiny blocks and through
// zlib: the same tables or the same fault.

#include "FormatFuzz.h"
#include "LongTableReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte picks the separator and a step selection.
    if (size == 0)
        return 0;
    const auto separator = RowParser::Separator(data[0] % 4);
    const StepSelection selection{data[0] / 4 % 3, 1 + data[0] / 12 % 3, 1 + data[0] / 36 % 4};
    return FormatFuzz::run(data + 1, size - 1, [&](TextBlocks &blocks) {
        return LongTableReader(selection).read(blocks, QStringLiteral("fuzz.csv"), separator);
    });
}
