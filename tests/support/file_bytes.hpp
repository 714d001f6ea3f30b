#pragma once

// Whole files as bytes, for tests and fuzz targets that copy, spoil or compare data files.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarmac::testing {

// The file's bytes; "" when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file with exactly these bytes.
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace tarmac::testing
