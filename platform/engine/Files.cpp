/*
 * Wraps disk access so that failures come back as false, nullopt or a short list: the filesystem
 * calls take an error_code instead of throwing. A name that comes from data should go through
 * safeJoin, which checks the text first and then the normalised path. The other functions take a
 * path as it stands and do not check where it points. No state is kept here.
 */
#include "platform/engine/Files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Engine.h"

namespace engine {
namespace fs = std::filesystem;

namespace Files {

std::string persistentDataPath() { return Engine::current().dataPath(); }

bool isSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    bool any = false;
    std::size_t start = 0;
    // The bound is inclusive, so a name ending in '/' yields one last empty part. "./" gives "."
    // and "", neither of which sets any, so it is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") any = true;
        start = end + 1;
    }
    return any;
}

std::optional<fs::path> safeJoin(const fs::path& root, const std::string& name) {
    if (!isSafeRelativeName(name)) return std::nullopt;
    fs::path joined = (root / fs::path(name)).lexically_normal();
    fs::path base = root.lexically_normal();
    // The joined path must still start with the root (belt and braces).
    auto r = base.begin(), j = joined.begin();
    for (; r != base.end(); ++r, ++j) {
        // A root "/data/" iterates as "/", "data", "", while the joined path has the first part of
        // the name in that last place.
        if (r->empty() && std::next(r) == base.end()) break;  // a trailing separator on the root
        if (j == joined.end() || *r != *j) return std::nullopt;
    }
    return joined;
}

std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets failbit on ss, not on in, so it reads as an empty string.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool writeFile(const fs::path& p, const std::string& bytes) {
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The stream is closed by now, and the target kept its old content until this rename.
    fs::rename(tmp, p, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// False also when there was nothing to remove; removeTree counts that as success.
bool removeFile(const fs::path& p) {
    std::error_code ec;
    return fs::remove(p, ec);
}

bool removeTree(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
    return !ec;
}

bool createDirectories(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    // create_directories returns false for a folder that already exists, so the result is tested
    // separately.
    return !ec && fs::is_directory(p, ec);
}

std::vector<std::string> listFiles(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Files
}  // namespace engine
