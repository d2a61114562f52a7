#pragma once

namespace tempolumen::toolkit {

// What a modal showing ends with: ShowModal's result, a button's ModalResult.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

} // namespace tempolumen::toolkit
