#pragma once
// The app store as the game uses it: a product list (id, localized price, ISO
// currency code) that becomes ready a frame after it is opened, purchases that
// end in a signed receipt or a cancel, and receipts kept until the game
// finishes them, so a purchase whose grant never came through is delivered
// again at the next start. The store signs each receipt (Ed25519) with a key
// of its own kept in the data folder; the back-end checks it with the public
// key. The program approves every purchase at once; tests script the outcome.
//
//   auto& store = engine.system<appstore::AppStore>();
//   store.Initialize({{"com.mirevale.coins500", 4.99, "USD"}});
//   store.Purchase("com.mirevale.coins500", [](const appstore::PurchaseResult& r) { ... });
//   store.Finish(receipt.transactionId);   // after the grant is applied
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

namespace engine {
class Engine;
}

namespace appstore {

struct Product {
    std::string id;
    double localizedPrice = 0;  // in the currency below
    std::string isoCurrencyCode;
};

// Proof of one purchase: the product, the store's transaction id and the
// store's signature over both; beside them the note the game bought it with
// (not signed: the game's own, kept with the receipt, e.g. which grant sells it).
struct Receipt {
    std::string productId;
    std::string transactionId;
    std::string signature;  // hex
    std::string payload;
};
ENGINE_JSON_RECORD(Receipt, productId, transactionId, signature, payload)

// The text the store signs for a receipt.
std::string signedText(const std::string& productId, const std::string& transactionId);

struct PurchaseResult {
    enum class Status { Purchased, Cancelled, Failed };
    Status status = Status::Failed;
    Receipt receipt;    // when Purchased
    std::string error;  // when Failed
};

// What the next purchases answer; the program leaves it at Approve.
struct Script {
    enum class Outcome { Approve, Cancel, Error };
    Outcome next = Outcome::Approve;
    bool holdReady = false;  // Initialize leaves the list not ready until MarkReady()
    // Finish does nothing, as when the program is killed just before it: the
    // receipt is there again at the next start.
    bool loseFinishes = false;
};

class AppStore {
public:
    explicit AppStore(engine::Engine& engine);
    ~AppStore();

    // Opens the product list; it reports ready on a later frame (once).
    void Initialize(std::vector<Product> products);
    bool ready() const { return ready_; }
    void MarkReady();
    // Called when the list becomes ready (at once when it already is).
    void OnReady(std::function<void()> fn);
    std::optional<Product> product(const std::string& id) const;

    // Buys a product; the answer comes on the main thread on a later frame.
    // `payload` is kept with the receipt from the moment it exists.
    void Purchase(const std::string& productId, std::function<void(const PurchaseResult&)> done,
                  const std::string& payload = "");
    // Receipts not finished yet, oldest first (kept across starts).
    std::vector<Receipt> Unfinished() const;
    bool IsUnfinished(const std::string& transactionId) const;
    void Finish(const std::string& transactionId);

    // The key the back-end checks receipts with (raw Ed25519, hex).
    const std::string& publicKeyHex() const { return publicKeyHex_; }
    // Signs a receipt for a product as the store would (tests forge with other keys).
    Receipt sign(const std::string& productId, const std::string& transactionId) const;

    Script& script() { return script_; }
    // "Purchase <id>" and "Finish <transaction>", in order.
    const std::vector<std::string>& calls() const { return calls_; }

private:
    void loadKey();
    void loadReceipts();
    void saveReceipts() const;

    engine::Engine& engine_;
    std::string folder_;
    std::string privateKey_;  // raw 32 bytes
    std::string publicKeyHex_;
    std::vector<Product> products_;
    bool initialized_ = false;
    bool ready_ = false;
    std::vector<std::function<void()>> onReady_;
    std::vector<Receipt> unfinished_;
    Script script_;
    std::vector<std::string> calls_;
};

// ---- cultures ----

// A culture of the platform: its name, its region's ISO currency symbol and
// how it writes an amount of money (the "C" format).
struct Culture {
    std::string name;               // "en-US"
    std::string isoCurrencySymbol;  // "USD"
    std::string currencySymbol;     // "$"
    bool symbolFirst = true;        // "$4.99" or "4,99 €"
    bool spaceBetween = false;      // a blank between amount and symbol
    char decimalSeparator = '.';
    char groupSeparator = ',';
    int decimals = 2;
    // The amount in this culture's currency format, e.g. "$1,234.50".
    std::string formatCurrency(double amount) const;
};

// The specific cultures the platform knows, in the platform's order.
const std::vector<Culture>& SpecificCultures();

}  // namespace appstore
