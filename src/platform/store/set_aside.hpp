#pragma once

#include <filesystem>
#include <optional>

namespace tarmac::set_aside {

// How a damaged progress file gives way to a fresh one without a moment at which a crash
// could lose the entries that could still be read from it:
//
//   1. the fresh file is written as "<aside>.filling" and synced;
//   2. it is renamed "<aside>.fresh" (the folder synced): from here on it is complete;
//   3. the damaged file, its -wal and its -shm are renamed to <aside>, <aside>-wal and
//      <aside>-shm;
//   4. "<aside>.fresh" is renamed to the progress file, and the folder synced.
//
// A start that finds a ".filling" removes it (the damaged file is still in place, so the
// set-aside starts over); one that finds a ".fresh" finishes steps 3 and 4. <aside> is
// "<file>.corrupt-<unix time>", with "-2", "-3", ... when that name is taken.

// A name for the damaged file that nothing beside it uses yet.
std::filesystem::path unused_name(const std::filesystem::path& file);

inline std::filesystem::path with_suffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}
inline std::filesystem::path filling(const std::filesystem::path& aside) {
    return with_suffix(aside, ".filling");
}
inline std::filesystem::path fresh(const std::filesystem::path& aside) {
    return with_suffix(aside, ".fresh");
}

// Step 2, once the ".filling" file is closed. Throws StoreError.
void mark_complete(const std::filesystem::path& aside);
// Steps 3 and 4. Throws StoreError.
void swap_in(const std::filesystem::path& file, const std::filesystem::path& aside);

// What a crash left of a set-aside: removes unfinished fresh files and finishes a swap whose
// fresh file was complete. Returns the name the damaged file got in that case.
std::optional<std::filesystem::path> finish_interrupted(const std::filesystem::path& file);

// fsync of a closed file, and of a folder so that renames in it last. Throw StoreError.
void sync_file(const std::filesystem::path& path);
void sync_folder(const std::filesystem::path& folder);

} // namespace tarmac::set_aside
