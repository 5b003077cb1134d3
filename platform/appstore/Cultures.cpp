/*
 * Formats money amounts by the rules held in each culture record, and supplies the fixed table of
 * those records. The formatter rounds to the culture's decimals, groups the whole part, and then
 * places the symbol and the sign.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/appstore/AppStore.h"

namespace appstore {

std::string Culture::formatCurrency(double amount) const {
    const bool negative = amount < 0;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(amount));
    std::string whole = digits, fraction;
    if (auto dot = whole.find('.'); dot != std::string::npos) {
        fraction = whole.substr(dot + 1);
        whole.erase(dot);
    }
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in wherever the digits left are a multiple of three: in "1234" that is
        // at index 1, giving "1,234".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(groupSeparator);
        grouped.push_back(whole[i]);
    }
    std::string number = grouped;
    if (!fraction.empty()) number += decimalSeparator + fraction;
    // The blank is a no-break space, so the amount and its symbol stay on one line.
    const std::string gap = spaceBetween ? "\u00a0" : "";
    std::string out = symbolFirst ? currencySymbol + gap + number : number + gap + currencySymbol;
    // The sign goes before everything else, so -4.99 in en-US becomes "-$4.99".
    return negative ? "-" + out : out;
}

const std::vector<Culture>& SpecificCultures() {
    static const std::vector<Culture> cultures = {
        {"en-US", "USD", "$", true, false, '.', ',', 2},
        {"en-GB", "GBP", "\u00a3", true, false, '.', ',', 2},
        {"de-DE", "EUR", "\u20ac", false, true, ',', '.', 2},
        {"fr-FR", "EUR", "\u20ac", false, true, ',', ' ', 2},
        {"ja-JP", "JPY", "\uffe5", true, false, '.', ',', 0},
        {"pt-BR", "BRL", "R$", true, true, ',', '.', 2},
    };
    return cultures;
}

}  // namespace appstore
