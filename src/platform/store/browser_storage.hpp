#pragma once

#include "platform/store/local_storage_prefs.hpp"

namespace tarmac {

// The page's own window.localStorage, and the page's one-tab lock (web/page.js holds it).
class BrowserStorage final : public WebStorage {
  public:
    std::optional<std::string> get_item(std::string_view key) override;
    void set_item(std::string_view key, std::string_view value) override;
    bool holds_lock() const override;
    double now_ms() const override;
};

} // namespace tarmac
