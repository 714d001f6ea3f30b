/*
 * Moves a damaged database out of the way and puts a prepared replacement in its place by syncing
 * and renaming. The caller takes a name from unused_name, writes and closes the filling file, then
 * calls mark_complete and swap_in in that order. Progress is recorded only in file names, which
 * finish_interrupted reads back from the folder to rerun swap_in where a crash cut it short.
 */
#include "platform/store/set_aside.hpp"

#include "platform/core/errors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace tarmac::set_aside {

namespace fs = std::filesystem;

namespace {

constexpr const char* companions[] = {"", "-wal", "-shm"};

std::string quoted(const fs::path& path) {
    return '"' + path.string() + '"';
}

fs::path folder_of(const fs::path& file) {
    // A bare name such as "progress.db" has an empty parent, which open() would reject.
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

void rename_or_throw(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        throw StoreError("the damaged progress file cannot be moved: renaming " + quoted(from) +
                         " to " + quoted(to) + " failed: " + ec.message());
    }
}

bool present(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as taking the name.
    return fs::exists(fs::symlink_status(path, ec));
}

void sync_path(const fs::path& path, int flags, const char* what) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw StoreError(std::string("cannot open ") + what + " " + quoted(path) + " to sync it: " +
                         std::error_code(errno, std::generic_category()).message());
    }
    const int rc = ::fsync(fd);
    // Saved at once, because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    if (rc != 0 && !(error == EINVAL && (flags & O_DIRECTORY) != 0)) {
        throw StoreError(std::string("cannot sync ") + what + " " + quoted(path) + ": " +
                         std::error_code(error, std::generic_category()).message());
    }
}

} // namespace

fs::path unused_name(const fs::path& file) {
    const std::string stamp = ".corrupt-" + std::to_string(std::time(nullptr));
    for (int n = 1;; ++n) {
        fs::path aside =
            with_suffix(file, (n == 1 ? stamp : stamp + "-" + std::to_string(n)).c_str());
        // Leftovers of another attempt also block a name, so two attempts never share a filling or
        // fresh file.
        bool taken = present(filling(aside)) || present(fresh(aside));
        for (const char* suffix : companions)
            taken = taken || present(with_suffix(aside, suffix));
        if (!taken) return aside;
    }
}

void mark_complete(const fs::path& aside) {
    // The contents must reach the disk before the rename, or a crash could leave a ".fresh" name
    // on an incomplete file.
    sync_file(filling(aside));
    rename_or_throw(filling(aside), fresh(aside));
    sync_folder(folder_of(aside));
}

void swap_in(const fs::path& file, const fs::path& aside) {
    // The WAL and the shared memory go with the database: a WAL left beside the fresh file
    // would be replayed into it.
    for (const char* suffix : companions) {
        const fs::path from = with_suffix(file, suffix);
        // Skipping absent files makes this repeatable: a rerun passes over what was already moved.
        if (present(from)) rename_or_throw(from, with_suffix(aside, suffix));
    }
    // This comes last because the ".fresh" name is what marks the swap as unfinished.
    rename_or_throw(fresh(aside), file);
    sync_folder(folder_of(file));
}

std::optional<fs::path> finish_interrupted(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::vector<fs::path> complete;
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        if (name.ends_with(".filling")) {
            std::error_code ignored;
            // A failed removal does no harm here, since unused_name avoids that name.
            fs::remove(it->path(), ignored);
        } else if (name.ends_with(".fresh")) {
            complete.push_back(it->path());
        }
    }
    if (complete.empty()) return std::nullopt;
    // Only one set-aside runs at a time (the store holds its lock), so there is one at most.
    std::sort(complete.begin(), complete.end());
    fs::path aside = complete.back();
    // Drops only the last extension: "progress.db.corrupt-1700000000.fresh" becomes
    // "progress.db.corrupt-1700000000".
    aside.replace_extension();
    swap_in(file, aside);
    return aside;
}

void sync_file(const fs::path& path) {
    sync_path(path, O_RDONLY, "the file");
}

void sync_folder(const fs::path& folder) {
    sync_path(folder, O_RDONLY | O_DIRECTORY, "the folder");
}

} // namespace tarmac::set_aside
