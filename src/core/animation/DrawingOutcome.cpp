/*
 * Gives each file of a finished drawing that left nothing on the picture a reason, from the points
 * seen or, without any, from a second pass, and sends the host one list in file order.
 */
#include "DrawingOutcome.h"

#include "AnimationHost.h"
#include "FileGroups.h"
#include "LoadControl.h"
#include "PointSelection.h"

#include <optional>

void DrawingOutcome::tell(AnimationHost &host, const std::vector<File> &files, const PointSelection &selection,
                          std::vector<DrawnFile> outcome)
{
    std::vector<std::optional<NothingDrawnReason>> reasons(files.size());
    std::vector<std::size_t> pointless;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (files[f].drewInside)
            continue;
        if (files[f].seen.points > 0)
            reasons[f] = NothingDrawnReason::fromPass(files[f].fileName, files[f].seen, selection);
        else
            pointless.push_back(f);
    }
    if (!pointless.empty()) {
        LoadControl control(pointless.size());
        host.runLoad(control, [&] {
            FileGroups::run(
                pointless.size(), 0,
                [&](int, std::size_t p) {
                    const File &f = files[pointless[p]];
                    // With files 1 and 3 pointless, job 1 fills reasons[3]; no index occurs twice,
                    // so jobs on different threads never write the same slot.
                    reasons[pointless[p]] = NothingDrawnReason::fromPass(f.fileName, f.seen, selection);
                },
                {}, &control);
        });
        // A slot left unfilled by a stopped load would read like a file that drew inside.
        if (control.cancelled())
            return;
    }
    outcome.reserve(outcome.size() + files.size());
    for (std::size_t f = 0; f < files.size(); ++f)
        outcome.push_back({files[f].entryId, files[f].fileName, reasons[f]});
    host.drawingOutcome(outcome);
}
