/*
 * Runs a text script against a live game, one command a line. run() reads the lines and puts the
 * place in front of an error; run_line() splits a line into words, looks the first one up in a
 * table and calls its handler with a Context, which finds objects, classes and components by their
 * written names. Handlers act on the engine, input, UI and services or write a reply, and game
 * time moves on through ScriptRunner::frame(). Bad input is thrown as a ScriptError, which ends
 * the script; a quit request ends it without an error.
 */
#include "platform/app/script.hpp"

#include "platform/ads/ad_service.hpp"
#include "platform/app/game.hpp"
#include "platform/core/compat.hpp"
#include "platform/core/game_module.hpp"
#include "platform/physics/car_physics.hpp"
#include "platform/purchasing/purchase_button.hpp"
#include "platform/ui/widgets.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <unordered_map>

namespace tarmac {
namespace {

using Words = std::vector<std::string>;

// The whole word must be an integer that fits: "3.5" stops at the point and is refused, and so are
// an empty word and a number out of range. `what` names the argument in the message.
int to_int(const std::string& s, const char* what) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw ScriptError(std::string(what) + " must be an integer, not \"" + s + "\"");
    return v;
}

// Infinities and NaN are refused here because callers test ranges with < and >, and a NaN would
// slip through both tests.
double to_number(const std::string& s, const char* what) {
    double v = 0;
    auto [p, ec] = compat::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        throw ScriptError(std::string(what) + " must be a number, not \"" + s + "\"");
    return v;
}

// The limits count the command word too, so want(w, 2, 3, ...) means one argument and an optional
// second.
void want(const Words& w, std::size_t min, std::size_t max, const char* form) {
    if (w.size() < min || w.size() > max) throw ScriptError(std::string("expected: ") + form);
}

// Values given as a scene file would give them: numbers, true/false, or text.
nlohmann::json scene_value(const std::string& raw) {
    // The order decides the type: "5" becomes an integer, while "5.0" and "1e3" fail the integer
    // test, which must use up the whole text, and become doubles. Quotes are already gone at this
    // point, so a quoted "true" is a boolean as well.
    if (raw == "true") return true;
    if (raw == "false") return false;
    std::int64_t i = 0;
    if (auto [p, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), i);
        ec == std::errc() && p == raw.data() + raw.size())
        return i;
    double d = 0;
    if (auto [p, ec] = compat::from_chars(raw.data(), raw.data() + raw.size(), d);
        ec == std::errc() && p == raw.data() + raw.size() && std::isfinite(d))
        return d;
    return raw;
}

// Script values cannot name objects: references come from the scene.
class NoRefs final : public RefResolver {
  public:
    // Keeps a reference to the registry, which must outlive the resolver. The FieldErrors thrown
    // below are caught by the set command and reach the script as a ScriptError.
    explicit NoRefs(const ComponentRegistry& r) : m_registry(r) {}
    GameObject& object(const nlohmann::json&) const override {
        throw FieldError("a script cannot set references");
    }
    TemplateRef template_named(const std::string&) const override {
        throw FieldError("a script cannot set references");
    }
    const ComponentRegistry& registry() const override { return m_registry; }

  private:
    const ComponentRegistry& m_registry;
};

} // namespace

// Words are parted by white space, and quotes hold a word with spaces together. A quote counts as
// one only at the start of a word: ab"c stays a single plain word. An empty pair of quotes gives
// an empty word, which matters for setting a text to nothing.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // A # starts a comment only where a word would start, so a#b is one word and a quoted # is
        // kept.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) throw ScriptError("unclosed quote");
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

ScriptRunner::ScriptRunner(Game& game, std::ostream& out) : m_game(game), m_out(out) {}

// A frame function, when set, stands in for the whole frame: neither the engine nor the input is
// stepped here. Without one the engine runs first and the input's frame is ended after it, so that
// what a command put into the input is still there when the engine reads it.
void ScriptRunner::frame() {
    if (m_frame) {
        m_frame();
        return;
    }
    m_game.engine().run_frame(frame_time);
    m_game.input().end_frame();
}

namespace {

// Made anew by run_line() for each command and holds references only, so nothing is carried from
// one command to the next except through the game and the runner.
struct Context {
    Game& game;
    std::ostream& out;
    ScriptRunner& runner;

    Engine& engine() { return game.engine(); }
    // Asks the engine each time, because a load replaces the scene. Do not keep the reference, or
    // an object found through it, across a call to runner.frame().
    Scene& scene() { return game.engine().scene(); }

    // The leading "= " sets replies apart from other output, and the flush lets a program that
    // drives the game through a pipe read the answer before it sends the next line.
    void reply(const std::string& text) { out << "= " << text << '\n' << std::flush; }

    // "@Label" means the object that carries the scene's first Label; any other text is looked up
    // as an object's name. The lookup does not ask whether the object is active: commands that
    // care test that themselves.
    GameObject& object_named(const std::string& name) {
        if (!name.empty() && name[0] == '@') {
            const ClassInfo& info = class_named(name.substr(1));
            if (Component* c = first_of(info)) return c->game_object();
            throw ScriptError("no object carries a " + info.name);
        }
        if (GameObject* o = scene().find_any(name)) return *o;
        throw ScriptError("no object named \"" + name + "\"");
    }

    const ClassInfo& class_named(const std::string& name) {
        if (const ClassInfo* info = game.registry().find(name)) return *info;
        throw ScriptError("unknown component class \"" + name + "\"");
    }

    Component* first_of(const ClassInfo& info) { return scene().first_component(info); }

    // "[OBJECT/]Class.member" -> the component and the member name.
    std::pair<Component*, std::string> member(const std::string& written) {
        // Splits at the last dot, so an object's name may hold dots: "lap.1/Label.text" gives the
        // target "lap.1/Label" and the member "text". A dot at the very end leaves no member and
        // is refused.
        const auto dot = written.rfind('.');
        if (dot == std::string::npos || dot + 1 == written.size())
            throw ScriptError("expected [OBJECT/]Class.name, not \"" + written + "\"");
        std::string target = written.substr(0, dot);
        std::string name = written.substr(dot + 1);
        return {&component(target), name};
    }

    Component& component(const std::string& target) {
        // Splits at the last slash, so "menu/title/Label" is the Label on the object "menu/title".
        // With no slash the scene's first component of the class is meant. The class is looked up
        // before the object, so an unknown class is the error reported when both are wrong.
        const auto slash = target.rfind('/');
        const ClassInfo& info =
            class_named(slash == std::string::npos ? target : target.substr(slash + 1));
        if (slash == std::string::npos) {
            if (Component* c = first_of(info)) return *c;
            throw ScriptError("no " + info.name + " in the scene");
        }
        GameObject& o = object_named(target.substr(0, slash));
        if (Component* c = o.component_of(info)) return *c;
        throw ScriptError("\"" + o.name() + "\" has no " + info.name);
    }

    // The player's car, as the game module knows it, and its physics controller.
    CarPhysics& placed_car() {
        GameObject* car = game.module().player_car(engine());
        if (!car) throw ScriptError("no car has been placed");
        CarPhysics* physics = car->get_component<CarPhysics>();
        if (!physics) throw ScriptError("the placed car has no car physics controller");
        return *physics;
    }

    // `at` is the position of the optional FINGER word; when it is left out, finger 0 is used.
    int finger(const Words& w, std::size_t at) {
        return w.size() > at ? to_int(w[at], "FINGER") : 0;
    }
};

// --- the ad and purchase services' commands ------------------------------------------------

AdServiceControls& ad_controls(Context& c) {
    if (AdServiceControls* controls = c.game.ads().controls()) return *controls;
    throw ScriptError("this ad service takes no script commands");
}

void ads_command(Context& c, const Words& w) {
    const char* form = "ads init|state, ads ready PLACEMENT, ads next PLACEMENT "
                       "failed|skipped|finished, or ads press close|skip";
    AdServiceControls& ads = ad_controls(c);
    // Builds the error without throwing it, so the throw stays visible where it is used.
    auto no_placement = [&](const std::string& p) {
        return ScriptError("the ad service has no placement \"" + p + "\"");
    };
    // Every branch checks the number of words as well, so a known word with an argument too few or
    // too many falls through to the usage error at the end.
    if (w.size() == 2 && w[1] == "init") {
        ads.finish_initialising();
    } else if (w.size() == 2 && w[1] == "state") {
        c.reply(ads.state());
    } else if (w.size() == 3 && w[1] == "ready") {
        if (!ads.make_ready(w[2])) throw no_placement(w[2]);
    } else if (w.size() == 4 && w[1] == "next") {
        // The result is checked before the placement, so a misspelt result changes nothing in the
        // service.
        const std::optional<ShowResult> result = show_result_named(w[3]);
        if (!result) throw ScriptError("expected: ads next PLACEMENT failed|skipped|finished");
        if (!ads.set_next_result(w[2], *result)) throw no_placement(w[2]);
    } else if (w.size() == 3 && w[1] == "press" && (w[2] == "close" || w[2] == "skip")) {
        ads.press(w[2] == "close" ? AdServiceControls::Button::close
                                  : AdServiceControls::Button::skip);
    } else {
        throw ScriptError(std::string("expected: ") + form);
    }
}

// The scene's first purchase button of a product of the catalogue, active or not.
PurchaseButton& purchase_button(Context& c, const std::string& product) {
    // Asking the catalogue first keeps two mistakes apart: a product the store does not have, and
    // one that has no button in this scene.
    if (!c.game.purchasing().product(product))
        throw ScriptError("the store has no product \"" + product + "\"");
    for (const auto& object : c.scene().objects())
        for (const auto& component : object->components())
            if (auto* button = dynamic_cast<PurchaseButton*>(component.get()))
                if (button->productId == product && !object->destroyed()) return *button;
    throw ScriptError("no purchase button of \"" + product + "\" in the scene");
}

void purchase_command(Context& c, const Words& w) {
    PurchaseService& store = c.game.purchasing();
    // May be null for a store without script controls. That is tested only after "list", which
    // needs nothing but the catalogue and so works with any store.
    PurchaseServiceControls* controls = store.controls();
    if (w.size() == 2 && w[1] == "list") {
        for (const Product& p : store.catalogue())
            c.reply(p.id);
        return;
    }
    if (!controls) throw ScriptError("this store takes no script commands");
    if (w.size() == 3 && w[1] == "complete") {
        // Complete and fail both need a button of the product in the current scene, and throw
        // before the store is touched when there is none.
        PurchaseButton& button = purchase_button(c, w[2]);
        controls->complete(w[2], button, button);
    } else if (w.size() == 4 && w[1] == "fail") {
        const std::optional<PurchaseFailureReason> reason = purchase_failure_named(w[3]);
        if (!reason) throw ScriptError("no failure reason named \"" + w[3] + "\"");
        PurchaseButton& button = purchase_button(c, w[2]);
        controls->fail(w[2], *reason, button, button);
    } else if (w.size() == 3 && w[1] == "press" && (w[2] == "buy" || w[2] == "cancel")) {
        controls->press(w[2] == "buy" ? PurchaseServiceControls::Button::buy
                                      : PurchaseServiceControls::Button::cancel);
    } else {
        throw ScriptError("expected: purchase list, purchase complete PRODUCT, purchase fail "
                          "PRODUCT REASON, or purchase press buy|cancel");
    }
}

using Command = std::function<void(Context&, const Words&)>;

// The commands, by first word. Adding a command is adding an entry.
const std::unordered_map<std::string, Command>& commands() {
    // Built at the first call and shared from then on. The handlers capture nothing, so one table
    // serves every runner; what they need comes in through the Context. Each handler checks its
    // own words, w[0] being the command itself.
    static const std::unordered_map<std::string, Command> table = {
        {"load",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "load N");
             const int index = to_int(w[1], "N");
             if (index < 0 || index >= c.engine().scene_count())
                 throw ScriptError("no scene with build index " + w[1]);
             const Scene* before = &c.scene();
             c.engine().load_scene(index);
             c.runner.frame(); // the load happens at the end of this frame
             if (&c.scene() != before) c.runner.frame(); // the new scene's first frame tick
         }},
        {"frames",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "frames N");
             const int n = to_int(w[1], "N");
             if (n < 0) throw ScriptError("N must not be negative");
             // The quit request is tested before every frame, so no frame runs after the one in
             // which the game asked to quit.
             for (int i = 0; i < n && !c.engine().quit_requested(); ++i)
                 c.runner.frame();
         }},
        {"seconds",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "seconds S");
             const double s = to_number(w[1], "S");
             if (s < 0) throw ScriptError("S must not be negative");
             // A day of game time is more than any script needs, and keeps the count exact.
             if (s > 86400) throw ScriptError("S must be at most 86400 (a day)");
             // Rounds to the nearest frame instead of cutting off, since the division can land
             // just below a whole number and would then lose a frame. Less than half a frame gives
             // no frame at all.
             const auto n = static_cast<long>(std::llround(s / ScriptRunner::frame_time));
             for (long i = 0; i < n && !c.engine().quit_requested(); ++i)
                 c.runner.frame();
         }},
        {"call",
         [](Context& c, const Words& w) {
             want(w, 2, 3, "call [OBJECT/]Class.operation [INT]");
             auto [component, name] = c.member(w[1]);
             const OpInfo* op = component->class_info().op(name);
             // An operation that exists but is not bindable is reported as missing, like one with
             // a wrong name.
             if (!op || !op->bindable)
                 throw ScriptError(component->class_info().name + " has no operation \"" + name +
                                   "\"");
             if (op->args == OpInfo::Args::event)
                 throw ScriptError(w[1] +
                                   " is fired by a service event; use that service's command");
             const bool takes_int = op->args == OpInfo::Args::integer;
             // Catches both mistakes at once: an integer left out where the operation takes one,
             // and an integer given where it takes none.
             if (takes_int != (w.size() == 3))
                 throw ScriptError(w[1] +
                                   (takes_int ? " takes one integer" : " takes no argument"));
             c.engine().call(*component, *op, takes_int ? to_int(w[2], "INT") : 0);
         }},
        {"press",
         [](Context& c, const Words& w) {
             want(w, 2, 3, "press NAME [FINGER]");
             GameObject& o = c.object_named(w[1]);
             const int f = c.finger(w, 2);
             // Pressing an inactive object does nothing and is no error. The finger is read before
             // this test, so a bad FINGER is still reported. The finger stays down until a release
             // with the same number.
             if (o.active_in_hierarchy()) c.game.ui().pointer_down(f, o);
         }},
        {"release",
         [](Context& c, const Words& w) {
             want(w, 2, 3, "release NAME [FINGER]");
             GameObject& o = c.object_named(w[1]);
             // Unlike a press, the release is sent even when the object is inactive, with no
             // object to land on. A finger pressed on a button that has since been hidden is thus
             // still let go.
             c.game.ui().pointer_up(c.finger(w, 2), o.active_in_hierarchy() ? &o : nullptr);
         }},
        {"click",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "click NAME");
             GameObject& o = c.object_named(w[1]);
             if (o.active_in_hierarchy()) c.game.ui().click(o);
         }},
        {"axis",
         [](Context& c, const Words& w) {
             want(w, 2, 3, "axis NAME [VALUE]");
             if (w.size() == 2)
                 c.reply(format_float(c.game.input().axis(w[1])));
             else
                 c.game.input().set_axis(w[1], "script",
                                         static_cast<float>(to_number(w[2], "VALUE")));
         }},
        {"key",
         [](Context& c, const Words& w) {
             want(w, 3, 3, "key NAME down|up");
             if (w[2] != "down" && w[2] != "up") throw ScriptError("expected: key NAME down|up");
             c.game.input().set_key(w[1], w[2] == "down");
         }},
        {"pointer",
         [](Context& c, const Words& w) {
             // These go to the input itself and not to the UI, so they name no object; press,
             // release and click are the commands for buttons.
             if (w.size() == 2 && (w[1] == "held" || w[1] == "released")) {
                 c.game.input().set_pointer_held(w[1] == "held");
             } else if (w.size() == 4 && w[1] == "move") {
                 c.game.input().add_pointer_delta({static_cast<float>(to_number(w[2], "DX")),
                                                   static_cast<float>(to_number(w[3], "DY"))});
             } else {
                 throw ScriptError("expected: pointer held|released, or pointer move DX DY");
             }
         }},
        {"set",
         [](Context& c, const Words& w) {
             want(w, 3, 3, "set [OBJECT/]Class.field VALUE");
             auto [component, name] = c.member(w[1]);
             const FieldInfo* field = component->class_info().field(name);
             // Setting asks for a field marked settable, while get reads any field the class
             // lists.
             if (!field || !field->settable)
                 throw ScriptError(component->class_info().name + " has no field \"" + name +
                                   "\" that can be set");
             const NoRefs resolver(c.game.registry());
             try {
                 // The value is tried first as the type it looks like. For "set Label.text 42"
                 // that is the integer 42; if the field refuses it, the second try hands over the
                 // text "42".
                 field->read(*component, scene_value(w[2]), resolver);
             } catch (const FieldError& first) {
                 // A text that happens to look like a number.
                 try {
                     field->read(*component, nlohmann::json(w[2]), resolver);
                 } catch (const FieldError&) {
                     // When both tries fail, the first error is the one shown, as it speaks of the
                     // value in the form the script's writer most likely meant.
                     throw ScriptError(w[1] + ": " + first.what());
                 }
             }
         }},
        {"get",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "get [OBJECT/]Class.field");
             auto [component, name] = c.member(w[1]);
             const FieldInfo* field = component->class_info().field(name);
             if (!field)
                 throw ScriptError(component->class_info().name + " has no field \"" + name + "\"");
             c.reply(component->class_info().name + "." + name + " " + field->text(*component));
         }},
        {"text",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "text NAME");
             GameObject& o = c.object_named(w[1]);
             const Label* label = o.get_component<Label>();
             if (!label) throw ScriptError("\"" + o.name() + "\" has no Label");
             c.reply("\"" + label->text + "\"");
         }},
        {"active",
         [](Context& c, const Words& w) {
             want(w, 2, 3, "active NAME [true|false]");
             GameObject& o = c.object_named(w[1]);
             // The reply takes the object's parents into account, while the setting below changes
             // the object's own state. An object under an inactive parent can therefore still read
             // "inactive" after being set to true.
             if (w.size() == 2) {
                 c.reply(o.active_in_hierarchy() ? "active" : "inactive");
             } else if (w[2] == "true" || w[2] == "false") {
                 // Shows or hides it as a component would (a staged screen, a debugging aid).
                 o.set_active(w[2] == "true");
             } else {
                 throw ScriptError("expected: active NAME [true|false]");
             }
         }},
        {"pref",
         [](Context& c, const Words& w) {
             Prefs& prefs = c.game.prefs();
             if (w.size() == 3 && w[1] == "get-int") {
                 c.reply(std::to_string(prefs.get_int(w[2])));
             } else if (w.size() == 3 && w[1] == "get-string") {
                 c.reply("\"" + prefs.get_string(w[2]) + "\"");
             } else if (w.size() == 4 && w[1] == "set-int") {
                 // A store that fails to write throws a StoreError, which run_line() logs without
                 // ending the script.
                 prefs.set_int(w[2], to_int(w[3], "V"));
             } else if (w.size() == 4 && w[1] == "set-string") {
                 prefs.set_string(w[2], w[3]);
             } else {
                 throw ScriptError(
                     "expected: pref get-int|get-string KEY, or pref set-int|set-string KEY V");
             }
         }},
        {"scene",
         [](Context& c, const Words& w) {
             want(w, 1, 1, "scene");
             c.reply(std::to_string(c.scene().build_index()));
         }},
        {"clock",
         [](Context& c, const Words& w) {
             want(w, 1, 1, "clock");
             // Replies with the engine's time scale, not with a time.
             c.reply(format_float(c.engine().time_scale()));
         }},
        {"quit",
         [](Context& c, const Words& w) {
             want(w, 1, 1, "quit");
             // The command itself only asks for the end; run_line() then returns false, and run()
             // reads no further line.
             c.engine().quit();
         }},
        {"fps",
         [](Context& c, const Words& w) {
             want(w, 1, 1, "fps");
             // This is the rate the engine aims for, not a measured one.
             c.reply(std::to_string(c.engine().target_frame_rate()));
         }},
        {"speed",
         [](Context& c, const Words& w) {
             want(w, 1, 1, "speed");
             c.reply(format_whole(c.placed_car().current_speed_mph()));
         }},
        {"gear",
         [](Context& c, const Words& w) {
             want(w, 1, 1, "gear");
             c.reply(std::to_string(c.placed_car().current_gear()));
         }},
        {"where",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "where NAME");
             // Uses find() and not object_named(), so an inactive object is an error here and the
             // @Class form is not understood.
             GameObject* o = c.scene().find(w[1]);
             if (!o) throw ScriptError("no active object named \"" + w[1] + "\"");
             const glm::vec3 p = o->transform().position();
             char text[160];
             // Writes x, y, z and the turn about the y axis, as in "1.00 0.50 -3.25 90.00". The
             // size limit makes snprintf cut extreme values short instead of writing past the
             // buffer.
             std::snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", static_cast<double>(p.x),
                           static_cast<double>(p.y), static_cast<double>(p.z),
                           static_cast<double>(o->transform().euler_angles().y));
             c.reply(text);
         }},
        {"rect",
         [](Context& c, const Words& w) {
             want(w, 2, 3, "rect NAME [WxH]");
             // On a screen of W x H pixels the canvas keeps the reference's short side.
             glm::vec2 canvas = reference_canvas;
             // With "1280x720" the layout is worked out for a screen of that size, so a script can
             // check other screen shapes without a window. Without it the reference canvas is
             // used.
             if (w.size() == 3) {
                 const std::size_t x = w[2].find('x');
                 if (x == std::string::npos) throw ScriptError("expected: rect NAME [WxH]");
                 const int width = to_int(w[2].substr(0, x), "W");
                 const int height = to_int(w[2].substr(x + 1), "H");
                 if (width <= 0 || height <= 0)
                     throw ScriptError("the screen's width and height must be above 0");
                 canvas = canvas_size({static_cast<float>(width), static_cast<float>(height)});
             }
             GameObject& o = c.object_named(w[1]);
             const UiRect* r = o.get_component<UiRect>();
             if (!r) throw ScriptError("\"" + o.name() + "\" has no UiRect");
             const Rect at = r->rect(canvas);
             // The order is left or lower x, then y, width and height, in canvas units and not in
             // screen pixels.
             c.reply(format_float(at.min.x) + " " + format_float(at.min.y) + " " +
                     format_float(at.size.x) + " " + format_float(at.size.y));
         }},
        {"touch",
         [](Context& c, const Words& w) {
             want(w, 5, 5, "touch down|move|up FINGER X Y");
             if (w[1] != "down" && w[1] != "move" && w[1] != "up")
                 throw ScriptError("expected: touch down|move|up FINGER X Y");
             if (!c.runner.can_touch())
                 throw ScriptError("touch needs a window (run without --headless)");
             const float x = static_cast<float>(to_number(w[3], "X"));
             const float y = static_cast<float>(to_number(w[4], "Y"));
             // Both ends are allowed, so 0 and 1 are the window's edges. The finger is read after
             // this, so a position out of range is reported first.
             if (x < 0 || x > 1 || y < 0 || y > 1)
                 throw ScriptError("X and Y are fractions of the window, 0 to 1");
             c.runner.touch(w[1], to_int(w[2], "FINGER"), x, y);
         }},
        {"focus",
         [](Context& c, const Words& w) {
             if (w.size() != 2 || w[1] != "lost") throw ScriptError("expected: focus lost");
             if (!c.runner.can_lose_focus())
                 throw ScriptError("focus needs a window (run without --headless)");
             c.runner.lose_focus();
         }},
        {"screenshot",
         [](Context& c, const Words& w) {
             want(w, 2, 2, "screenshot FILE");
             if (!c.runner.can_screenshot())
                 throw ScriptError("screenshot needs a window (run without --headless)");
             c.runner.screenshot(w[1]);
         }},
        {"autopilot",
         [](Context& c, const Words& w) {
             // Accepts "on", "on PACE" and "off" and nothing longer.
             const bool on = w.size() >= 2 && w[1] == "on" && w.size() <= 3;
             if (!on && !(w.size() == 2 && w[1] == "off"))
                 throw ScriptError("expected: autopilot on [PACE], or autopilot off");
             std::optional<float> pace;
             if (on) {
                 pace = w.size() == 3 ? static_cast<float>(to_number(w[2], "PACE")) : 1.0f;
                 // The message may use w[2]: the default of 1.0 passes this test, so a failure
                 // means that the word was given. The value is already a float, so a written 0.1
                 // equals 0.1f and is accepted.
                 if (*pace < 0.1f || *pace > 1.0f)
                     throw ScriptError("PACE must be 0.1 to 1, not " + w[2]);
             }
             // An empty pace is how "off" is passed on. The module answers false when it cannot do
             // what was asked.
             if (!c.game.module().autopilot(c.engine(), c.game.ui(), pace))
                 throw ScriptError("no race to drive in this scene");
         }},
        {"ads", ads_command},
        {"purchase", purchase_command},
        {"contact",
         [](Context& c, const Words& w) {
             want(w, 4, 4, "contact enter|leave|collide [OBJECT/]Class TAG");
             // Left without a value on purpose of the chain below: each branch sets it or throws,
             // so it is set by the time it is used.
             ContactEvent::Kind kind;
             if (w[1] == "enter")
                 kind = ContactEvent::Kind::enter;
             else if (w[1] == "leave")
                 kind = ContactEvent::Kind::leave;
             else if (w[1] == "collide")
                 kind = ContactEvent::Kind::collide;
             else
                 throw ScriptError("expected: contact enter|leave|collide [OBJECT/]Class TAG");
             // Hands the contact straight to the engine, so no bodies have to meet. The component
             // is named without a member, and TAG is passed on as written, with no check.
             c.engine().inject_contact(c.component(w[2]), kind, w[3]);
         }},
    };
    return table;
}

} // namespace

// Returns false once the game has asked to quit. An empty line or a comment has no words and runs
// nothing, but still reports the quit state. A ScriptError from a handler goes through to the
// caller.
bool ScriptRunner::run_line(const std::string& line) {
    const Words words = split_words(line);
    if (words.empty()) return !m_game.engine().quit_requested();
    const auto& table = commands();
    auto it = table.find(words[0]);
    if (it == table.end()) throw ScriptError("unknown command \"" + words[0] + "\"");
    Context context{m_game, m_out, *this};
    try {
        it->second(context, words);
    } catch (const StoreError& e) {
        // The platform reports a failed store write; the script goes on.
        m_game.log().error(e.what());
    }
    return !m_game.engine().quit_requested();
}

// Lines are counted from 1, blank ones included, so that the number matches an editor's. A quit
// request leaves the rest of the script unread.
void ScriptRunner::run(std::istream& script, const std::string& name) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // getline leaves the carriage return of a Windows line ending in place; it would otherwise
        // be repeated in error messages.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            if (!run_line(line)) return;
        } catch (const ScriptError& e) {
            // Gives for example: demo.txt:3: unknown command "jump": jump. Other kinds of
            // exception pass through without the place.
            throw ScriptError(name + ":" + std::to_string(number) + ": " + e.what() + ": " + line);
        }
    }
}

} // namespace tarmac
