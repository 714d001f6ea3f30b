#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tarmac::bench {

// A folder of its own for a run's progress file, gone afterwards: the benchmarks and the soak
// never touch a player's.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& prefix,
                        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder in " + base.string());
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // A memory file system where there is one: for figures that the disk's syncs, which vary
    // with whatever else the machine does, would swamp.
    static std::filesystem::path in_memory() {
        return std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path();
    }

  private:
    std::filesystem::path m_path;
};

} // namespace tarmac::bench
