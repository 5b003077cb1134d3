#pragma once
// What the preference-store tests share: a fresh folder for a store on disk,
// removed with everything in it.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace storetest {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const char* prefix = "mv-test") {
        std::string t = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

}  // namespace storetest
