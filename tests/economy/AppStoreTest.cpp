// The app-store stand-in keeps its key and its unfinished receipts in the
// data folder: a purchase not finished before a stop is there at the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/appstore/AppStore.h"
#include "platform/engine/Engine.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp makes a new directory and writes its name over the XXXXXX in place, so the template has
// to be a writable string. The destructor deletes the tree through an error_code, so a failed
// removal doesn't throw.
struct Folder {
    fs::path path;
    Folder() {
        std::string t = (fs::temp_directory_path() / "mv-store-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(AppStore, AnUnfinishedReceiptIsThereAtTheNextStartAndAFinishedOneIsNot) {
    Folder dir;
    std::string key;
    std::optional<appstore::Receipt> first, second;
    {
        // The first engine lives in this inner block and is gone before the second opens the same
        // folder, so what the second store knows can only come from disk.
        engine::Engine e(engine::EngineConfig{dir.path.string()});
        auto& store = e.system<appstore::AppStore>();
        store.Initialize({{"p", 0.99, "USD"}});
        key = store.publicKeyHex();
        store.Purchase("p", [&](const appstore::PurchaseResult& r) { first = r.receipt; });
        store.Purchase("p", [&](const appstore::PurchaseResult& r) { second = r.receipt; });
        // Both purchases are answered within this one frame. The callbacks write to locals by
        // reference, so the step has to run while those locals are alive.
        e.step(1.0f / 60);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first->transactionId, second->transactionId);
        store.Finish(second->transactionId);
    }
    engine::Engine e(engine::EngineConfig{dir.path.string()});
    auto& store = e.system<appstore::AppStore>();
    EXPECT_EQ(store.publicKeyHex(), key);
    ASSERT_EQ(store.Unfinished().size(), 1u);
    EXPECT_EQ(store.Unfinished()[0].transactionId, first->transactionId);
    EXPECT_EQ(store.Unfinished()[0].signature, first->signature);
}

TEST(AppStore, AnUnreadableReceiptFileIsKeptAsideAndTheStoreStartsEmpty) {
    Folder dir;
    fs::create_directories(dir.path / "appstore");
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the engine starts.
    std::ofstream(dir.path / "appstore" / "unfinished.json") << "[{\"productId\": ";
    engine::Engine e(engine::EngineConfig{dir.path.string()});
    auto& store = e.system<appstore::AppStore>();
    EXPECT_TRUE(store.Unfinished().empty());
    EXPECT_TRUE(fs::exists(dir.path / "appstore" / "unfinished.json.corrupt"));
}

TEST(AppStore, AnUnknownProductOrAScriptedAnswerGivesNoReceipt) {
    engine::Engine e;
    auto& store = e.system<appstore::AppStore>();
    store.Initialize({{"p", 0.99, "USD"}});
    using Status = appstore::PurchaseResult::Status;
    const struct {
        const char* product;
        appstore::Script::Outcome next;
        Status status;
    } cases[] = {{"unknown", appstore::Script::Outcome::Approve, Status::Failed},
                 {"p", appstore::Script::Outcome::Cancel, Status::Cancelled},
                 {"p", appstore::Script::Outcome::Error, Status::Failed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        // The scripted outcome is set again before each purchase. The unknown product fails even
        // with Approve scripted, so its Failed status comes from the product lookup and not from
        // the script.
        store.script().next = c.next;
        std::optional<appstore::PurchaseResult> result;
        store.Purchase(c.product, [&](const appstore::PurchaseResult& r) { result = r; });
        EXPECT_FALSE(result);  // answered on a later frame
        e.step(1.0f / 60);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_TRUE(store.Unfinished().empty());
    }
}

}  // namespace
