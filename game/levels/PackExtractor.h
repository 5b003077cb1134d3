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
    // The archive was sound but could not be stored (a folder that cannot be
    // made or written); false when the archive itself was refused.
    bool storageFault = false;
    // What was in the pack's way and was moved aside ("old -> new" each).
    std::vector<std::string> movedAside;
};

class PackExtractor {
public:
    // Extracts the archive in `data` under `root` (created when missing).
    // `archiveName` only names the pack in messages. With `clearBelow` (a
    // folder above the root), what stands in the pack's way is moved aside
    // (name + ".moved-aside"), never deleted: a file where a folder of the
    // root's path goes, and under the root a file where a folder of the pack
    // goes or the other way round. Without it such a clash refuses the pack.
    static PackResult ExtractFromMemory(const void* data, std::size_t size, const std::filesystem::path& root,
                                        const std::string& archiveName = "pack", const PackLimits& limits = {},
                                        const std::filesystem::path& clearBelow = {});
    static PackResult ExtractFromMemory(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& root,
                                        const std::string& archiveName = "pack", const PackLimits& limits = {},
                                        const std::filesystem::path& clearBelow = {}) {
        return ExtractFromMemory(bytes.data(), bytes.size(), root, archiveName, limits, clearBelow);
    }

    // An entry name that may be written under a root: relative, '/'-separated,
    // no empty, "." or ".." component, no backslash, no drive letter, no NUL.
    // A single trailing '/' marks a folder.
    static bool IsSafeEntryName(const std::string& name);

    // Removes working folders left beside `root` by an extraction that was killed.
    static void RemoveStaleWorkFolders(const std::filesystem::path& root);
};
