/*
 * Runs the car showroom: a turntable with one car on it, labels for price and balance, and the
 * buttons to browse, buy and start. The chosen index lives both in vehiclePointer and in the store
 * under "pointer". awake() brings the two into line, step() moves them together, and getCarInfo()
 * redraws the labels from the store, so a change must be stored before it is called.
 */
#include "progression/rotatecar.hpp"

#include "driving/car_user_control.hpp"
#include "flow/scene_catalogue.hpp"
#include "flow/wallet.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

#include <string>

namespace tarmac {

namespace {

constexpr const char* pointer_key = "pointer";
constexpr const char* wallet_key = "currency";

std::string outside(std::int64_t index, std::size_t count) {
    return "car index " + std::to_string(index) + " is outside the catalogue of " +
           std::to_string(count) + " cars";
}

} // namespace

void rotatecar::describe(Schema<rotatecar>& s) {
    s.field("toRotate", &rotatecar::toRotate)
        .field("buyButton", &rotatecar::buyButton)
        .field("startButton", &rotatecar::startButton)
        .field("listofvechile", &rotatecar::listofvechile)
        .field("rotateSpeed", &rotatecar::rotateSpeed)       // degrees per second, default 15
        .field("vehiclePointer", &rotatecar::vehiclePointer) // replaced by "pointer" on waking
        .field("currency", &rotatecar::currency)
        .field("carInfo", &rotatecar::carInfo)
        .op("getCarInfo", &rotatecar::getCarInfo)
        .op("rightbutton", &rotatecar::rightbutton)
        .op("Leftbutton", &rotatecar::Leftbutton)
        .op("BuyButton", &rotatecar::BuyButton)
        .op("StartGameButton", &rotatecar::StartGameButton);
}

void rotatecar::awake() {
    Prefs& prefs = engine().prefs();
    vehiclePointer = prefs.get_int(pointer_key);
    const std::size_t count = listofvechile->vechial.size();
    // Checked first because the fallback below picks index 0, which needs at least one car.
    if (count == 0) throw ConfigError(outside(vehiclePointer, count));
    if (vehiclePointer < 0 || static_cast<std::size_t>(vehiclePointer) >= count) {
        // A catalogue that shrank since the car was chosen. Showing the first car and storing
        // that choice keeps the turntable, the labels and the next race in agreement.
        engine().report(*this, "awake",
                        outside(vehiclePointer, count) + "; the first car is chosen");
        vehiclePointer = 0;
        prefs.set_int(pointer_key, vehiclePointer);
    }
    show(vehiclePointer);
    getCarInfo();
}

void rotatecar::physics_tick() {
    Transform& table = toRotate->transform();
    // Turning about the table's own position and up axis spins it in place, and the car parented
    // to it turns along. At 15 degrees per second a tick of 0.02 s adds 0.3 degrees.
    table.rotate_around(table.position(), table.up(), rotateSpeed * engine().delta_time());
}

// Reads the car's data from its template's prototype, so a price or name can be looked up without
// placing a car in the scene.
const CarUserControl& rotatecar::entry(std::int32_t index) {
    const std::vector<TemplateRef>& cars = listofvechile->vechial;
    if (index < 0 || static_cast<std::size_t>(index) >= cars.size())
        throw ConfigError(outside(index, cars.size()));
    const TemplateRef& car = cars[static_cast<std::size_t>(index)];
    const auto* control = engine().template_prototype(car).get_component<CarUserControl>();
    if (!control) throw ConfigError("car template \"" + car.name() + "\" has no CarUserControl");
    return *control;
}

void rotatecar::getCarInfo() {
    Prefs& prefs = engine().prefs();
    // The index comes from the store and not from vehiclePointer, which is why step() writes it
    // before calling here.
    const CarUserControl& car = entry(prefs.get_int(pointer_key));
    const std::string& name = car.carName;
    // A car is owned when its name is stored under itself as the key, the entry that BuyButton()
    // writes. Two cars with the same carName would therefore share ownership.
    if (prefs.get_string(name) == name) {
        carInfo->text = "Owned";
        startButton->set_active(true);
        buyButton->set_active(false);
        currency->text = "$" + std::to_string(prefs.get_int(wallet_key));
    } else {
        currency->text = "$" + std::to_string(prefs.get_int(wallet_key));
        carInfo->text = name + " $ " + std::to_string(car.carPrice);
        startButton->set_active(false);
        buyButton->set_active(true);
    }
}

void rotatecar::show(std::int32_t index) {
    const std::vector<TemplateRef>& cars = listofvechile->vechial;
    if (index < 0 || static_cast<std::size_t>(index) >= cars.size())
        throw ConfigError(outside(index, cars.size()));
    // glm::quat takes w first, so these arguments are the identity rotation.
    GameObject& car = engine().instantiate(cars[static_cast<std::size_t>(index)], glm::vec3(0.0f),
                                           glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    car.transform().set_parent(&toRotate.get(), true);
}

// The range is not tested before the index is stored; the two arrow buttons make sure that the
// neighbour exists.
void rotatecar::step(std::int32_t by) {
    // The selection is stored before the shown car goes: a refused write then leaves the car,
    // the field and the store as they were, instead of an empty turntable.
    const std::int32_t next = vehiclePointer + by;
    engine().prefs().set_int(pointer_key, next);
    // The shown car is found by its tag and not through a kept pointer, so this has to happen
    // before show() brings in the next one.
    if (GameObject* shown = game_object().scene().find_with_tag("Player")) engine().destroy(*shown);
    vehiclePointer = next;
    show(vehiclePointer);
    getCarInfo();
}

void rotatecar::rightbutton() {
    // Subtracting in signed 64 bits makes an empty list give -1 instead of wrapping round to a
    // huge value. With three cars last is 2, and a press at index 2 does nothing.
    const auto last = static_cast<std::int64_t>(listofvechile->vechial.size()) - 1;
    if (vehiclePointer >= last) return;
    step(+1);
}

void rotatecar::Leftbutton() {
    // Browsing stops at the first car and does not wrap to the last.
    if (vehiclePointer < 1) return;
    step(-1);
}

void rotatecar::BuyButton() {
    Prefs& prefs = engine().prefs();
    const CarUserControl& car = entry(prefs.get_int(pointer_key));
    const std::string& name = car.carName;
    {
        // The coins and the ownership entry are kept together or not at all.
        PrefsTransaction payment(prefs);
        // A refused payment leaves before the ownership entry is written and before commit(), and
        // the labels stay as they are.
        if (!debit(prefs, car.carPrice)) return;
        prefs.set_string(name, name);
        payment.commit();
    }
    // Runs once the payment is committed, so the labels show the reduced balance and "Owned", and
    // the start button replaces the buy button.
    getCarInfo();
}

void rotatecar::StartGameButton() {
    // The chosen car is not handed over here: awake() and step() keep it in the store under
    // "pointer", where it outlasts this scene.
    engine().load_scene(scenes::main_menu);
}

} // namespace tarmac
