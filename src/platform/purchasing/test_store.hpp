#pragma once

#include "platform/core/data_file.hpp"
#include "platform/core/ref.hpp"
#include "platform/purchasing/purchase_service.hpp"
#include "platform/ui/overlay.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tarmac {

// data/store_test_catalogue.json, read strictly; DataFileError names what is wrong.
std::vector<Product> read_test_catalogue(const DataReader& reader);

// The store of development builds and tests: no money, no network. A purchase opens its
// modal dialog ("Test store: no money is charged", the product's title and price, Buy and
// Cancel) above every scene.
//
// A completed purchase is consumed only once its requester handled it without error (the
// wallet write worked). Otherwise it stays pending: the store refuses new purchases of that
// product and delivers it again to the next requester of that product that starts.
class TestStore final : public PurchaseService,
                        public PurchaseServiceControls,
                        public ScreenOverlay {
  public:
    enum ButtonId { buy_button = 0, cancel_button = 1 };

    // Without a catalogue (its file could not be read) the store did not start.
    TestStore(std::optional<std::vector<Product>> catalogue, ServiceQueue& queue);
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    // PurchaseService
    bool available() const override { return m_on; }
    const std::vector<Product>& catalogue() const override { return m_catalogue; }
    void purchase(std::string_view product, Component& owner, PurchaseListener& to) override;
    void resume_pending(std::string_view product, Component& owner, PurchaseListener& to) override;
    PurchaseServiceControls* controls() override { return this; }

    // PurchaseServiceControls
    void complete(std::string_view product, Component& owner, PurchaseListener& to) override;
    void fail(std::string_view product, PurchaseFailureReason reason, Component& owner,
              PurchaseListener& to) override;
    void press(Button button) override;

    // ScreenOverlay: the dialog.
    void draw(std::vector<OverlayShape>& out, glm::vec2 canvas) const override;
    bool modal() const override { return m_dialog.has_value(); }
    int button_at(glm::vec2 point, glm::vec2 canvas) const override;
    void click(int button) override;

    // The product of the open dialog, or nullptr.
    const Product* dialog_product() const;
    // Completed purchases waiting to be handled, of one product.
    int pending(std::string_view product) const;

  private:
    struct Requester {
        Ref<Component> owner;
        PurchaseListener* listener;
    };
    struct Dialog {
        std::size_t product;
        Requester to;
    };

    void deliver(const std::string& product, Requester to);
    void refuse(const std::string& product, PurchaseFailureReason reason, Requester to);
    Rect button_rect(int button, glm::vec2 canvas) const;

    bool m_on;
    std::vector<Product> m_catalogue;
    ServiceQueue& m_queue;
    std::optional<Dialog> m_dialog;
    std::vector<std::string> m_pending;    // completed, not yet handled
    std::vector<std::string> m_delivering; // completed, waiting in the queue
};

} // namespace tarmac
