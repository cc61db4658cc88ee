#pragma once

#include "layout.h"

#include <memory>

class QWidget;

namespace platform {

// Builds a hidden top-level window from its layout: every control with its object name,
// place, size, font, colours and focus order. The window is named objectName.
std::unique_ptr<QWidget> buildWindow(const FormLayout &layout, const QString &objectName);

} // namespace platform
