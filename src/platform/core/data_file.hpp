#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarmac {

// A data file of a platform service that cannot be used: "FILE: /json/path: what is wrong".
class DataFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a service's JSON data file strictly, as the scene loader reads scenes: every key must
// be known and every value of its kind, or the whole file is refused with the place named.
class DataReader {
  public:
    static constexpr double max_seconds = 3600.0; // no time in a service file is longer

    // Reads and parses the file; DataFileError when it cannot.
    explicit DataReader(const std::filesystem::path& file);
    // For text already in memory (tests, fuzzing).
    DataReader(const std::string& text, std::string file_name);

    const nlohmann::json& root() const { return m_root; }
    const std::string& file() const { return m_file; }

    [[noreturn]] void fail(const std::string& path, const std::string& what) const;
    // `j` is an object holding only these keys.
    void object(const nlohmann::json& j, const std::string& path,
                std::initializer_list<std::string_view> keys) const;
    const nlohmann::json& list(const nlohmann::json& object, const char* key,
                               const std::string& path) const;
    std::string text(const nlohmann::json& object, const char* key, const std::string& path) const;
    // A name of letters, digits, '.' and '_' (placement and product identifiers).
    std::string word(const nlohmann::json& object, const char* key, const std::string& path) const;
    // Seconds from 0 to max_seconds; nullopt when the key is absent and `required` is false.
    std::optional<double> seconds(const nlohmann::json& object, const char* key,
                                  const std::string& path, bool required = true) const;
    bool flag(const nlohmann::json& object, const char* key, const std::string& path,
              bool fallback) const;

  private:
    std::string m_file;
    nlohmann::json m_root;
};

// Whether `s` is one word of letters, digits, '.' and '_'.
bool is_word(std::string_view s);

} // namespace tarmac
