#include "platform/store/memory_prefs.hpp"

#include "fault_vfs.hpp"
#include "store_fixture.hpp"

#include <optional>
#include <stdexcept>

namespace tarmac::testing {
namespace {

// What can go wrong in the middle of a payment.
enum class Fault { none, second_write, commit, exception };

struct Case {
    const char* name;
    Fault fault;
};

const std::vector<Case> faults = {
    {"both writes commit", Fault::none},
    {"the second write is refused", Fault::second_write},
    {"the commit is refused", Fault::commit},
    {"the scope is left by another error", Fault::exception},
};

// A car purchase on a wallet of 1000: the coins, then the ownership entry. `before_second`
// and `before_commit` inject the store's fault; the value of the second write is given, so
// that a store on disk can be made to spill it.
void pay(Prefs& prefs, const std::string& entry, const std::function<void()>& before_second,
         const std::function<void()>& before_commit, Fault fault) {
    PrefsTransaction payment(prefs);
    EXPECT_TRUE(prefs.in_transaction());
    prefs.set_int("currency", prefs.get_int("currency") - 250);
    EXPECT_EQ(prefs.get_int("currency"), 750); // reads inside see the writes
    before_second();
    prefs.set_string("Coupe", entry);
    EXPECT_EQ(prefs.get_string("Coupe"), entry);
    if (fault == Fault::exception) throw std::runtime_error("something else went wrong");
    before_commit();
    payment.commit();
}

// The store as a payment should leave it: paid, or exactly as before.
void expect_state(const Prefs& prefs, bool paid, const std::string& entry) {
    EXPECT_EQ(prefs.get_int("currency"), paid ? 750 : 1000);
    EXPECT_EQ(prefs.get_string("Coupe"), paid ? entry : "");
    EXPECT_EQ(prefs.get_int("Level"), 1); // untouched by the payment
    EXPECT_FALSE(prefs.in_transaction());
}

// Runs the payment and says whether it threw what the fault should throw.
void run_payment(Prefs& prefs, const Case& c, const std::string& entry,
                 const std::function<void()>& before_second,
                 const std::function<void()>& before_commit) {
    try {
        pay(prefs, entry, before_second, before_commit, c.fault);
        EXPECT_EQ(c.fault, Fault::none) << "the payment went through";
    } catch (const StoreError& e) {
        EXPECT_TRUE(c.fault == Fault::second_write || c.fault == Fault::commit) << e.what();
    } catch (const std::runtime_error&) {
        EXPECT_EQ(c.fault, Fault::exception);
    }
}

TEST(PrefsTransactionTest, MemoryStoreKeepsBothWritesOrNeither) {
    for (const Case& c : faults) {
        SCOPED_TRACE(c.name);
        MemoryPrefs prefs;
        prefs.set_int("currency", 1000);
        prefs.set_int("Level", 1);
        run_payment(
            prefs, c, "Coupe",
            [&] {
                if (c.fault == Fault::second_write) prefs.fail_write(1);
            },
            [&] { prefs.set_fail_commits(c.fault == Fault::commit); });
        expect_state(prefs, c.fault == Fault::none, "Coupe");
        // The store goes on: a later write stands on its own.
        prefs.set_fail_commits(false);
        prefs.set_int("Level2", 1);
        EXPECT_EQ(prefs.get_int("Level2"), 1);
    }
}

TEST(PrefsTransactionTest, AWriteRefusedAndCaughtInsideStillFailsTheCommit) {
    MemoryPrefs prefs;
    prefs.set_int("currency", 1000);
    PrefsTransaction payment(prefs);
    prefs.set_int("currency", 750);
    prefs.fail_write(1);
    EXPECT_THROW(prefs.set_string("Coupe", "Coupe"), StoreError);
    EXPECT_THROW(payment.commit(), StoreError);
    EXPECT_EQ(prefs.get_int("currency"), 1000);
}

TEST(PrefsTransactionTest, DoNotNest) {
    MemoryPrefs prefs;
    PrefsTransaction outer(prefs);
    EXPECT_THROW(PrefsTransaction inner(prefs), std::logic_error);
    prefs.set_int("currency", 5); // the outer one is still open and works
    outer.commit();
    EXPECT_EQ(prefs.get_int("currency"), 5);
    EXPECT_FALSE(prefs.in_transaction());
    PrefsTransaction next(prefs); // and a new one may open after it
}

TEST_F(StoreTest, TransactionKeepsBothWritesOrNeitherOnDisk) {
    for (const Case& c : faults) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        auto prefs = open();
        prefs->set_int("currency", 1000);
        prefs->set_int("Level", 1);
        // Past the page cache, so that SQLite writes it out before the commit, and a full
        // disk refuses it there.
        const std::string entry =
            c.fault == Fault::second_write ? std::string(8 << 20, 'C') : std::string("Coupe");
        std::optional<FileSizeLimit> full;
        run_payment(
            *prefs, c, entry,
            [&] {
                if (c.fault == Fault::second_write) full.emplace(0);
            },
            [&] {
                if (c.fault == Fault::commit) full.emplace(0);
            });
        full.reset();
        expect_state(*prefs, c.fault == Fault::none, entry);

        prefs->set_int("Level2", 1); // the store goes on once there is room again
        prefs.reset();
        prefs = open();
        expect_state(*prefs, c.fault == Fault::none, entry);
        EXPECT_EQ(prefs->get_int("Level2"), 1);
        prefs.reset();
        EXPECT_EQ(RawDb(file()).column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
    EXPECT_TRUE(errors().empty());
}

// What a payment left on disk: paid (750 coins and the car) or not (1000 and no car). Anything
// else took the coins and gave nothing, or the other way round.
std::string on_disk(const fs::path& file, Log& log) {
    auto prefs = SqlitePrefs::open(file, log);
    const std::int32_t coins = prefs->get_int("currency");
    const std::string& car = prefs->get_string("Coupe");
    if (coins == 750 && car == "Coupe") return "paid";
    if (coins == 1000 && car.empty()) return "unpaid";
    return std::to_string(coins) + " coins, car \"" + car + "\"";
}

class PaymentFaults : public StoreTest {
  protected:
    // A fresh file with the wallet at 1000, before each attempt.
    void fresh() {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file().string() + suffix);
        open()->set_int("currency", 1000);
    }
    static void pay(Prefs& prefs) {
        PrefsTransaction payment(prefs);
        prefs.set_int("currency", prefs.get_int("currency") - 250);
        prefs.set_string("Coupe", "Coupe");
        payment.commit();
    }
};

// Every file operation of an open and a payment, failed in turn until the n-th is never
// reached. A payment that returns is on disk; one that throws leaves the game reading the
// wallet as before. The file is sound and holds both writes or neither: when the failure
// comes after SQLite wrote the commit out (a failed sync), the next start may find it.
TEST_F(PaymentFaults, EachFailingFileOperationKeepsBothWritesOrNeither) {
    int failed = 0;
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        fresh();
        bool paid = false;
        bool reached = false;
        {
            FaultVfs vfs(FaultVfs::Mode::fail, n);
            try {
                auto prefs = open();
                try {
                    pay(*prefs);
                    paid = true;
                } catch (const StoreError&) {
                    ++failed;
                    EXPECT_EQ(prefs->get_int("currency"), 1000);
                    EXPECT_EQ(prefs->get_string("Coupe"), "");
                    EXPECT_FALSE(prefs->in_transaction());
                }
            } catch (const StoreError&) {
                // The open failed: the payment never started.
            }
            reached = vfs.fired();
        }
        EXPECT_EQ(RawDb(file()).column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        const std::string found = on_disk(file(), log);
        if (paid) {
            EXPECT_EQ(found, "paid");
        } else {
            EXPECT_TRUE(found == "paid" || found == "unpaid") << found;
        }
        if (!reached) break;
    }
    EXPECT_GT(failed, 0);
    EXPECT_TRUE(errors().empty());
}

// The game killed at each file operation of a payment: the next start finds both writes or
// neither, and both once the payment had returned.
TEST_F(PaymentFaults, AKillAtEachFileOperationKeepsBothWritesOrNeither) {
    for (long n = 1;; ++n) {
        SCOPED_TRACE("ends at operation " + std::to_string(n));
        fresh();
        const int child = run_in_child([&] {
            FaultVfs vfs(FaultVfs::Mode::exit, n);
            Log quiet;
            quiet.set_sink([](Log::Level, std::string_view) {});
            pay(*SqlitePrefs::open(file(), quiet));
            return 0;
        });
        ASSERT_TRUE(child == 0 || child == FaultVfs::exit_code) << child;
        const std::string found = on_disk(file(), log);
        EXPECT_TRUE(found == "paid" || found == "unpaid") << found;
        if (child == 0) {
            EXPECT_EQ(found, "paid");
            break;
        }
    }
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace tarmac::testing
