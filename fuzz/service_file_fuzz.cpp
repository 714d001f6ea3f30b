// The platform services' data files (data/ads_test_mode.json, data/store_test_catalogue.json)
// are read at every start; whatever one holds must end in a clean DataFileError (the service
// stays off, the game goes on) or a service that works. Each input is read as both files;
// what is accepted is started and run: the ad service initialises, shows every placement and
// its banner and is stepped through a minute of adverts; the store's catalogue is drawn.
#include "platform/ads/local_ad_service.hpp"
#include "platform/core/data_file.hpp"
#include "platform/core/log.hpp"
#include "platform/core/service_queue.hpp"
#include "platform/purchasing/test_store.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace tarmac;

namespace {

void run_ads(const TestAdConfig& config) {
    Log log;
    log.set_sink([](Log::Level, std::string_view) {});
    ServiceQueue queue;
    LocalAdService ads(config, "fuzz", log, queue);
    ads.initialize("fuzz", true);
    std::vector<OverlayShape> shapes;
    const glm::vec2 canvas(1280, 720);
    for (int step = 0; step < 120; ++step) {
        ads.advance(0.5);
        if (step % 10 == 0) {
            for (const TestPlacement& p : config.placements) {
                if (p.banner) {
                    ads.show_banner(p.id);
                } else {
                    ads.show(p.id);
                }
            }
            ads.show();
        }
        shapes.clear();
        ads.draw(shapes, canvas);
        if (step % 7 == 0)
            ads.press(step % 2 ? AdServiceControls::Button::skip
                               : AdServiceControls::Button::close);
        (void)ads.state();
    }
}

void run_store(const std::vector<Product>& catalogue) {
    ServiceQueue queue;
    TestStore store(catalogue, queue);
    std::vector<OverlayShape> shapes;
    store.draw(shapes, glm::vec2(1280, 720));
    for (const Product& p : store.catalogue())
        (void)store.pending(p.id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const TestAdConfig config = read_test_ad_config(DataReader(text, "ads_test_mode.json"));
        run_ads(config);
    } catch (const DataFileError&) {
    }
    try {
        const std::vector<Product> catalogue =
            read_test_catalogue(DataReader(text, "store_test_catalogue.json"));
        run_store(catalogue);
    } catch (const DataFileError&) {
    }
    return 0;
}
