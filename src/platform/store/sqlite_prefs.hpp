#pragma once

#include "platform/core/errors.hpp"
#include "platform/store/prefs.hpp"
#include "platform/store/value_table.hpp"

#include <filesystem>
#include <memory>

namespace tarmac {

class Log;

// The name of the progress file inside the player's data folder (the app joins it with
// SDL's pref path).
inline constexpr std::string_view progress_file_name = "progress.db";

// Another running copy of the game holds the progress file. Two games on one file would each
// keep a stale copy in memory and overwrite the other's coins, so the second one stops.
class StoreLockedError : public StoreError {
  public:
    using StoreError::StoreError;
};

// The progress store on disk: an SQLite file, one committed and synced transaction per write,
// or per PrefsTransaction.
class SqlitePrefs final : public Prefs {
  public:
    // Opens or creates the progress file and loads it into memory. A damaged file is set
    // aside beside it (its readable entries carried over into a fresh one) and reported on
    // log. A file in a read-only folder opens for reading: its writes throw.
    // Throws StoreLockedError when another process holds the file, StoreError when it
    // cannot be opened at all. log must outlive the store.
    static std::unique_ptr<SqlitePrefs> open(const std::filesystem::path& file, Log& log);

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    std::int32_t get_int(std::string_view key) const override { return m_values.get_int(key); }
    void set_int(std::string_view key, std::int32_t value) override;
    const std::string& get_string(std::string_view key) const override {
        return m_values.get_string(key);
    }
    void set_string(std::string_view key, std::string_view value) override;

  protected:
    void begin_transaction() override;
    void commit_transaction() override;
    void rollback_transaction() noexcept override;

  private:
    struct Disk; // the SQLite connection, its statement and the lock
    SqlitePrefs(std::unique_ptr<Disk> disk, Log& log);

    std::unique_ptr<Disk> m_disk;
    ValueTable m_values;
};

} // namespace tarmac
