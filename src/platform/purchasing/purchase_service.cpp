/*
 * Translates failure reasons to names and back, and looks up products by id in the catalogue that
 * the concrete store supplies.
 */
#include "platform/purchasing/purchase_service.hpp"

#include <array>

namespace tarmac {
namespace {

// Indexed by the enum's value, so the order must match PurchaseFailureReason: 4 gives
// "UserCancelled", while 8 is past the end and comes out as "8".
constexpr std::array<std::string_view, 8> reason_names = {
    "PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",   "SignatureInvalid",
    "UserCancelled",         "PaymentDeclined",         "DuplicateTransaction", "Unknown"};

} // namespace

std::string purchase_failure_name(int reason) {
    if (reason < 0 || reason >= static_cast<int>(reason_names.size()))
        return std::to_string(reason);
    return std::string(reason_names[static_cast<std::size_t>(reason)]);
}

std::optional<PurchaseFailureReason> purchase_failure_named(std::string_view name) {
    for (std::size_t i = 0; i < reason_names.size(); ++i)
        if (reason_names[i] == name) return static_cast<PurchaseFailureReason>(i);
    return std::nullopt;
}

// The pointer aims into the catalogue's own vector, so it holds only while that vector is
// unchanged.
const Product* PurchaseService::product(std::string_view id) const {
    for (const Product& p : catalogue())
        if (p.id == id) return &p;
    return nullptr;
}

} // namespace tarmac
