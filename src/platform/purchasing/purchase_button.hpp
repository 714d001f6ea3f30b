#pragma once

#include "platform/core/schema.hpp"
#include "platform/purchasing/purchase_service.hpp"
#include "platform/ui/widgets.hpp"

#include <string>
#include <vector>

namespace tarmac {

// Sells one product of the store: it sits beside a UI button, whose click starts the purchase,
// shows the product's title and price, and raises its completion or failure event with the
// outcome. Completion bindings get the binding's own argument (a coin pack's coins); failure
// bindings get the product and the reason.
class PurchaseButton : public Component, public PurchaseListener {
  public:
    static void describe(Schema<PurchaseButton>& s);

    std::string productId;
    // Consumed once handled, so it can be bought again. When false the purchase stays pending:
    // delivered again whenever a button of the product starts, and no new one is sold.
    bool consumePurchase = true;
    std::vector<Binding> onPurchaseComplete;
    std::vector<Binding> onPurchaseFailed;
    Ref<Label> titleText; // optional
    Ref<Label> priceText; // optional

    void start() override;
    // What the click does: asks the store for the product.
    void buy();

    bool purchase_completed(const std::string& product) override;
    void purchase_failed(const std::string& product, PurchaseFailureReason reason) override;
    bool consumes_purchase() const override { return consumePurchase; }

  private:
    // Runs one binding through the dispatcher; false when it failed or its target is gone.
    bool raise(const Binding& binding, const ServiceEvent& event, std::string_view event_name);
};

void register_purchasing_components(ComponentRegistry& registry);

} // namespace tarmac
