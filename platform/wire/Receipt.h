#pragma once
// The text an app-store receipt's signature covers, shared by the store that
// signs it and the back-end that checks it.
#include <string>

namespace wire {

inline std::string receiptSignedText(const std::string& productId, const std::string& transactionId) {
    return "mirevale-receipt\n" + productId + "\n" + transactionId;
}

}  // namespace wire
