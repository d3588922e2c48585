// Long tables built from the input's bytes, three bytes a row, with ids at
// both ends of the 64-bit range, blank lines, steps far apart and
// many (particle, step) pairs given twice, read in blocks of every size.
// Unlike arbitrary bytes these tables mostly parse, so a second row of a
// pair is the rule: the reader must keep the first row in the file, name
// the line of the first second row, and agree with this plain reading of the
// same rows whatever the cut.

#include "FormatError.h"
#include "LongTableReader.h"
#include "TextBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "table rows fault: %s\n", what);
    std::abort();
}

struct Row
{
    std::int64_t id = 0;
    std::int64_t step = 0;
    int x = 0;
    std::int64_t line = 0;
};

constexpr std::int64_t Ids[8] = {0, 1, 2, -1, std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min(), 1000000000000000001, 7};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t blockSize = 1 + data[0] * 4;
    std::string text = "id,step,x,y\n";
    std::int64_t line = 2;
    std::vector<Row> rows;
    for (std::size_t i = 1; i + 3 <= size; i += 3) {
        const std::uint8_t a = data[i], b = data[i + 1], c = data[i + 2];
        if (a & 8) {
            text += '\n';
            ++line;
        }
        Row row;
        row.id = Ids[a & 7];
        // Now and then far from the others: a drawing step is a step's place
        // among the distinct steps, not its distance from the smallest.
        row.step = (a & 16) ? 900 + b % 4 : b % 8;
        row.x = c;
        row.line = line++;
        text += std::to_string(row.id) + ',' + std::to_string(row.step) + ',' + std::to_string(row.x) + ','
                + std::to_string(row.line) + '\n';
        rows.push_back(row);
    }

    // The plain reading: the drawing steps are the distinct steps in order,
    // the first row of a pair at a drawn step kept.
    const StepSelection selection;
    std::set<std::int64_t> ids;
    std::set<std::int64_t> distinct;
    for (const Row &row : rows) {
        distinct.insert(row.step);
        ids.insert(row.id);
    }
    const std::vector<std::int64_t> steps(distinct.begin(), distinct.end());
    const auto drawingStepOf = [&](std::int64_t step) {
        return std::int64_t(std::lower_bound(steps.begin(), steps.end(), step) - steps.begin());
    };
    std::map<std::pair<std::int64_t, std::int64_t>, const Row *> kept;
    const Row *second = nullptr;
    for (const Row &row : rows) {
        if (selection.rowOf(drawingStepOf(row.step)) < 0)
            continue;
        const auto [place, added] = kept.emplace(std::pair(row.id, row.step), &row);
        if (!added && second == nullptr)
            second = &row;
    }
    const std::int64_t tableRows = steps.empty() ? 0 : selection.rowsUpTo(std::int64_t(steps.size()) - 1);

    const QByteArray content = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    for (const std::size_t cut : {blockSize, TextBlocks::DefaultBlockSize}) {
        std::shared_ptr<const ParticleTables> tables;
        QString message;
        try {
            TextBlocks blocks(content, cut);
            tables = LongTableReader(selection).read(blocks, QStringLiteral("t.csv"), RowParser::Separator::Comma);
        } catch (const FormatError &e) {
            message = e.message();
            tables = e.partialTables();
        }
        if (second == nullptr) {
            if (!message.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(message));
                fault("a message for a table without a pair");
            }
        } else {
            const QString expected = QStringLiteral("t.csv: line %1: particle %2 has two rows at drawing step %3")
                                         .arg(second->line)
                                         .arg(second->id)
                                         .arg(drawingStepOf(second->step));
            if (message != expected) {
                std::fprintf(stderr, "'%s'\n'%s'\n", qPrintable(message), qPrintable(expected));
                fault("not the first pair's message");
            }
        }
        if (tables->rowCount() != tableRows || std::size_t(tables->particleCount()) != ids.size())
            fault("rows or particles");
        std::size_t p = 0;
        for (const std::int64_t id : ids) {
            if (tables->particles()[p].id != id)
                fault("particles out of order");
            for (std::int64_t r = 0; r < tableRows; ++r) {
                const auto found = kept.find(std::pair(id, steps[std::size_t(tables->drawingStep(r))]));
                const float *point = tables->point(r, std::int64_t(p));
                if (found == kept.end() ? !std::isnan(point[0])
                                        : point[0] != float(found->second->x) || point[1] != float(found->second->line))
                    fault("a point that is not the first row's");
            }
            ++p;
        }
    }
    return 0;
}
