#pragma once

namespace kalvenor {

// What an editor's visit did to the records its list shows.
enum class EditResult {
    Unchanged,
    Saved, // something was stored (or a refused save asks for a reload)
    Gone,  // the record was deleted meanwhile at another workstation
};

} // namespace kalvenor
