#pragma once

namespace workorders {

// Status of a work order (mstProjectSPK.StatusID). The client moves a work order
// only from Entry to Submitted; every other change is the server's.
enum class SpkStatus : int {
    Entry = 1,
    Submitted = 11,
    Approved = 2,
    Terminated = 5,
    Cancelled = 3,
};

constexpr int toInt(SpkStatus s) {
    return static_cast<int>(s);
}

constexpr bool is(int statusID, SpkStatus s) {
    return statusID == toInt(s);
}

} // namespace workorders
