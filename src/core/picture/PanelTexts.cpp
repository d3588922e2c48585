/*
 * Converts the inset's seven field texts to numbers: place and size first, then the world window's
 * ends.
 */
#include "PanelTexts.h"

#include "FieldConversion.h"

InsetParameters PanelTexts::insetParameters() const
{
    using FieldConversion::toDecimal;
    InsetParameters p;
    p.lx = toDecimal(LXEdit);
    p.ly = toDecimal(LYEdit);
    p.sl = toDecimal(SLEdit);
    p.lxs = toDecimal(LXSLEdit);
    p.lxe = toDecimal(LXELEdit);
    p.lys = toDecimal(LYSLEdit);
    p.lye = toDecimal(LYELEdit);
    return p;
}
