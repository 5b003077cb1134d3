/*
 * Unpacks a zip archive held in memory into a root folder. ExtractFromMemory first checks each
 * entry's name, type and size, then writes the files into a hidden work folder beside the root,
 * and only after that renames them into place through checkMovable and moveInto. An archive that
 * proves bad while being checked or read therefore never has its files placed under the root.
 * Guards release the archive, the open files and the work folder on every return. Results tell a
 * bad pack (fail) from a folder that would not take it (failStorage).
 */
#include "game/levels/PackExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <map>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Discarding fits a read-only archive: nothing is written back, and the source it owns is freed
// with it.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
// Drops the close result, so this serves only the early returns; the normal path releases the
// handle and checks zip_fclose itself.
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Owns one descriptor; copying is disabled because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool close() {
        if (fd_ < 0) return true;
        int rc = ::close(fd_);
        // Forgotten even if the close failed, so the destructor cannot close a number that may
        // already belong to another file.
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

// "/a/b/" and "/a/b" name the same folder; the work folder is named after the last part.
fs::path withoutTrailingSeparator(const fs::path& p) {
    fs::path n = p.lexically_normal();
    // A trailing separator leaves an empty last part, so "/a/b/" becomes "/a/b"; the file system
    // root itself is left alone.
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

// "/data/levels" gives ".levels.unpack-". RemoveStaleWorkFolders finds old folders by this same
// prefix, so both must build it here.
std::string workPrefix(const fs::path& root) {
    std::string prefix(".");
    prefix.append(root.filename().string());
    prefix.append(".unpack-");
    return prefix;
}

// One write may accept fewer bytes than asked, so the loop advances by what was taken; an
// interrupted call is simply repeated.
bool writeAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string zipErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // Copied into a string before the error object is finished, since the text may belong to it.
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

std::string archiveErrorText(zip_t* za) {
    const char* s = zip_strerror(za);
    return s ? s : "unknown error";
}

struct Entry {
    zip_uint64_t index;
    std::string name;  // without the trailing '/' of a folder
    bool folder;
    zip_uint64_t size;
};

// Renames what is in the way to the first free name + ".moved-aside",
// ".moved-aside-2", ...; it is kept, never deleted.
bool moveAside(const fs::path& p, std::vector<std::string>& moved, std::string& error) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path aside = p.string() + (n == 1 ? ".moved-aside" : ".moved-aside-" + std::to_string(n));
        // symlink_status looks at the link itself, so a dangling link also counts as a taken name.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(p.c_str(), aside.c_str()) != 0) {
            error = "cannot move " + p.string() + " out of the way: " + std::strerror(errno);
            return false;
        }
        moved.push_back(p.string() + " -> " + aside.string());
        return true;
    }
}

// Checks that every path under `work` can be moved to the same place under
// `root`: nothing there yet, or a folder where a folder goes, or a file where
// a file goes. Links already under the root are never followed. With
// `moved`, what clashes is moved aside instead of refusing the pack.
bool checkMovable(const fs::path& work, const fs::path& root, std::string& error,
                  std::vector<std::string>* moved) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(work, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The path below the work folder is carried over: "a/b.png" in the work folder is compared
        // with "a/b.png" under the root.
        const fs::path rel = it->path().lexically_relative(work);
        const fs::path target = root / rel;
        const fs::file_status st = fs::symlink_status(target, ec);
        if (ec) {
            if (ec == std::errc::no_such_file_or_directory) {
                // A missing target is the normal case. The error must be cleared because the loop
                // condition tests the same `ec` and would end the walk early.
                ec.clear();
                // Nothing can clash below a folder that the root lacks, so its children are
                // skipped.
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            error = "cannot inspect " + target.string() + ": " + ec.message();
            return false;
        }
        if (!fs::exists(st)) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        const bool srcDir = it->is_directory();
        // The status is that of the link itself, so a link to a folder clashes with a folder
        // entry, and a link to a file clashes with a file entry.
        if (srcDir ? !fs::is_directory(st) : !fs::is_regular_file(st)) {
            if (!moved) {
                error = "entry " + rel.generic_string() + " clashes with what is already at " + target.string();
                return false;
            }
            if (!moveAside(target, *moved, error)) return false;
            if (srcDir) it.disable_recursion_pending();  // the folder now moves in whole
        }
    }
    if (ec) {
        error = "cannot list the work folder: " + ec.message();
        return false;
    }
    return true;
}

// Moves the content of `src` into `dst`: a folder that `dst` lacks moves whole
// (one rename, so a level folder appears complete or not at all), a folder that
// exists is merged, a file replaces the old one in one rename.
bool moveInto(const fs::path& src, const fs::path& dst, std::string& error) {
    // Expects checkMovable to have passed, so that an existing target is of the matching kind.
    // Folders that were merged stay behind empty in `src`, and the work folder's guard removes
    // them.
    std::error_code ec;
    for (auto it = fs::directory_iterator(src, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path target = dst / it->path().filename();
        const bool srcDir = it->is_directory();
        const bool exists = fs::exists(fs::symlink_status(target));
        // An existing folder cannot be replaced by a rename once it has content, so its children
        // are moved one by one instead.
        if (srcDir && exists) {
            if (!moveInto(it->path(), target, error)) return false;
            continue;
        }
        if (::rename(it->path().c_str(), target.c_str()) != 0) {
            error = "cannot move " + it->path().string() + " to " + target.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    if (ec) {
        error = "cannot list " + src.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Together with the process id this makes work folder names unique, for example
// ".levels.unpack-4321-0" and then ".levels.unpack-4321-1".
std::atomic<unsigned> workCounter{0};

// For faults of the archive itself; storageFault is not set, which is how a caller tells it from
// failStorage.
PackResult fail(std::string why) {
    PackResult r;
    r.error = std::move(why);
    return r;
}

// The pack was sound; the folder it goes to would not take it.
PackResult failStorage(const std::vector<std::string>& moved, std::string why) {
    PackResult r;
    r.error = std::move(why);
    r.storageFault = true;
    r.movedAside = moved;
    return r;
}

}  // namespace

// Accepts only relative names with plain parts: "a/b.png" and "a/b/" pass, while "/a", "a/../b",
// "a//b" and "C:x" are refused. The rule is the same on every platform, so backslashes are refused
// even where they are legal in names.
bool PackExtractor::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.size() > 1024) return false;
    if (name.front() == '/') return false;
    if (name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    std::string_view rest(name);
    // Only one slash is dropped, so "a//" still leaves an empty last part and is refused below.
    if (rest.back() == '/') rest.remove_suffix(1);  // a folder entry
    if (rest.empty()) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = rest.find('/', start);
        std::string_view part = rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Clears what a run that was cut off before its guard could act left beside the root. It matches
// any process id, so two extractions into the same root must not overlap.
void PackExtractor::RemoveStaleWorkFolders(const fs::path& rootIn) {
    const fs::path root = withoutTrailingSeparator(rootIn);
    const fs::path parent = root.parent_path();
    const std::string prefix = workPrefix(root);
    std::error_code ec;
    // Collected first, so that the folder is not changed while it is being listed.
    std::vector<fs::path> stale;
    for (auto it = fs::directory_iterator(parent, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.rfind(prefix, 0) == 0) stale.push_back(it->path());
    }
    for (const auto& p : stale) fs::remove_all(p, ec);
}

PackResult PackExtractor::ExtractFromMemory(const void* data, std::size_t size, const fs::path& rootIn,
                                            const std::string& archiveName, const PackLimits& limits,
                                            const fs::path& clearBelow) {
    try {
        const std::string label = "pack " + archiveName + ": ";
        if (data == nullptr || size == 0) return fail(label + "no bytes received");

        zip_error_t zerr;
        zip_error_init(&zerr);
        // The 0 tells libzip not to free the buffer; the caller's bytes must stay valid until the
        // archive is closed at the end of this call.
        zip_source_t* src = zip_source_buffer_create(data, size, 0, &zerr);
        if (!src) {
            std::string why = zip_error_strerror(&zerr);
            zip_error_fini(&zerr);
            return fail(label + why);
        }
        // ZIP_CHECKCONS asks for extra consistency checks on the archive's structure and refuses
        // it if they fail.
        zip_t* raw = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
        if (!raw) {
            std::string why = zip_error_strerror(&zerr);
            zip_error_fini(&zerr);
            // The archive takes over the source only when opening succeeds; after a failure it
            // must be freed here.
            zip_source_free(src);
            return fail(label + "not a readable zip archive (" + why + ")");
        }
        zip_error_fini(&zerr);
        std::unique_ptr<zip_t, ZipCloser> za(raw);

        const zip_int64_t count = zip_get_num_entries(za.get(), 0);
        if (count <= 0) return fail(label + "the archive holds no entries");
        if (static_cast<zip_uint64_t>(count) > limits.maxEntries)
            return fail(label + "too many entries (" + std::to_string(count) + ")");

        // Check every entry before writing anything.
        std::vector<Entry> entries;
        entries.reserve(static_cast<std::size_t>(count));
        std::map<std::string, bool> names;  // name -> is a folder
        zip_uint64_t total = 0;
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(za.get(), i, 0, &st) != 0) return fail(label + archiveErrorText(za.get()));
            // The name is used only if libzip marks it valid; otherwise it is empty and the next
            // check refuses it.
            const std::string name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
            if (!IsSafeEntryName(name)) return fail(label + "unsafe entry name \"" + name + "\"");
            if (!(st.valid & ZIP_STAT_SIZE)) return fail(label + "entry \"" + name + "\" has no size");
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
                return fail(label + "entry \"" + name + "\" is encrypted");
            const bool folder = name.back() == '/';

            zip_uint8_t opsys = 0;
            zip_uint32_t attr = 0;
            if (zip_file_get_external_attributes(za.get(), i, 0, &opsys, &attr) != 0)
                return fail(label + archiveErrorText(za.get()));
            if (opsys == ZIP_OPSYS_UNIX) {
                // Unix archivers keep the file mode in the upper 16 bits. An attribute of
                // 0xA1FF0000 gives type 0xA000, a symbolic link, and is refused; type 0 means none
                // was recorded and is accepted.
                const unsigned type = (attr >> 16) & S_IFMT;
                const bool plain = type == 0 || (folder ? type == S_IFDIR : type == S_IFREG);
                if (!plain) return fail(label + "entry \"" + name + "\" is a link or special file");
            }
            if (folder && st.size != 0) return fail(label + "folder entry \"" + name + "\" holds data");
            // These are the sizes the archive claims; the read loop further down holds the real
            // data to them.
            if (st.size > limits.maxEntrySize)
                return fail(label + "entry \"" + name + "\" is too large (" + std::to_string(st.size) + " bytes)");
            total += st.size;
            // Tested after each addition, so the sum passes the limit by no more than one entry
            // before the pack is refused.
            if (total > limits.maxTotalSize) return fail(label + "the unpacked pack is too large");

            // Without the slash, a file "a" and a folder "a/" share one key and are caught as
            // duplicates.
            std::string key = folder ? name.substr(0, name.size() - 1) : name;
            if (!names.emplace(key, folder).second) return fail(label + "duplicate entry \"" + key + "\"");
            entries.push_back(Entry{i, std::move(key), folder, st.size});
        }
        // A file cannot also be the folder of another entry.
        for (const auto& e : entries) {
            // Tries each parent of a name: "a/b/c" looks up "a" and "a/b". This needs the complete
            // map, because a file may be listed after the entries below it. A parent without its
            // own entry is fine.
            for (std::size_t slash = e.name.find('/'); slash != std::string::npos; slash = e.name.find('/', slash + 1)) {
                auto it = names.find(e.name.substr(0, slash));
                if (it != names.end() && !it->second)
                    return fail(label + "entry \"" + e.name + "\" lies under the file \"" + it->first + "\"");
            }
        }

        std::error_code ec;
        const fs::path root = withoutTrailingSeparator(rootIn);
        std::vector<std::string> moved;
        if (!clearBelow.empty()) {
            // A file (or a link) where a folder of the root's path should be is
            // moved aside, from the top down, below `clearBelow` only.
            const fs::path base = withoutTrailingSeparator(clearBelow);
            const fs::path rel = root.lexically_relative(base);
            // The root must lie below the base; a relative path that starts with ".." would lead
            // the loop outside it.
            if (rel.empty() || *rel.begin() == "..") return failStorage(moved, label + root.string() + " is not below " + base.string());
            fs::path at = base;
            for (const auto& part : rel) {
                at /= part;
                const fs::file_status st = fs::symlink_status(at, ec);
                // Missing parts are created later and real folders stay. A link to a folder is not
                // a folder under symlink_status, so it is moved aside.
                if (ec || !fs::exists(st) || fs::is_directory(st)) continue;
                std::string why;
                if (!moveAside(at, moved, why)) return failStorage(moved, label + why);
            }
        }
        fs::create_directories(root, ec);
        if (ec) return failStorage(moved, label + "cannot create " + root.string() + ": " + ec.message());
        // create_directories accepts a link to a folder, so the root is examined again without
        // following links.
        if (!fs::is_directory(fs::symlink_status(root)))
            return failStorage(moved, label + root.string() + " is not a plain folder");
        RemoveStaleWorkFolders(root);

        // Sharing the root's parent lets the finished files be moved by rename instead of being
        // copied.
        const fs::path work = root.parent_path() / (workPrefix(root) + std::to_string(::getpid()) + "-" +
                                                    std::to_string(workCounter.fetch_add(1)));
        // mkdir fails on an existing name, so the work folder is certain to be new and empty.
        if (::mkdir(work.c_str(), 0755) != 0)
            return failStorage(moved, label + "cannot create the work folder " + work.string() + ": " + std::strerror(errno));
        // Set up right after the folder exists, so every later return or exception removes it,
        // success included.
        struct WorkGuard {
            fs::path p;
            ~WorkGuard() {
                std::error_code e;
                fs::remove_all(p, e);
            }
        } guard{work};

        std::vector<char> buffer(256 * 1024);
        std::size_t files = 0;
        for (const auto& e : entries) {
            const fs::path out = work / e.name;
            if (e.folder) {
                fs::create_directories(out, ec);
                if (ec) return failStorage(moved, label + "cannot create folder \"" + e.name + "\": " + ec.message());
                continue;
            }
            if (out.has_parent_path()) {
                // An archive need not list its folders, so a file's parents are created on demand.
                fs::create_directories(out.parent_path(), ec);
                if (ec) return failStorage(moved, label + "cannot create folder for \"" + e.name + "\": " + ec.message());
            }
            std::unique_ptr<zip_file_t, ZipFileCloser> zf(zip_fopen_index(za.get(), e.index, 0));
            if (!zf) return fail(label + "cannot read \"" + e.name + "\": " + archiveErrorText(za.get()));
            // O_EXCL refuses a name that already exists, for example when two entries differ only
            // in case on a file system that ignores case.
            Fd fd(::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (fd.get() < 0) return failStorage(moved, label + "cannot write \"" + e.name + "\": " + std::strerror(errno));
            // An entry claiming 10 bytes is asked for 11. An honest one yields 10, is then asked
            // for 1 more and returns 0, which ends the loop; an eleventh byte makes `got` exceed
            // the claim.
            zip_uint64_t got = 0;
            while (true) {
                // Ask for one byte more than the entry claims so that a lying size shows.
                const zip_uint64_t want = std::min<zip_uint64_t>(buffer.size(), e.size - std::min(got, e.size) + 1);
                const zip_int64_t n = zip_fread(zf.get(), buffer.data(), want);
                if (n < 0) {
                    return fail(label + "entry \"" + e.name + "\" is damaged: " +
                                (zip_file_strerror(zf.get()) ? zip_file_strerror(zf.get()) : "read error"));
                }
                if (n == 0) break;
                got += static_cast<zip_uint64_t>(n);
                if (got > e.size) return fail(label + "entry \"" + e.name + "\" is longer than it claims");
                if (!writeAll(fd.get(), buffer.data(), static_cast<std::size_t>(n)))
                    return failStorage(moved, label + "cannot write \"" + e.name + "\": " + std::strerror(errno));
            }
            if (got != e.size) return fail(label + "entry \"" + e.name + "\" is shorter than it claims");
            // Released first so that the guard does not close it a second time; an error reported
            // only at closing still counts as damage.
            const int closeErr = zip_fclose(zf.release());
            if (closeErr != 0) return fail(label + "entry \"" + e.name + "\" is damaged: " + zipErrorText(closeErr));
            // A write error may surface only on close, so the file is closed explicitly and not
            // left to the destructor.
            if (!fd.close()) return failStorage(moved, label + "cannot write \"" + e.name + "\": " + std::strerror(errno));
            ++files;
        }

        std::string why;
        // Runs over the whole tree before the first move, so a clash is found while the root's
        // files are still untouched. Only a given `clearBelow` allows clashes to be moved aside.
        if (!checkMovable(work, root, why, clearBelow.empty() ? nullptr : &moved)) return failStorage(moved, label + why);
        if (!moveInto(work, root, why)) return failStorage(moved, label + why);

        PackResult r;
        r.ok = true;
        r.filesWritten = files;
        r.movedAside = std::move(moved);
        return r;
    } catch (const std::exception& ex) {
        // Some file system calls above use the throwing forms, and memory can run out; both end
        // here as a storage fault, not as a bad pack.
        return failStorage({}, "pack " + archiveName + ": " + ex.what());
    }
}
