#pragma once

#include "DrawnFile.h"
#include "EndPicture.h"

#include <optional>
#include <vector>

class AnimationHost;
struct DrawingSetup;

// A drawing that goes straight to the picture it leaves (EndPicture), when
// only that picture matters to the host.
namespace EndPictureDrawing {

// Whether a drawing in the given order may go straight to its final picture:
// nobody watches, pauses for, saves or logs its steps, and the order of its
// writes fits the per-pixel key. A beam told to take every step the data has
// then has its steps counted: they are returned (else the step count).
std::optional<int> fits(AnimationHost &host, EndPicture::Order order);

// Draws the picture the entries leave when drawn in the given order, each
// file as it is read, on every loading thread, and ends the drawing;
// `notFiles` are told first among its outcome.
void draw(AnimationHost &host, const DrawingSetup &setup, EndPicture::Order order,
          const std::vector<EndPicture::Entry> &entries, int steps, std::vector<DrawnFile> notFiles = {});

// A beam when only the picture it leaves matters: no step is taken one by
// one. `steps`: as fits() returned them.
void drawBeam(AnimationHost &host, const DrawingSetup &setup, int steps);

// The list's files drawn one after another, straight to their end picture
// when fits() says so (returns true); otherwise does nothing, returns false.
bool drawFiles(AnimationHost &host);

} // namespace EndPictureDrawing
