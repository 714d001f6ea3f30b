#pragma once

#include "platform/core/errors.hpp"
#include "platform/store/prefs.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace tarmac {

class Log;

// Another game process holds the store file.
class StoreLockedError : public StoreError {
  public:
    using StoreError::StoreError;
};

// The progress store on an SQLite file: one table of key -> integer or text. Every write is
// its own transaction, committed and synced (WAL, synchronous=FULL) before it returns; reads
// come from an in-memory copy that a write updates only once its commit succeeded.
class SqlitePrefs final : public Prefs {
  public:
    static constexpr const char* default_file_name = "progress.db";

    // Opens or creates the store. A file that is not a database, or is corrupt, is renamed
    // aside (with its -wal and -shm files) and replaced by a fresh one holding whatever rows
    // could still be read; one error line says so. Throws StoreLockedError while another
    // process has the file open, StoreError when no store can be opened at all.
    static std::unique_ptr<SqlitePrefs> open(const std::filesystem::path& file, Log& log);
    ~SqlitePrefs() override;

    std::int32_t get_int(std::string_view key) const override;
    void set_int(std::string_view key, std::int32_t value) override;
    const std::string& get_string(std::string_view key) const override;
    void set_string(std::string_view key, std::string_view value) override;

    const std::filesystem::path& file() const { return m_file; }

  private:
    struct Impl;
    struct Value;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    SqlitePrefs(std::filesystem::path file, Log& log);
    // A stored value that the game cannot read as asked: reported once per key.
    void report_bad(const std::string& key, const Value& value, const char* wanted) const;

    std::filesystem::path m_file;
    Log& m_log;
    std::unique_ptr<Impl> m_impl;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> m_values;
};

} // namespace tarmac
