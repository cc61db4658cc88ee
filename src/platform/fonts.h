#pragma once

#include "layout.h"

#include <QFont>

namespace platform {

// The layouts name faces of the original platform. Where a face is missing, Qt's matching
// would fall back to a wide sans face that clips fixed-size labels, so each one is mapped to
// the closest face that the set-up installs or the program carries. A face of the given name
// still wins where it is installed. Call once the application object exists, before any
// widget is created.
void installFontSubstitutions();

QFont fontFromSpec(const FontSpec &spec);

// The font of a window whose layout stores none: what its labels and standard buttons draw
// their text in. The layouts were drawn for it; a wider face would cut their captions.
QFont formDefaultFont();

} // namespace platform
