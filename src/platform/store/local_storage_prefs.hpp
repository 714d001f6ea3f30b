#pragma once

#include "platform/store/prefs.hpp"
#include "platform/store/value_table.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarmac {

class Log;

// The browser's Web Storage (window.localStorage) as the store needs it: synchronous items
// that persist when a call returns. The browser build gives the page's own storage; tests
// give one in memory.
class WebStorage {
  public:
    // What the browser refused, with its own words: storage full (QuotaExceededError), or
    // storage not allowed at all (SecurityError, as in some private windows).
    class Error : public std::runtime_error {
      public:
        Error(bool full, const std::string& what) : std::runtime_error(what), m_full(full) {}
        bool full() const { return m_full; }

      private:
        bool m_full;
    };

    virtual ~WebStorage() = default;
    // The item under key, or nothing when absent; throws Error when storage is blocked.
    virtual std::optional<std::string> get_item(std::string_view key) = 0;
    // Throws Error when the browser refuses; the item is then unchanged.
    virtual void set_item(std::string_view key, std::string_view value) = 0;
    // Whether this page still holds the one-tab lock (the page takes it before the game starts).
    virtual bool holds_lock() const { return true; }
    // Milliseconds since the epoch, for naming a damaged copy that is set aside.
    virtual double now_ms() const = 0;
};

// The progress store in the browser: every entry in one JSON object under one
// localStorage item, rewritten whole by each write. setItem is synchronous, so a write has
// persisted when it returns; the copy in memory changes only after the browser took it, so a
// refused write (storage full or blocked, or the game open in another tab) throws StoreError
// and the game goes on reading what storage holds. A transaction is saved in one write.
class LocalStoragePrefs final : public Prefs {
  public:
    static constexpr std::string_view item_key = "tarmac-sprint/progress";

    // Loads the stored entries. Damaged progress is set aside under
    // "tarmac-sprint/progress.damaged-<ms>" and the game starts from defaults; blocked
    // storage opens empty. Both are reported on log, which must outlive the store.
    LocalStoragePrefs(std::unique_ptr<WebStorage> storage, Log& log);

    std::int32_t get_int(std::string_view key) const override { return m_values.get_int(key); }
    void set_int(std::string_view key, std::int32_t value) override;
    const std::string& get_string(std::string_view key) const override {
        return m_values.get_string(key);
    }
    void set_string(std::string_view key, std::string_view value) override;

  protected:
    // A transaction's writes change the copy in memory; its commit writes the item once, so
    // the browser keeps all of them or none.
    void begin_transaction() override;
    void commit_transaction() override;
    void rollback_transaction() noexcept override;

  private:
    void write(std::string_view key, nlohmann::json value);
    void save(const std::string& what); // the document to storage; StoreError when refused

    std::unique_ptr<WebStorage> m_storage;
    Log& m_log;
    nlohmann::json m_doc = nlohmann::json::object(); // what the item holds
    ValueTable m_values;
    std::string m_text; // the serialised document, kept for its capacity
    nlohmann::json m_doc_before; // the document when the open transaction began
    bool m_write_refused = false; // in the open transaction
};

} // namespace tarmac
