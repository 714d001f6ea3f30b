/*
 * Checks the reading of the test store's catalogue. The JSON in the source tree must yield three
 * packs in a fixed order, and broken texts must raise a DataFileError whose message holds the path
 * of the fault. Purchase failure reasons must also survive the trip from number to name and back.
 */
#include "platform/purchasing/test_store.hpp"

#include <gmock/gmock.h>

using namespace tarmac;

namespace {

TEST(TestCatalogue, TheShippedCatalogueSellsThreeCoinPacks) {
    const std::vector<Product> products = read_test_catalogue(
        DataReader(std::filesystem::path(TARMAC_SOURCE_DIR) / "data/store_test_catalogue.json"));
    std::vector<std::string> ids;
    for (const Product& p : products) {
        ids.push_back(p.id);
        EXPECT_FALSE(p.title.empty());
        EXPECT_FALSE(p.price.empty());
    }
    // ElementsAre compares the order as well as the ids, so swapping two packs in the JSON fails
    // here just as a fourth pack does.
    EXPECT_THAT(ids, ::testing::ElementsAre("coins_250", "coins_1000", "coins_5000"));
}

TEST(TestCatalogue, BrokenCataloguesAreRefusedNamingThePlace) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"products": [], "currency": "EUR"})", "store.json: /currency: unknown key"},
        {R"({"products": {}})", "/products: expected a list"},
        {R"({"products": [{"id": "a", "title": "A", "price": "1", "type": "consumable", "coins": 5}]})",
         "/products/0/coins: unknown key"},
        {R"({"products": [{"id": "a b", "title": "A", "price": "1", "type": "consumable"}]})",
         "/products/0/id: \"a b\" is not one word"},
        {R"({"products": [{"id": "../x", "title": "A", "price": "1", "type": "consumable"}]})",
         "/products/0/id: \"../x\" is not one word"},
        {R"({"products": [{"id": "a", "title": "", "price": "1", "type": "consumable"}]})",
         "/products/0/title: expected a text"},
        {R"({"products": [{"id": "a", "title": "A", "type": "consumable"}]})",
         "/products/0/price: missing"},
        {R"({"products": [{"id": "a", "title": "A", "price": "1", "type": "subscription"}]})",
         "/products/0/type: the test store sells only \"consumable\" products"},
        {R"({"products": [{"id": "a", "title": "A", "price": "1", "type": "consumable"},
                          {"id": "a", "title": "B", "price": "2", "type": "consumable"}]})",
         "/products/1/id: \"a\" twice"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        try {
            read_test_catalogue(DataReader(std::string(text), "store.json"));
            // Reached only if the read did not throw; without it, a broken catalogue that was
            // accepted would pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const DataFileError& e) {
            // A substring match, so a row may leave out the file name that the first row shows in
            // front of the path.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(error));
        }
    }
}

TEST(TestCatalogue, FailureReasonsReadBackByName) {
    // Covers reasons 0 to 7; one numbered 8 is not checked until this bound is raised.
    for (int reason = 0; reason < 8; ++reason) {
        const auto named = purchase_failure_named(purchase_failure_name(reason));
        ASSERT_TRUE(named.has_value()) << reason;
        EXPECT_EQ(static_cast<int>(*named), reason);
    }
    // An unknown name gives an empty optional, not some default reason.
    EXPECT_FALSE(purchase_failure_named("userCancelled").has_value());
}

} // namespace
