#pragma once
// Files under the persistent data folder. Names that come from data (archive
// entries, level names, server replies) are joined only under a root: an
// empty name, an absolute name, a drive or backslash form, or any ".." part
// is refused.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace Files {

// The current engine's data folder.
std::string persistentDataPath();

// root / name when `name` is a safe relative path ("a/b.png"); nullopt otherwise.
std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& root, const std::string& name);
bool isSafeRelativeName(const std::string& name);

std::optional<std::string> readFile(const std::filesystem::path& p);
// Writes through a temporary file and a rename, creating the folders; false on failure.
bool writeFile(const std::filesystem::path& p, const std::string& bytes);
bool exists(const std::filesystem::path& p);
bool removeFile(const std::filesystem::path& p);
bool removeTree(const std::filesystem::path& p);
bool createDirectories(const std::filesystem::path& p);
// Names of the regular files directly in a folder, sorted.
std::vector<std::string> listFiles(const std::filesystem::path& folder);

}  // namespace Files
}  // namespace engine
