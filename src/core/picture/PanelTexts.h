#pragma once

#include "FieldLook.h"
#include "InsetMap.h"

#include <QString>

// The texts of the panel's range, sphere and inset fields, named after the
// fields. They are converted where and in the order the drawing needs them,
// so that the first bad field met is the one reported. The initial texts
// are the fields' one copy of their defaults: the option table names them
// as its rows' defaults, for the panel, its presets and --help alike.
struct PanelTexts
{
    QString XSLEdit = QStringLiteral("0.2");
    QString XELEdit = QStringLiteral("1.3");
    QString YSLEdit = QStringLiteral("0.2");
    QString YELEdit = QStringLiteral("1.3");
    QString SXEdit = QStringLiteral("0.75");
    QString SYEdit = QStringLiteral("0.5");
    QString SREdit = QStringLiteral("0.032");
    // The sphere's z, which only a view (ViewProjection) shows.
    QString SZEdit = QStringLiteral("0");
    QString LXEdit = QStringLiteral("0.75");
    QString LYEdit = QStringLiteral("0.0");
    QString SLEdit = QStringLiteral("0.25");
    QString LXSLEdit = QStringLiteral("0.7");
    QString LXELEdit = QStringLiteral("0.8");
    QString LYSLEdit = QStringLiteral("0.45");
    QString LYELEdit = QStringLiteral("0.55");
    // Which points are drawn and in which plane: the first step, the step
    // stride, the steps a drawing takes (a number or "all") and the plane
    // (xy, xz or yz).
    QString FirstStepEdit = QStringLiteral("0");
    QString StepStrideEdit = QStringLiteral("1");
    QString StepsEdit = QStringLiteral("801");
    QString PlaneBox = QStringLiteral("xy");
    // Whether periodic many-particle files are unwrapped (a check box).
    bool Unwrap = false;
    // A still picture under the tracks and its place in data units
    // (BackgroundImage); empty: none, and the image's pixel coordinates.
    QString BackgroundImage;
    QString ImageExtent;
    // A view instead of the plane: "azimuth,elevation" in degrees, empty for
    // the plane; the perspective distance, empty for none; whether the
    // sphere hides what lies behind it (ViewProjection).
    QString ViewEdit;
    QString PerspectiveEdit;
    bool HideBehindSphere = false;
    // The field's background, sphere and axis titles.
    FieldLook Field;

    // The inset fields in the order the animations read them.
    InsetParameters insetParameters() const;
};
