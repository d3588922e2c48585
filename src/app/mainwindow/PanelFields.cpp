/*
 * Turns the panel's texts into a point selection, or a default-constructed one when conversion
 * throws a VelliskError.
 */
#include "PanelFields.h"

#include "VelliskError.h"

PointSelection PanelFields::panelSelection() const
{
    // Read outside the try, so an error from panelTexts itself reaches the caller.
    const PanelTexts texts = panelTexts();
    try {
        return PointSelection::fromTexts(texts, texts.Unwrap);
    } catch (const VelliskError &) {
        return {};
    }
}
