/*
 * A store that runs locally, with a catalogue read from JSON and a dialog of its own in place of a
 * payment. purchase() either refuses or opens the dialog; press() closes it and sends the outcome
 * through refuse() or deliver(), which both post to the service queue, so the requester hears
 * nothing during the call itself. A completed purchase sits in m_delivering until its queued call
 * runs, then is either consumed or moved to m_pending, where resume_pending() picks it up.
 */
#include "platform/purchasing/test_store.hpp"

#include "platform/core/component.hpp"

#include <algorithm>

namespace tarmac {
namespace {

namespace look = overlay_look;
constexpr glm::vec2 panel_size{640.0f, 420.0f};
constexpr glm::vec2 dialog_button{220.0f, 80.0f};
constexpr glm::vec4 dialog_backdrop{0.0f, 0.0f, 0.0f, 0.7f};

// Removes one entry only: the lists hold one entry per purchase, so the same product may stand in
// them several times.
void erase_one(std::vector<std::string>& list, const std::string& value) {
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
}

} // namespace

std::vector<Product> read_test_catalogue(const DataReader& r) {
    const nlohmann::json& root = r.root();
    r.object(root, "", {"products"});
    const nlohmann::json& list = r.list(root, "products", "");
    std::vector<Product> products;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/products/" + std::to_string(i);
        const nlohmann::json& p = list[i];
        r.object(p, at, {"id", "title", "price", "type"});
        Product product;
        product.id = r.word(p, "id", at);
        // Ids must be unique because product() returns the first match, and a second entry could
        // never be bought.
        for (const Product& before : products)
            if (before.id == product.id) r.fail(at + "/id", "\"" + product.id + "\" twice");
        product.title = r.text(p, "title", at);
        product.price = r.text(p, "price", at);
        // Coin packs are bought again and again; the test store sells nothing else.
        if (r.text(p, "type", at) != "consumable")
            r.fail(at + "/type", "the test store sells only \"consumable\" products");
        products.push_back(std::move(product));
    }
    return products;
}

// No catalogue at all means the store is off and purchases fail with PurchasingUnavailable; an
// empty one leaves it on, and they fail with ProductUnavailable.
TestStore::TestStore(std::optional<std::vector<Product>> catalogue, ServiceQueue& queue)
    : m_on(catalogue.has_value()),
      m_catalogue(catalogue ? std::move(*catalogue) : std::vector<Product>{}), m_queue(queue) {}

void TestStore::refuse(const std::string& product, PurchaseFailureReason reason, Requester to) {
    PurchaseListener* listener = to.listener;
    m_queue.post(to.owner, "purchase_failed", [listener, product, reason](Component&) {
        listener->purchase_failed(product, reason);
    });
}

// Posted without an owner, unlike refuse(), because the call has to run even when the requester is
// gone: that is how the purchase gets into m_pending.
void TestStore::deliver(const std::string& product, Requester to) {
    m_delivering.push_back(product);
    m_queue.post([this, product, to] {
        // Taken off before the listener runs, so a handler that buys the same product again is not
        // refused because of this delivery.
        erase_one(m_delivering, product);
        // A requester that is gone (its scene was unloaded) never loses the purchase.
        if (to.owner.alive() && to.listener->purchase_completed(product) &&
            to.listener->consumes_purchase())
            return;
        m_pending.push_back(product);
    });
}

void TestStore::purchase(std::string_view product, Component& owner, PurchaseListener& to) {
    const std::string id(product);
    const Requester requester{Ref<Component>(&owner), &to};
    if (!m_on) return refuse(id, PurchaseFailureReason::PurchasingUnavailable, requester);
    const Product* p = this->product(product);
    if (!p) return refuse(id, PurchaseFailureReason::ProductUnavailable, requester);
    // One dialog serves the whole store, so an open one blocks other products too. A purchase
    // still queued or pending blocks only its own product.
    if (m_dialog || pending(product) > 0)
        return refuse(id, PurchaseFailureReason::ExistingPurchasePending, requester);
    // The subtraction gives an index because p points into m_catalogue: the third product is
    // stored as 2.
    m_dialog = Dialog{static_cast<std::size_t>(p - m_catalogue.data()), requester};
}

void TestStore::resume_pending(std::string_view product, Component& owner, PurchaseListener& to) {
    const std::string id(product);
    const auto waiting = std::count(m_pending.begin(), m_pending.end(), id);
    // The entries leave m_pending before deliver() adds them to m_delivering, so none is counted
    // twice. If two buttons of a product start in the same frame, the second finds nothing
    // waiting.
    std::erase(m_pending, id);
    for (long i = 0; i < waiting; ++i)
        deliver(id, Requester{Ref<Component>(&owner), &to});
}

int TestStore::pending(std::string_view product) const {
    auto count = [&](const std::vector<std::string>& list) {
        return static_cast<int>(std::count(list.begin(), list.end(), product));
    };
    return count(m_pending) + count(m_delivering);
}

const Product* TestStore::dialog_product() const {
    return m_dialog ? &m_catalogue[m_dialog->product] : nullptr;
}

// --- the script's controls -----------------------------------------------------------------

void TestStore::complete(std::string_view product, Component& owner, PurchaseListener& to) {
    // Skips the checks of purchase(): it works with the store off or for an unlisted product, and
    // leaves an open dialog up.
    deliver(std::string(product), Requester{Ref<Component>(&owner), &to});
}

void TestStore::fail(std::string_view product, PurchaseFailureReason reason, Component& owner,
                     PurchaseListener& to) {
    refuse(std::string(product), reason, Requester{Ref<Component>(&owner), &to});
}

void TestStore::press(Button button) {
    if (!m_dialog) return;
    // Cleared before the outcome is posted, so a second press finds no dialog and one purchase
    // cannot be settled twice.
    const Dialog dialog = *std::exchange(m_dialog, std::nullopt);
    const std::string& id = m_catalogue[dialog.product].id;
    if (button == Button::buy)
        deliver(id, dialog.to);
    else
        refuse(id, PurchaseFailureReason::UserCancelled, dialog.to);
}

// --- on screen -----------------------------------------------------------------------------

Rect TestStore::button_rect(int button, glm::vec2 canvas) const {
    const glm::vec2 centre = canvas * 0.5f;
    // Centres 130 to either side with a width of 220 leave a gap of 40 between the buttons.
    const float x = centre.x + (button == buy_button ? 130.0f : -130.0f);
    return look::centred({x, centre.y + panel_size.y * 0.5f - 70.0f}, dialog_button);
}

void TestStore::draw(std::vector<OverlayShape>& out, glm::vec2 canvas) const {
    if (!m_dialog) return;
    const Product& p = m_catalogue[m_dialog->product];
    const glm::vec2 centre = canvas * 0.5f;
    const float top = centre.y - panel_size.y * 0.5f;
    // Shapes are appended from back to front: backdrop, panel, then texts and buttons.
    look::quad(out, Rect{{0.0f, 0.0f}, canvas}, dialog_backdrop);
    look::quad(out, look::centred(centre, panel_size), look::panel, look::corner);
    look::text(out, look::centred({centre.x, top + 50.0f}, {600.0f, 40.0f}),
               "Test store: no money is charged", 26.0f, look::dim_text);
    look::text(out, look::centred({centre.x, top + 140.0f}, {600.0f, 66.0f}), p.title, 44.0f);
    look::text(out, look::centred({centre.x, top + 220.0f}, {600.0f, 54.0f}), p.price, 36.0f);
    const Rect cancel = button_rect(cancel_button, canvas);
    look::quad(out, cancel, look::quiet_button, look::corner);
    look::text(out, cancel, "Cancel", 34.0f);
    const Rect buy = button_rect(buy_button, canvas);
    look::quad(out, buy, look::button, look::corner);
    look::text(out, buy, "Buy", 34.0f);
}

int TestStore::button_at(glm::vec2 point, glm::vec2 canvas) const {
    if (!m_dialog) return -1;
    for (int b : {buy_button, cancel_button})
        if (button_rect(b, canvas).contains(point)) return b;
    return -1;
}

// Any value but buy_button cancels, including the -1 that button_at() gives for a miss, so misses
// must be filtered out before this call.
void TestStore::click(int button) {
    press(button == buy_button ? Button::buy : Button::cancel);
}

} // namespace tarmac
