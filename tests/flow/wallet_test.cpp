/*
 * Runs credit and debit on the wallet, a 32-bit balance kept in the preferences under "currency".
 * A table of cases seeds an in-memory store, applies one operation, then checks the answer and the
 * stored balance, or that nothing was written. A second test makes writes fail and expects the
 * error to reach the caller with the old balance intact.
 */
#include "flow/wallet.hpp"

#include "platform/core/errors.hpp"
#include "platform/store/memory_prefs.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

using namespace tarmac;

namespace {

constexpr std::int32_t max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t min32 = std::numeric_limits<std::int32_t>::min();

struct Case {
    const char* name;
    std::optional<std::int32_t> balance; // absent: never written
    char op;                             // '+' credit, '-' debit
    std::int32_t amount;
    bool paid;                         // what debit answers
    std::optional<std::int32_t> after; // absent: nothing written
};

TEST(Wallet, CreditsAndDebits) {
    const std::vector<Case> cases = {
        {"credit to a fresh wallet", std::nullopt, '+', 150, true, 150},
        {"credit", 40, '+', 150, true, 190},
        {"debit short by one writes nothing", 499, '-', 500, false, std::nullopt},
        {"debit of the whole balance", 500, '-', 500, true, 0},
        {"debit from a fresh wallet", std::nullopt, '-', 1, false, std::nullopt},
        {"a free car from a fresh wallet", std::nullopt, '-', 0, true, 0},
        {"a credit past the limit stops at it", max32 - 5, '+', 199, true, max32},
        {"a negative price past the limit stops at it", max32 - 5, '-', -100, true, max32},
        {"a negative balance is used as it is", -20, '+', 10, true, -10},
        {"a negative balance cannot pay", -20, '-', 0, false, std::nullopt},
        {"a negative credit past the bottom stops at it", min32 + 1, '+', -5, true, min32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPrefs prefs;
        if (c.balance) prefs.set_int("currency", *c.balance);
        // Counted after the seeding write, so a difference later can only come from the operation
        // itself.
        const int writes_before = prefs.writes();
        // Nothing is read back from credit, so a '+' row keeps this true and must say true in its
        // paid column.
        bool paid = true;
        if (c.op == '+')
            credit(prefs, c.amount);
        else
            paid = debit(prefs, c.amount);
        EXPECT_EQ(paid, c.paid);
        if (c.after) {
            EXPECT_EQ(prefs.get_int("currency"), *c.after);
        } else {
            // The balance alone can't tell a refusal from a debit that wrote the same number back,
            // so the write count is compared too.
            EXPECT_EQ(prefs.writes(), writes_before);
            EXPECT_EQ(prefs.get_int("currency"), c.balance.value_or(0));
        }
    }
}

TEST(Wallet, AFailedWriteReachesTheCaller) {
    MemoryPrefs prefs;
    prefs.set_int("currency", 600);
    prefs.set_fail_writes(true);
    EXPECT_THROW(credit(prefs, 10), StoreError);
    // 600 covers the price of 500, so this debit gets as far as the write and throws instead of
    // answering false.
    EXPECT_THROW(debit(prefs, 500), StoreError);
    EXPECT_EQ(prefs.get_int("currency"), 600);
}

} // namespace
