// Answers of the GROMACS reader process of arbitrary bytes, as the program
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
    std::memcpy(aligned.data(), data + 1, size - 1);
    try {
        FrameAnswer::tables(reinterpret_cast<const char *>(aligned.data()), size - 1, QStringLiteral("fuzz.xtc"),
                            QStringLiteral("GROMACS XTC"), selection);
    } catch (const VelliskError &) {
    }
    return 0;
}
