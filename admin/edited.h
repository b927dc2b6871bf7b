#pragma once

namespace kalvenor {

// What an administration editor's visit did to its list's records.
enum class Edited {
    Unchanged,
    Saved, // something was stored (or a refused save asks for a reload)
    Gone,  // the record was deleted meanwhile at another workstation
};

} // namespace kalvenor
