/*
 * Runs a local store that signs purchases and remembers them until they are finished. The
 * constructor prepares a folder under the engine's data path and loads the signing key and the
 * unfinished receipts from it. A purchase signs a receipt, adds it to the unfinished list, saves
 * that list and then posts the answer to the main queue; finishing it removes the receipt and
 * saves again. Readiness is separate: opening the product list posts a call that sets the ready
 * flag and runs the waiting callbacks, and a purchase doesn't check that flag.
 */
#include "platform/appstore/AppStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/wire/Receipt.h"

namespace fs = std::filesystem;

namespace appstore {

namespace {

// Iterating as unsigned char keeps bytes above 127 from becoming negative indexes. The high half
// comes first, so the byte 0x4F gives "4f".
std::string toHex(const std::string& raw) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string randomBytes(int n) {
    std::string out(static_cast<size_t>(n), '\0');
    // RAND_bytes reports success as 1. Any other result throws, because the buffer would otherwise
    // go on as a key or transaction id still filled with zeros.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        throw std::runtime_error("app store: random generator failed");
    return out;
}

// These deleters let unique_ptr release the OpenSSL objects on each exit, including the throws in
// loadKey and sign.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Writes a file so that either the old or the whole new content survives a kill.
void writeDurably(const fs::path& path, const std::string& content) {
    // The temporary file sits beside the target, so the final rename stays within one file system.
    const fs::path tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("app store: cannot write " + tmp.string());
    size_t done = 0;
    // write may accept fewer bytes than asked, so the loop goes on from where the last call
    // stopped.
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("app store: cannot write " + tmp.string());
        }
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // Comes after fsync, so the content has been flushed before the real name points at it. A
    // failed write throws earlier and leaves the old file in place.
    fs::rename(tmp, path);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string signedText(const std::string& productId, const std::string& transactionId) {
    return wire::receiptSignedText(productId, transactionId);
}

AppStore::AppStore(engine::Engine& engine) : engine_(engine) {
    folder_ = (fs::path(engine.dataPath()) / "appstore").string();
    // Errors from these two folder steps are not reported here. The folder has to come first,
    // because loadKey may write a new key into it.
    std::error_code ec;
    fs::create_directories(folder_, ec);
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, ec);
    loadKey();
    loadReceipts();
}

AppStore::~AppStore() = default;

void AppStore::loadKey() {
    const fs::path keyPath = fs::path(folder_) / "signing.key";
    std::string raw = fs::exists(keyPath) ? readFile(keyPath) : std::string();
    // A missing file gives an empty string and a new key without a warning; any other wrong length
    // warns first. A new key also changes publicKeyHex, so signatures made with the old one no
    // longer verify against it.
    if (raw.size() != 32) {
        if (!raw.empty()) engine::Log::warning("app store: the signing key does not read; a new one is made");
        raw = randomBytes(32);
        writeDurably(keyPath, raw);
    }
    privateKey_ = raw;
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.data()), raw.size()));
    if (!key) throw std::runtime_error("app store: signing key failed");
    unsigned char pub[32];
    size_t len = sizeof pub;
    if (EVP_PKEY_get_raw_public_key(key.get(), pub, &len) != 1) throw std::runtime_error("app store: public key failed");
    publicKeyHex_ = toHex(std::string(reinterpret_cast<char*>(pub), len));
}

// No file means nothing is unfinished. A file that isn't a JSON array is renamed, so the next
// saveReceipts doesn't overwrite its content.
void AppStore::loadReceipts() {
    const fs::path path = fs::path(folder_) / "unfinished.json";
    if (!fs::exists(path)) return;
    auto json = engine::parseJson(readFile(path));
    if (!json || !json->is_array()) {
        engine::Log::warning("app store: the unfinished receipts do not read; kept aside");
        std::error_code ec;
        fs::rename(path, path.string() + ".corrupt", ec);
        return;
    }
    for (const auto& j : *json) {
        Receipt r;
        from_json(j, r);
        // Finish and IsUnfinished look receipts up by transaction id, so an entry without one is
        // left out.
        if (!r.transactionId.empty()) unfinished_.push_back(r);
    }
}

// Writes the whole list each time, so Purchase and Finish call it after changing unfinished_.
void AppStore::saveReceipts() const {
    engine::Json list = engine::Json::array();
    for (const auto& r : unfinished_) list.push_back(engine::Json(r));
    writeDurably(fs::path(folder_) / "unfinished.json", list.dump());
}

Receipt AppStore::sign(const std::string& productId, const std::string& transactionId) const {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(privateKey_.data()), privateKey_.size()));
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    const std::string text = signedText(productId, transactionId);
    unsigned char sig[64];
    size_t len = sizeof sig;
    // Ed25519 does its own hashing, hence the null digest and the one-shot EVP_DigestSign. The 64
    // signature bytes become 128 hex digits.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig, &len, reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
        throw std::runtime_error("app store: signing failed");
    // The payload stays empty here because the signature doesn't cover it; Purchase fills it in
    // afterwards.
    return Receipt{productId, transactionId, toHex(std::string(reinterpret_cast<char*>(sig), len)), ""};
}

void AppStore::Initialize(std::vector<Product> products) {
    // Runs on each call, so a second Initialize replaces the product list but posts no second
    // ready report.
    products_ = std::move(products);
    if (initialized_) return;
    initialized_ = true;
    // The initialised flag is already set, so after a held start a repeated Initialize won't
    // report ready either; MarkReady has to be called.
    if (script_.holdReady) return;
    // The posted call holds a bare pointer to the store, which must still exist when the queue
    // runs it.
    engine_.mainQueue().post([this] { MarkReady(); });
}

void AppStore::MarkReady() {
    if (ready_) return;
    ready_ = true;
    // The flag is set and the list moved out before any callback runs. A callback that calls
    // OnReady is therefore served at once and doesn't grow the list being walked.
    auto waiting = std::move(onReady_);
    onReady_.clear();
    for (auto& fn : waiting)
        if (fn) fn();
}

void AppStore::OnReady(std::function<void()> fn) {
    if (!fn) return;
    if (ready_)
        fn();
    else
        onReady_.push_back(std::move(fn));
}

// Returns a copy, so the result stays valid when Initialize replaces the list. With duplicate ids
// the first entry wins.
std::optional<Product> AppStore::product(const std::string& id) const {
    for (const auto& p : products_)
        if (p.id == id) return p;
    return std::nullopt;
}

void AppStore::Purchase(const std::string& productId, std::function<void(const PurchaseResult&)> done,
                        const std::string& payload) {
    // Recorded before the product is looked up, so an unknown id shows in the calls too.
    calls_.push_back("Purchase " + productId);
    // The status starts as Failed, which is why the unknown product and Error paths set just the
    // message.
    PurchaseResult result;
    if (!product(productId)) {
        result.error = "unknown product " + productId;
    } else {
        // The scripted outcome is read and not reset, so it holds for later purchases until the
        // script changes.
        switch (script_.next) {
        case Script::Outcome::Approve:
            result.status = PurchaseResult::Status::Purchased;
            // Twelve random bytes make an id of "T" followed by 24 hex digits.
            result.receipt = sign(productId, "T" + toHex(randomBytes(12)));
            result.receipt.payload = payload;
            // Kept before it is answered: a kill from here on delivers it again.
            unfinished_.push_back(result.receipt);
            saveReceipts();
            break;
        case Script::Outcome::Cancel:
            result.status = PurchaseResult::Status::Cancelled;
            break;
        case Script::Outcome::Error:
            result.error = "the store could not take the payment";
            break;
        }
    }
    // The result is copied into the posted call, so it outlives this function. An empty callback
    // is accepted, and an approved receipt is still kept.
    engine_.mainQueue().post([done = std::move(done), result] {
        if (done) done(result);
    });
}

std::vector<Receipt> AppStore::Unfinished() const { return unfinished_; }

bool AppStore::IsUnfinished(const std::string& transactionId) const {
    return std::any_of(unfinished_.begin(), unfinished_.end(),
                       [&](const Receipt& r) { return r.transactionId == transactionId; });
}

void AppStore::Finish(const std::string& transactionId) {
    calls_.push_back("Finish " + transactionId);
    // The call is already recorded at this point, but the receipt stays in memory and on disk.
    if (script_.loseFinishes) return;
    auto it = std::remove_if(unfinished_.begin(), unfinished_.end(),
                             [&](const Receipt& r) { return r.transactionId == transactionId; });
    // An unknown or already finished id ends here without a disk write.
    if (it == unfinished_.end()) return;
    unfinished_.erase(it, unfinished_.end());
    saveReceipts();
}

}  // namespace appstore
