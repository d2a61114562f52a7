#pragma once

namespace tempolumen::toolkit {

// Makes the components known to assistive technology through Qt's accessibility interfaces.
// Installed once, before any window is built.
void installAccessibleFactory();

} // namespace tempolumen::toolkit
