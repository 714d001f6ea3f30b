/*
 * Connects a UI button to the store: at start it hooks the click, fills the labels and asks for
 * purchases still pending. A click runs buy(), and the store answers later through
 * purchase_completed or purchase_failed on this same object, which pass the outcome to the bound
 * components through raise(). The value purchase_completed returns tells the store whether the
 * purchase may be consumed.
 */
#include "platform/purchasing/purchase_button.hpp"

#include "platform/core/engine.hpp"

namespace tarmac {

void PurchaseButton::describe(Schema<PurchaseButton>& s) {
    s.field("productId", &PurchaseButton::productId)
        .field("consumePurchase", &PurchaseButton::consumePurchase)
        .field("onPurchaseComplete", &PurchaseButton::onPurchaseComplete)
        .field("onPurchaseFailed", &PurchaseButton::onPurchaseFailed)
        .field("titleText", &PurchaseButton::titleText)
        .field("priceText", &PurchaseButton::priceText);
}

void PurchaseButton::start() {
    Button* button = game_object().get_component<Button>();
    if (!button) throw ConfigError("a purchase button needs a Button on its object");
    button->add_listener([self = Ref<PurchaseButton>(this)] { self->buy(); });
    PurchaseService& store = engine().purchasing();
    // A product missing from the catalogue leaves both labels with the text they had.
    if (const Product* p = store.product(productId)) {
        if (Label* title = titleText.try_get()) title->text = p->title;
        if (Label* price = priceText.try_get()) price->text = p->price;
    }
    store.resume_pending(productId, *this, *this);
}

void PurchaseButton::buy() {
    engine().purchasing().purchase(productId, *this, *this);
}

bool PurchaseButton::raise(const Binding& b, const ServiceEvent& event,
                           std::string_view event_name) {
    Engine& e = engine();
    Component* target = b.target.try_get();
    if (!target || !b.op) {
        // Counts as a failure, so a completion whose target is gone stays pending instead of being
        // consumed.
        e.report(*this, event_name, "the bound object was destroyed");
        return false;
    }
    if (b.op->args == OpInfo::Args::event)
        return e.dispatch(*target, b.op->name, [&] { b.op->call_event(*target, event); });
    return e.dispatch(*target, b.op->name, [&] { b.op->call(*target, b.arg); });
}

bool PurchaseButton::purchase_completed(const std::string& product) {
    bool handled = true;
    const ServiceEvent event{product, 0};
    // raise() stands left of && so that the remaining bindings still run after one has failed; a
    // single false makes the whole result false.
    for (const Binding& b : onPurchaseComplete)
        handled = raise(b, event, "onPurchaseComplete") && handled;
    return handled;
}

void PurchaseButton::purchase_failed(const std::string& product, PurchaseFailureReason reason) {
    const ServiceEvent event{product, static_cast<int>(reason)};
    for (const Binding& b : onPurchaseFailed)
        raise(b, event, "onPurchaseFailed");
}

void register_purchasing_components(ComponentRegistry& registry) {
    registry.add<PurchaseButton>("PurchaseButton");
}

} // namespace tarmac
