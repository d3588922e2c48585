#include "PanelFields.h"

#include "VelliskError.h"

PointSelection PanelFields::panelSelection() const
{
    const PanelTexts texts = panelTexts();
    try {
        return PointSelection::fromTexts(texts.FirstStepEdit, texts.StepStrideEdit, texts.PlaneBox, texts.Unwrap);
    } catch (const VelliskError &) {
        return {};
    }
}
