#pragma once

#include "platform/core/service_queue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarmac {

class Component;

// Why a purchase failed, numbered as the store's client numbers them.
enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

// The reason's name ("UserCancelled"); a number outside the list is written as its number.
std::string purchase_failure_name(int reason);
std::optional<PurchaseFailureReason> purchase_failure_named(std::string_view name);

// One product of the store's catalogue.
struct Product {
    enum class Type { consumable };
    std::string id;    // one word
    std::string title; // as the store shows it
    std::string price; // the price text, currency included
    Type type = Type::consumable;
};

// The side of a purchase that asked for it (a purchase button): told the outcome on the main
// thread, through the service queue.
class PurchaseListener {
  public:
    virtual ~PurchaseListener() = default;
    // A completed purchase of `product`. Returns whether it was handled without error and may
    // be consumed; otherwise the store keeps it pending and delivers it again later.
    virtual bool purchase_completed(const std::string& product) = 0;
    virtual void purchase_failed(const std::string& product, PurchaseFailureReason reason) = 0;
    // Whether the purchase is consumed once handled (a pack bought again and again).
    virtual bool consumes_purchase() const = 0;
};

// What the automation script may do to a store that lets it (the local test store).
class PurchaseServiceControls {
  public:
    enum class Button { buy, cancel };

    virtual ~PurchaseServiceControls() = default;
    // The purchase completes (or fails) for this requester at the start of the next frame, as
    // if the store had reported it; a completion goes through the pending rules.
    virtual void complete(std::string_view product, Component& owner, PurchaseListener& to) = 0;
    virtual void fail(std::string_view product, PurchaseFailureReason reason, Component& owner,
                      PurchaseListener& to) = 0;
    // Presses that button of the dialog on screen, if one is up.
    virtual void press(Button button) = 0;
};

// The store as the game sees it. Outcomes reach the requester later, on the main thread,
// and only while its component lives.
class PurchaseService {
  public:
    virtual ~PurchaseService() = default;

    // Whether the store started; when it did not, every purchase fails PurchasingUnavailable.
    virtual bool available() const = 0;
    // The catalogue, in its order (empty when the store did not start).
    virtual const std::vector<Product>& catalogue() const = 0;
    const Product* product(std::string_view id) const;
    // Starts buying `product` for `to`, which lives as long as `owner`.
    virtual void purchase(std::string_view product, Component& owner, PurchaseListener& to) = 0;
    // A requester of `product` has started: purchases of it still pending (their completion
    // could not be handled) are delivered to it again.
    virtual void resume_pending(std::string_view product, Component& owner,
                                PurchaseListener& to) = 0;

    // The script's hooks, or nullptr when the store takes none (a real store's client).
    virtual PurchaseServiceControls* controls() { return nullptr; }
};

} // namespace tarmac
