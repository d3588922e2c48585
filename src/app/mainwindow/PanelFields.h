#pragma once

#include "PanelTexts.h"
#include "PointSelection.h"
#include "TrailColourSettings.h"

#include <QString>

// What a drawing reads of the main window's panel, as the fields and check
// boxes say at the moment it asks: at a drawing's start and at each frame
// reset. The fields' texts come from the drawing's settings they are bound
// to (FieldBindings), which hold what the fields say and do not change when
// read. Whoever draws or films reads the panel through this, never its
// controls.
class PanelFields
{
public:
    virtual ~PanelFields() = default;

    virtual PanelTexts panelTexts() const = 0;
    virtual bool beamOn() const = 0;      // "束流"
    virtual bool insetShown() const = 0;  // "局部图"
    virtual bool snapshotsOn() const = 0; // "连存"
    virtual QString extraName() const = 0; // "附加名字"
    virtual TrailColourSettings trailColour() const = 0;

    // The points a drawing would take, as the panel gives them now; the
    // first steps when its fields do not convert (the drawing reports those).
    PointSelection panelSelection() const;
};
