#pragma once

#include "PictureOverlays.h"
#include "TrailColourSettings.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class AnimationHost;
class DensityColours;
class QuantityColours;
struct DrawingSetup;

// What a drawing shows over its picture.
namespace DrawingOverlays {

// What the drawing that starts now shows over its picture, told to the host:
// the colour bar of its quantity, or the legend of its files; the time label
// of the `steps` steps of the entries drawn, by their files' own times where
// they tell them; the outline of the periodic box of the first listed file
// that has one. Coloured by density, the colour bar is its counts'.
std::shared_ptr<const PictureOverlays> show(AnimationHost &host, const DrawingSetup &setup,
                                            const TrailColourSettings &look, const QuantityColours *quantity,
                                            const std::function<std::vector<PictureOverlays::Entry>()> &entries,
                                            const QStringList &drawn, int steps,
                                            const DensityColours *density = nullptr);

} // namespace DrawingOverlays
