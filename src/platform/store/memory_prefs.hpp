#pragma once

#include "platform/store/prefs.hpp"
#include "platform/store/value_table.hpp"

namespace tarmac {

class Log;

// A progress store that lives only in memory: for tests of the game's components and for
// benchmarks that must not touch the disk.
class MemoryPrefs final : public Prefs {
  public:
    // log may be null; with one, wrong-type reads report their error line there.
    explicit MemoryPrefs(Log* log = nullptr) : m_values(log) {}

    std::int32_t get_int(std::string_view key) const override { return m_values.get_int(key); }
    void set_int(std::string_view key, std::int32_t value) override;
    const std::string& get_string(std::string_view key) const override {
        return m_values.get_string(key);
    }
    void set_string(std::string_view key, std::string_view value) override;

    // While on, every write throws StoreError and changes nothing, as with a full disk.
    void set_fail_writes(bool fail) { m_fail_writes = fail; }
    // The n-th write from now (1: the next one) throws StoreError and changes nothing; the
    // others go through. 0 cancels it.
    void fail_write(int n) { m_writes_to_failure = n; }
    // While on, a transaction's commit fails: its writes are undone and StoreError is thrown.
    void set_fail_commits(bool fail) { m_fail_commits = fail; }

    // The writes that went through since the store was made or cleared: a test of "writes
    // nothing" counts them, since writing the value already held changes no entry.
    int writes() const { return m_writes; }
    // Forgets every entry and the count of writes, as on a fresh install.
    void clear() {
        m_values.clear();
        m_writes = 0;
    }

  protected:
    void begin_transaction() override;
    void commit_transaction() override;
    void rollback_transaction() noexcept override;

  private:
    void check_writable(std::string_view key);

    ValueTable m_values;
    int m_writes = 0;
    bool m_fail_writes = false;
    int m_writes_to_failure = 0;
    bool m_fail_commits = false;
    bool m_write_refused = false; // in the open transaction
};

} // namespace tarmac
