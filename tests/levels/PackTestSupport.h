#pragma once
// Helpers for the level pack tests: zip archives built in memory, byte patches
// that make them lie, and a listing of a folder tree for before/after checks.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace packtest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline fs::path makeTempDir(const std::string& tag) {
    std::string templ = (fs::temp_directory_path() / ("mirevale-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

inline void writeFile(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every path under `dir` (relative, '/'-separated): files with their content,
// folders as "<dir>", links as "<link>", anything else as "<special>".
inline std::map<std::string, std::string> listTree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(dir).generic_string();
        const auto st = it->symlink_status();
        if (fs::is_symlink(st))
            out[rel] = "<link>";
        else if (fs::is_directory(st))
            out[rel] = "<dir>";
        else if (fs::is_regular_file(st))
            out[rel] = readFile(it->path());
        else
            out[rel] = "<special>";
    }
    return out;
}

// Puts `dir` back to a listing taken by listTree (files and folders only).
inline void restoreTree(const fs::path& dir, const std::map<std::string, std::string>& tree) {
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    for (const auto& [rel, content] : tree) {
        if (content == "<dir>")
            fs::create_directories(dir / rel);
        else
            writeFile(dir / rel, content);
    }
}

// Builds a zip archive in memory with libzip.
class ZipBuilder {
public:
    ZipBuilder() {
        zip_error_t err;
        zip_error_init(&err);
        src_ = zip_source_buffer_create(nullptr, 0, 0, &err);
        zip_source_keep(src_);
        za_ = zip_open_from_source(src_, ZIP_TRUNCATE, &err);
        zip_error_fini(&err);
        if (!za_) throw std::runtime_error("cannot start an archive");
    }
    ~ZipBuilder() {
        if (za_) zip_discard(za_);
        zip_source_free(src_);
    }
    ZipBuilder(const ZipBuilder&) = delete;
    ZipBuilder& operator=(const ZipBuilder&) = delete;

    // `mode` is the unix mode stored in the entry (type and permissions).
    void add(const std::string& name, const std::string& data, int method = ZIP_CM_STORE,
             unsigned mode = S_IFREG | 0644) {
        if (!name.empty() && name.back() == '/' && data.empty() && mode == (S_IFREG | 0644)) {
            const zip_int64_t i = zip_dir_add(za_, name.c_str(), ZIP_FL_ENC_RAW);
            if (i < 0) throw std::runtime_error("cannot add folder " + name);
            zip_file_set_external_attributes(za_, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (S_IFDIR | 0755u) << 16);
            return;
        }
        keep_.push_back(std::make_unique<std::string>(data));
        zip_source_t* s = zip_source_buffer(za_, keep_.back()->data(), keep_.back()->size(), 0);
        const zip_int64_t i = zip_file_add(za_, name.c_str(), s, ZIP_FL_ENC_RAW);
        if (i < 0) {
            zip_source_free(s);
            throw std::runtime_error("cannot add " + name + ": " + zip_strerror(za_));
        }
        zip_set_file_compression(za_, static_cast<zip_uint64_t>(i), method, 0);
        zip_file_set_external_attributes(za_, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(mode) << 16);
    }
    void addLink(const std::string& name, const std::string& target) { add(name, target, ZIP_CM_STORE, S_IFLNK | 0777); }

    // Finishes the archive; the builder cannot be used afterwards.
    Bytes bytes() {
        if (zip_close(za_) != 0) throw std::runtime_error(std::string("cannot finish the archive: ") + zip_strerror(za_));
        za_ = nullptr;
        Bytes out;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(src_, &st) != 0 || zip_source_open(src_) != 0) return out;
        out.resize(st.size);
        const zip_int64_t n = st.size ? zip_source_read(src_, out.data(), st.size) : 0;
        zip_source_close(src_);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }

private:
    zip_source_t* src_ = nullptr;
    zip_t* za_ = nullptr;
    std::vector<std::unique_ptr<std::string>> keep_;
};

inline std::uint32_t rd32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint16_t rd16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
inline void wr32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offset of the central directory record of entry `index`.
inline std::size_t centralRecord(const Bytes& b, int index) {
    int seen = 0;
    for (std::size_t i = 0; i + 46 <= b.size(); ++i)
        if (rd32(b, i) == 0x02014b50u && seen++ == index) return i;
    throw std::runtime_error("no such central record");
}

// Makes entry `index` claim `size` unpacked bytes, in both of its headers.
inline void patchUncompressedSize(Bytes& b, int index, std::uint32_t size) {
    const std::size_t cd = centralRecord(b, index);
    wr32(b, cd + 24, size);
    const std::size_t local = rd32(b, cd + 42);
    wr32(b, local + 22, size);
}

// Flips bytes in the middle of the first entry's packed data.
inline void corruptFirstEntryData(Bytes& b) {
    const std::size_t start = 30 + rd16(b, 26) + rd16(b, 28);
    const std::size_t len = rd32(b, 18);
    for (std::size_t i = start + len / 3; i < start + len / 3 + 16 && i < b.size(); ++i) b[i] ^= 0x5a;
}

// Replaces every occurrence of `from` by `to` (same length).
inline void replaceAll(Bytes& b, const std::string& from, const std::string& to) {
    for (std::size_t i = 0; i + from.size() <= b.size(); ++i)
        if (std::memcmp(&b[i], from.data(), from.size()) == 0) std::memcpy(&b[i], to.data(), to.size());
}

}  // namespace packtest
