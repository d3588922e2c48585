// Answers of the GROMACS and NetCDF reader processes of arbitrary bytes, as the program
// reads them back: tables or a fault, never a read past the answer.

#include "FrameAnswer.h"
#include "VelliskError.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const StepSelection selection{data[0] % 3, 1 + data[0] / 3 % 3, 1 + data[0] / 9 % 4};
    // The answer lies page-aligned in the program: here, in memory of its own size.
    std::vector<float> aligned((size - 1 + sizeof(float) - 1) / sizeof(float));
    if (size > 1) // an empty vector's data() may be null, which memcpy may not take
        std::memcpy(aligned.data(), data + 1, size - 1);
    try {
        const FrameAnswer::Names names{QStringLiteral("GROMACS XTC"), QStringLiteral("position"), QStringLiteral("GROMACS")};
        FrameAnswer::tables(reinterpret_cast<const char *>(aligned.data()), size - 1, QStringLiteral("fuzz.xtc"), names,
                            selection);
    } catch (const VelliskError &) {
    }
    return 0;
}
