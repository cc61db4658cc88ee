#pragma once

namespace platform {

// The layouts name faces of the original platform. Where a face is missing, Qt's matching
// would fall back to a wide sans face that clips fixed-size labels, so each one is mapped to
// the closest face that the set-up installs. A face of the given name still wins where it
// is installed. Call before any widget is created.
void installFontSubstitutions();

} // namespace platform
