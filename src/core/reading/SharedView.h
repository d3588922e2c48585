#pragma once

#include "ViewProjection.h"

#include <memory>

// The view a point selection takes, shared: a selection is copied for every
// trajectory a drawing logs, and a copy costs a pointer rather than the
// view's factors in extended precision. None is the plane.
class SharedView
{
public:
    SharedView() = default;
    SharedView(const ViewProjection &view)
        : m_view(view.isView() ? std::make_shared<const ViewProjection>(view) : nullptr)
    {
    }

    bool isView() const { return m_view != nullptr; }
    bool needsZ() const { return m_view && m_view->needsZ(); }
    // Only for a view.
    [[gnu::always_inline]] void project(float x, float y, float z, float &h, float &v) const
    {
        m_view->project(x, y, z, h, v);
    }
    const ViewProjection &projection() const { return *m_view; }

    friend bool operator==(const SharedView &a, const SharedView &b)
    {
        return a.m_view == b.m_view || (a.m_view && b.m_view && *a.m_view == *b.m_view);
    }

private:
    std::shared_ptr<const ViewProjection> m_view;
};
