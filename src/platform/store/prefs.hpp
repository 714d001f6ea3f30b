#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarmac {

// The progress store as the game sees it: four operations on a map from string keys to
// 32-bit integers or strings. Reads never fail, never allocate and never touch the disk,
// because several read-outs call them on every frame. Writes are committed and synced
// before they return, and throw StoreError when the store cannot perform them; inside a
// PrefsTransaction they are committed together when it commits.
class Prefs {
  public:
    virtual ~Prefs() = default;

    // The integer under key; 0 when absent or when the stored value is not a 32-bit integer.
    virtual std::int32_t get_int(std::string_view key) const = 0;
    virtual void set_int(std::string_view key, std::int32_t value) = 0;
    // The string under key; "" when absent or when the stored value is not a string.
    // The reference stays valid until that key is written again.
    virtual const std::string& get_string(std::string_view key) const = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;

    bool in_transaction() const { return m_in_transaction; }

  protected:
    // What a PrefsTransaction asks of a store. Between begin and commit, writes are seen by
    // reads at once but reach the disk only with the commit.
    virtual void begin_transaction() = 0;
    // Keeps every write since begin_transaction. When that cannot be done, every one of them
    // is undone, on disk and in memory, and StoreError is thrown. A write refused since
    // begin_transaction makes the commit fail the same way.
    virtual void commit_transaction() = 0;
    // Undoes every write since begin_transaction, on disk and in memory.
    virtual void rollback_transaction() noexcept = 0;

  private:
    friend class PrefsTransaction;
    bool m_in_transaction = false;
};

// A payment that writes twice (the coins, then what they bought) keeps both writes or
// neither: open one of these, write, commit. Leaving the scope without a commit, by a
// refused write or any other exception, undoes its writes. A failed commit undoes them and
// throws StoreError, which the dispatcher reports; the rest of the action is skipped.
// Transactions do not nest: opening a second one on the same store is a programming error.
class PrefsTransaction {
  public:
    explicit PrefsTransaction(Prefs& prefs);
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    void commit();

  private:
    Prefs& m_prefs;
    bool m_open = false;
};

} // namespace tarmac
