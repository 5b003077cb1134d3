// Level pack extraction: what a pack may write, and what a broken or hostile
// pack must leave untouched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/levels/PackExtractor.h"
#include "tests/levels/PackTestSupport.h"

namespace fs = std::filesystem;
using packtest::Bytes;
using packtest::ZipBuilder;

namespace {

// A sandbox: <tmp>/AllLevels/Resources with one level already unpacked.
class PackExtractorTest : public ::testing::Test {
protected:
    // The listing comes last, once the old level is in place, so it holds three "<dir>" folders
    // and the old picture. It starts at the sandbox, not at the root, so a stray file or a work
    // folder beside the root also shows up as a difference.
    void SetUp() override {
        sandbox = packtest::makeTempDir("packs");
        root = sandbox / "AllLevels" / "Resources";
        fs::create_directories(root / "Level1");
        packtest::writeFile(root / "Level1" / "up.png", "old picture");
        before = packtest::listTree(sandbox);
    }
    // remove_all deletes links themselves and does not follow them, so the links some tests plant
    // are safe to leave behind here.
    void TearDown() override { fs::remove_all(sandbox); }

    fs::path sandbox, root;
    // Maps each path, relative to the sandbox, to its content as listTree reports it. It is both
    // the expected state after a refusal and the state restoreTree goes back to.
    std::map<std::string, std::string> before;
};

TEST_F(PackExtractorTest, UnpacksEveryEntryUnderTheRootAndReplacesOldFiles) {
    ZipBuilder z;
    z.add("Level1/up.png", "new picture");
    z.add("Level2/", "");
    // A stored entry, while the next one is deflated, so both ways of packing are unpacked here.
    z.add("Level2/down.png", std::string(100000, 'x'));
    // Neither Level3 nor Level3/a has an entry of its own, so the extractor has to create the
    // parents of a file itself.
    z.add("Level3/a/b.png", "deep", ZIP_CM_DEFLATE);
    // The root is given with a trailing slash here and without one in the other tests; both forms
    // must lead to the same place.
    const PackResult r = PackExtractor::ExtractFromMemory(z.bytes(), root.string() + "/", "Level10.zip");
    ASSERT_TRUE(r.ok) << r.error;
    // Folder entries are not counted: the pack has four entries, and "Level2/" is the one left
    // out.
    EXPECT_EQ(r.filesWritten, 3u);
    // Not const, because operator[] adds an empty string for a missing key. A file that was not
    // written therefore fails its comparison, and the keys added this way still pass the prefix
    // check below.
    auto after = packtest::listTree(sandbox);
    EXPECT_EQ(after["AllLevels/Resources/Level1/up.png"], "new picture");
    EXPECT_EQ(after["AllLevels/Resources/Level2/down.png"].size(), 100000u);
    EXPECT_EQ(after["AllLevels/Resources/Level3/a/b.png"], "deep");
    // Nothing besides the root: the work folder is gone.
    for (const auto& [path, content] : after)
        EXPECT_TRUE(path == "AllLevels" || path.rfind("AllLevels/Resources", 0) == 0) << path;
}

TEST_F(PackExtractorTest, CreatesAMissingRoot) {
    // The root's parent goes as well, so the extractor has two folder levels to create, not one.
    fs::remove_all(sandbox / "AllLevels");
    ZipBuilder z;
    z.add("Level5/scene.png", "p");
    ASSERT_TRUE(PackExtractor::ExtractFromMemory(z.bytes(), root).ok);
    EXPECT_TRUE(fs::exists(root / "Level5" / "scene.png"));
}

// What stands in a pack's way (a file where a folder goes, a folder where a
// file goes, on the root's path or under it) is moved aside and kept, and the
// pack is placed; without the folder to clear below, it refuses the pack.
TEST_F(PackExtractorTest, WhatStandsInThePacksWayIsMovedAsideAndKept) {
    const struct {
        const char* what;
        // Runs after the loop has rebuilt an empty Level1 under the root, so each case starts from
        // the same tree and may even remove the root itself.
        std::function<void()> block;
        // The obstacle's own path with ".moved-aside" added, so it stays next to where it stood.
        std::vector<std::string> aside;  // relative to the sandbox
    } cases[] = {
        {"a file for the pictures folder",
         [this] {
             // The folder has to go first, since a file cannot be created under a name that a
             // folder holds.
             fs::remove_all(sandbox / "AllLevels");
             packtest::writeFile(sandbox / "AllLevels", "a file");
         },
         {"AllLevels.moved-aside"}},
        {"a link for the root",
         [this] {
             // The root becomes a link to its own ancestor. Writing through it would put Level1
             // straight into the sandbox instead of below the root.
             fs::remove_all(root);
             fs::create_directory_symlink(sandbox, root);
         },
         {"AllLevels/Resources.moved-aside"}},
        {"a file for a level folder", [this] { packtest::writeFile(root / "Level2", "a file"); },
         {"AllLevels/Resources/Level2.moved-aside"}},
        {"a folder for a picture", [this] { fs::create_directories(root / "Level1" / "up.png" / "x"); },
         {"AllLevels/Resources/Level1/up.png.moved-aside"}},
    };
    // Two levels, so that every obstacle in the table lies on the path of at least one entry:
    // Level2 as a file blocks down.png, and a folder named up.png blocks the other.
    ZipBuilder z;
    z.add("Level1/up.png", "new picture");
    z.add("Level2/down.png", "down");
    // bytes() closes the archive and works only once per builder, so the result is kept and used
    // for both calls of every case.
    const Bytes pack = z.bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. The first case's moved file sits beside AllLevels,
        // not in it, so it needs a removal of its own; remove_all accepts a path that does not
        // exist.
        fs::remove_all(sandbox / "AllLevels");
        fs::remove_all(sandbox / "AllLevels.moved-aside");
        fs::create_directories(root / "Level1");
        c.block();
        // With no folder to clear below, the obstacle has to stay. The fault must be put down to
        // the storage and not to the pack, and the next call then meets the same obstacle.
        const PackResult refused = PackExtractor::ExtractFromMemory(pack, root);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.storageFault) << refused.error;

        // The last argument is the folder to clear below. It is the sandbox because the first
        // case's obstacle is AllLevels itself, which lies above the root.
        const PackResult r = PackExtractor::ExtractFromMemory(pack, root, "pack", {}, sandbox);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.movedAside.size(), c.aside.size());
        // symlink_status looks at the link itself, so a moved link counts as kept whatever its
        // target is.
        for (const auto& rel : c.aside) EXPECT_TRUE(fs::exists(fs::symlink_status(sandbox / rel))) << rel;
        EXPECT_EQ(packtest::readFile(root / "Level1" / "up.png"), "new picture");
        EXPECT_EQ(packtest::readFile(root / "Level2" / "down.png"), "down");
    }
}

// What came is no pack: the archive is refused, not the folder.
TEST_F(PackExtractorTest, ABrokenPackIsNoStorageFault) {
    // A folder to clear is passed although nothing blocks the root, so the empty movedAside list
    // shows that an unreadable archive displaces nothing.
    const PackResult r = PackExtractor::ExtractFromMemory(Bytes{'<', 'h', 't', 'm', 'l', '>'}, root, "pack", {}, sandbox);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.storageFault);
    EXPECT_TRUE(r.movedAside.empty());
}

// Names are judged as text, without a sandbox. Dots matter only as a whole component, so
// "x..y/z.png" passes, while "a/.." is refused even though it never leaves the root. One trailing
// slash marks a folder, but "a/b//" has an empty component.
TEST(PackEntryNames, SafeAndUnsafeNames) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"Level1/up.png", true},  {"Level1/", true},       {"a/b/c.jpg", true},     {"x..y/z.png", true},
        {"", false},              {"/abs", false},         {"../x", false},         {"a/../../x", false},
        {"a/..", false},          {"..", false},           {"a//b", false},         {"./a", false},
        {"a/./b", false},         {"C:\\x", false},        {"c:x", false},          {"..\\..\\x", false},
        {"a\\b", false},          {"/", false},            {"a/b//", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PackExtractor::IsSafeEntryName(c.name), c.safe) << "\"" << c.name << "\"";
}

// Every hostile pack is refused as a whole: nothing new appears anywhere in the
// sandbox (not even the good entries before the bad one), and the old level stays.
TEST_F(PackExtractorTest, HostilePacksAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<Bytes()> make;
        // In order: the largest entry, the largest total and the number of entries. Braces alone
        // keep the defaults. The oversize entry case unpacks to 64 KiB against 16 KiB, while its
        // total stays below 1 MiB, so only the first limit applies.
        PackLimits limits;
    };
    const std::string picture(4096, 'p');
    // Puts a valid entry ahead of the bad one, so an extractor that wrote entries as it read them
    // would leave Level2/up.png behind and fail the tree comparison. The inner lambda copies
    // `bad`, because the parameter is gone by the time the case runs.
    auto withGoodFirst = [](std::function<void(ZipBuilder&)> bad) {
        return [bad] {
            ZipBuilder z;
            z.add("Level2/up.png", "good");
            bad(z);
            return z.bytes();
        };
    };
    const Case cases[] = {
        {"parent escape", withGoodFirst([](ZipBuilder& z) { z.add("../x", "evil"); }), {}},
        {"nested parent escape", withGoodFirst([](ZipBuilder& z) { z.add("a/../../x", "evil"); }), {}},
        {"absolute name", withGoodFirst([](ZipBuilder& z) { z.add("/abs", "evil"); }), {}},
        {"absolute into sandbox",
         withGoodFirst([this](ZipBuilder& z) { z.add((sandbox / "planted").string(), "evil"); }), {}},
        {"drive letter", withGoodFirst([](ZipBuilder& z) { z.add("C:\\x", "evil"); }), {}},
        {"backslash escape", withGoodFirst([](ZipBuilder& z) { z.add("..\\..\\x", "evil"); }), {}},
        {"sibling-prefix escape", withGoodFirst([](ZipBuilder& z) { z.add("../Resources2/x.png", "evil"); }), {}},
        {"empty component", withGoodFirst([](ZipBuilder& z) { z.add("Level2//x.png", "evil"); }), {}},
        {"symbolic link", withGoodFirst([](ZipBuilder& z) { z.addLink("Level2/link", "/etc/passwd"); }), {}},
        {"special file",
         withGoodFirst([](ZipBuilder& z) { z.add("Level2/fifo", "", ZIP_CM_STORE, S_IFIFO | 0644); }), {}},
        {"duplicate name",
         [] {
             // libzip refuses to add a name twice, so the archive is built with two names of equal
             // length and one is overwritten in the finished bytes. Equal length keeps every
             // offset valid, and both headers of the entry change together.
             ZipBuilder z;
             z.add("Level2/aa.png", "one");
             z.add("Level2/bb.png", "two");
             Bytes b = z.bytes();
             packtest::replaceAll(b, "Level2/bb.png", "Level2/aa.png");
             return b;
         },
         {}},
        {"file used as a folder",
         withGoodFirst([](ZipBuilder& z) {
             // Each name is acceptable alone; only together do they need Level2/pic to be a file
             // and a folder at once.
             z.add("Level2/pic", "file");
             z.add("Level2/pic/x.png", "under a file");
         }),
         {}},
        {"size claimed smaller than the data",
         [picture] {
             ZipBuilder z;
             z.add("Level2/up.png", picture);
             Bytes b = z.bytes();
             // The 4096 stored bytes now claim to be 16. Both headers get the same number, so
             // comparing them reveals nothing and only the data contradicts the claim.
             packtest::patchUncompressedSize(b, 0, 16);
             return b;
         },
         {}},
        {"size claimed larger than the data",
         [picture] {
             ZipBuilder z;
             z.add("Level2/up.png", picture);
             Bytes b = z.bytes();
             // The opposite claim: 1 MiB announced, 4096 bytes present.
             packtest::patchUncompressedSize(b, 0, 1 << 20);
             return b;
         },
         {}},
        {"oversize entry", withGoodFirst([](ZipBuilder& z) { z.add("Level2/big.png", std::string(64 * 1024, 0), ZIP_CM_DEFLATE); }),
         PackLimits{16 * 1024, 1 << 20, 100}},
        {"oversize pack",
         [] {
             ZipBuilder z;
             // Each entry of 8 KiB fits the 16 KiB limit, but eight of them make 64 KiB against a
             // total of 32 KiB, so the sizes have to be added up across entries.
             for (int i = 0; i < 8; ++i) z.add("Level2/p" + std::to_string(i) + ".png", std::string(8 * 1024, 'q'));
             return z.bytes();
         },
         PackLimits{16 * 1024, 32 * 1024, 100}},
        {"too many entries",
         [] {
             ZipBuilder z;
             // Five entries of one byte against a limit of four, far below both size limits.
             for (int i = 0; i < 5; ++i) z.add("Level2/p" + std::to_string(i) + ".png", "x");
             return z.bytes();
         },
         PackLimits{1 << 20, 1 << 20, 4}},
        {"damaged data",
         [] {
             ZipBuilder z;
             z.add("Level2/up.png", std::string(20000, 'z'), ZIP_CM_DEFLATE);
             Bytes b = z.bytes();
             // The patch aims at the packed data and not at the names, so the damage shows when
             // the entry is unpacked or its checksum compared.
             packtest::corruptFirstEntryData(b);
             return b;
         },
         {}},
        {"truncated bytes",
         [] {
             ZipBuilder z;
             z.add("Level2/up.png", std::string(20000, 'z'));
             Bytes b = z.bytes();
             // The data is stored, so the cut falls inside the only entry and takes away the
             // central directory, which a zip keeps at its end.
             b.resize(b.size() / 2);
             return b;
         },
         {}},
        {"html page",
         [] {
             const std::string page = "<html><head><title>404 Not Found</title></head><body>Not Found</body></html>";
             return Bytes(page.begin(), page.end());
         },
         {}},
        {"empty body", [] { return Bytes{}; }, {}},
        {"archive without entries", [] { return ZipBuilder().bytes(); }, {}},
    };
    // The cases share one sandbox with no reset in between. That works because each must leave it
    // unchanged; after a failure, later cases may fail merely because of what the earlier one
    // left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.make();
        const PackResult r = PackExtractor::ExtractFromMemory(bytes, root, "Level10.zip", c.limits);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        // The comparison covers the whole sandbox, so a work folder left beside the root fails it
        // too.
        EXPECT_EQ(packtest::listTree(sandbox), before);
    }
}

// A pack cannot write through a link that is already under the root.
TEST_F(PackExtractorTest, NeverWritesThroughAnExistingLink) {
    const fs::path outside = sandbox / "outside";
    fs::create_directories(outside);
    // The link's target lies outside the root but inside the sandbox, where TearDown removes it.
    // No folder to clear is passed below, so the extraction has to fail rather than move the link
    // away.
    fs::create_directory_symlink(outside, root / "Level7");
    before = packtest::listTree(sandbox);
    ZipBuilder z;
    z.add("Level7/up.png", "evil");
    const PackResult r = PackExtractor::ExtractFromMemory(z.bytes(), root);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(fs::is_empty(outside));
}

// A process killed in the middle of an extraction leaves the root as it was;
// its leftovers beside the root are cleared by the next extraction.
TEST_F(PackExtractorTest, KillDuringExtractionLeavesTheOldState) {
    std::mt19937 rng(7);
    const fs::path parent = root.parent_path();
    // True once a work folder beside the root holds a regular file. An empty work folder is not
    // enough, since a kill at that point would not interrupt any writing. The inner walk uses
    // error codes because the child may change the tree while it is being read.
    auto workFolderHasFiles = [&] {
        std::error_code ec;
        for (auto& e : fs::directory_iterator(parent, ec)) {
            if (e.path().filename().string().rfind(".Resources.unpack-", 0) != 0) continue;
            for (auto it = fs::recursive_directory_iterator(e.path(), ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->is_regular_file(ec)) return true;
        }
        return false;
    };
    // Only the root is listed, since the killed child is expected to leave its work folder beside
    // it.
    const auto oldRoot = packtest::listTree(root);
    bool killedMidway = false;
    // Tries 400, 1600 and then 6400 entries of 32 KiB, which is 12.5, 50 and 200 MiB, and stops at
    // the first size that is slow enough to be interrupted.
    for (int entries = 400; entries <= 6400 && !killedMidway; entries *= 4) {
        ZipBuilder z;
        std::string data(32 * 1024, 0);
        for (int i = 0; i < entries; ++i) {
            for (auto& ch : data) ch = static_cast<char>(rng());
            z.add("Level" + std::to_string(11 + i % 10) + "/p" + std::to_string(i) + ".png", data);
        }
        const Bytes bytes = z.bytes();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Raised above the largest pack tried, so the child is never stopped by a limit
            // instead of by the signal.
            PackLimits big;
            big.maxEntries = 100000;
            big.maxTotalSize = 1ull << 32;
            const PackResult r = PackExtractor::ExtractFromMemory(bytes, root, "big", big);
            // Returning would run the rest of the test and TearDown in the child and delete the
            // sandbox under the parent. _exit also leaves output buffers copied by fork unflushed.
            _exit(r.ok ? 0 : 3);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool finishedFirst = false;
        int st = 0;
        while (!workFolderHasFiles() && std::chrono::steady_clock::now() < deadline) {
            // WNOHANG returns 0 while the child runs. A match means it has been reaped, so it must
            // be neither signalled nor waited for again.
            if (waitpid(child, &st, WNOHANG) == child) {
                finishedFirst = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!finishedFirst) {
            kill(child, SIGKILL);
            // Waiting makes sure the child is gone before the root is examined, so nothing can
            // still be written during the comparison.
            ASSERT_EQ(waitpid(child, &st, 0), child);
        }
        // The child may have exited by itself between the last poll and the signal, so the status
        // decides whether it really was interrupted.
        if (WIFSIGNALED(st)) {
            killedMidway = true;
            // Whatever the child wrote, the root holds exactly the old level.
            EXPECT_EQ(packtest::listTree(root), oldRoot);
        } else {
            packtest::restoreTree(sandbox, before);  // too quick: try a larger pack
        }
    }
    ASSERT_TRUE(killedMidway) << "every extraction finished before it could be killed";
    // The leftovers must exist at this point, or the check after the next extraction would prove
    // nothing.
    EXPECT_TRUE(workFolderHasFiles());

    ZipBuilder z;
    z.add("Level11/up.png", "after the crash");
    ASSERT_TRUE(PackExtractor::ExtractFromMemory(z.bytes(), root).ok);
    EXPECT_FALSE(workFolderHasFiles());
    // The old level stays and only Level11 is added. Comparing the whole sandbox also shows that
    // no work folder remains.
    auto expected = before;
    expected["AllLevels/Resources/Level11"] = "<dir>";
    expected["AllLevels/Resources/Level11/up.png"] = "after the crash";
    EXPECT_EQ(packtest::listTree(sandbox), expected);
}

}  // namespace
