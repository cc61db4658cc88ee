/*
 * Looks up a control's entry in a layout by linear search; the first of equal names wins, an
 * unknown name gives null.
 */
#include "layout.h"

#include <algorithm>

namespace platform {

const ControlSpec *FormLayout::control(const QString &name) const
{
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [&](const ControlSpec &spec) { return spec.name == name; });
    return found == controls.end() ? nullptr : &*found;
}

ControlSpec *FormLayout::control(const QString &name)
{
    // Casting const away is allowed because this overload is only called on a non-const layout.
    return const_cast<ControlSpec *>(std::as_const(*this).control(name));
}

} // namespace platform
