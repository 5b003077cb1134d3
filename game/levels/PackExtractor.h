#pragma once
// Unpacks a level pack (a zip archive held in memory) under a root folder.
//
// Every entry name is checked before anything is written: absolute names,
// drive letters, backslashes, empty, "." or ".." components, links and other
// special files, duplicate names and entries over the size caps refuse the whole
// pack. The pack is written into a fresh folder beside the root and moved into
// the root only once every entry was written whole, so a broken or interrupted
// pack leaves the root as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct PackLimits {
    std::uint64_t maxEntrySize = 32ull << 20;   // one picture
    std::uint64_t maxTotalSize = 512ull << 20;  // the whole pack, unpacked
    std::uint64_t maxEntries = 4096;
};

struct PackResult {
    bool ok = false;
    std::string error;               // why the pack was refused (empty when ok)
    std::size_t filesWritten = 0;    // regular files now under the root
};

class PackExtractor {
public:
    // Extracts the archive in `data` under `root` (created when missing).
    // `archiveName` only names the pack in messages.
    static PackResult ExtractFromMemory(const void* data, std::size_t size, const std::filesystem::path& root,
                                        const std::string& archiveName = "pack", const PackLimits& limits = {});
    static PackResult ExtractFromMemory(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& root,
                                        const std::string& archiveName = "pack", const PackLimits& limits = {}) {
        return ExtractFromMemory(bytes.data(), bytes.size(), root, archiveName, limits);
    }

    // An entry name that may be written under a root: relative, '/'-separated,
    // no empty, "." or ".." component, no backslash, no drive letter, no NUL.
    // A single trailing '/' marks a folder.
    static bool IsSafeEntryName(const std::string& name);

    // Removes working folders left beside `root` by an extraction that was killed.
    static void RemoveStaleWorkFolders(const std::filesystem::path& root);
};
