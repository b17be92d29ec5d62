#pragma once

namespace payments {

// Status of a receipt and of its payments (they always move together). The site
// client moves a receipt only from Entry to Submitted; the office does the rest.
enum class PaymentStatus : int {
    Entry = 1,
    Submitted = 11,
    Approved = 2,
    Cancelled = 3,
    Closed = 5,
};

constexpr int toInt(PaymentStatus s) {
    return static_cast<int>(s);
}

constexpr bool is(int statusID, PaymentStatus s) {
    return statusID == toInt(s);
}

} // namespace payments
