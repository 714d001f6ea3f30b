/*
 * Checks how JSON scenes and templates become live objects, by writing them to files and opening
 * them through a real engine. A shared helper writes scene 1, opens it and turns the outcome into
 * one string, empty on success, so that tables of bad input can check the file, path and reason in
 * the error line. Other tests follow good input into fields, references, bindings and overridden
 * template copies. The last ones check that a failed copy or load leaves the current scene as it
 * was.
 */
#include "platform/core/scene_loader.hpp"

#include "probe.hpp"
#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;
using ::testing::HasSubstr;

namespace {

// Gives the tests an engine that knows Probe and two templates: car, which loads, and broken,
// whose text for the integer field count is refused when a scene copies it.
class Loader : public EngineFixture {
  protected:
    Loader() {
        registry.add<Probe>("Probe");
        make_engine();
        write("templates/car.json", R"({"name": "Car", "components": [{"type": "Probe"}]})");
        write("templates/broken.json",
              R"({"name": "Car", "components": [{"type": "Probe", "count": "many"}]})");
    }

    // The single error line of a scene that fails to load, or "" when it loads.
    std::string load_error(const std::string& json) {
        // Scene 1 is rewritten on each call, and the lines are cleared before the load, so that
        // errors() holds the lines of this load only and a caller may check that there is exactly
        // one.
        write("scenes/1.json", json);
        lines.clear();
        const bool ok = engine_->open_scene(1);
        if (ok) return "";
        // A load that fails in silence must not look like one that worked, so it gives a text of
        // its own instead of the empty string.
        return errors().empty() ? "no error line" : errors().front();
    }
};

// Each case must give a single error line with a .json file name, the JSON path of the fault and
// the reason. Paths count from 0, so the second object's id is at /objects/1/id.
TEST_F(Loader, EveryMalformedSceneNamesTheFileThePathAndTheReason) {
    struct Case {
        const char* name;
        std::string json;
        std::string path;
        std::string reason;
    };
    // The opening of a scene with one object, cut off inside its Probe component. A case adds the
    // field under test and must then close the component, the components list, the object, the
    // objects list and the scene, which is the }]}]} at its end.
    const std::string probe_at =
        R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", )";
    // A leaf 64 levels of children below its root: one level deeper than the loader takes.
    std::string nested = R"({"name": "Leaf"})";
    std::string nested_path = "/objects/0";
    for (int level = 0; level < 64; ++level) {
        // One wrap adds 14 characters in front and 2 behind. The check after the loop relies on
        // these lengths: substr(14, size - 16) takes off the outermost wrap and leaves a leaf 63
        // levels down.
        nested = R"({"children": [)" + nested + "]}";
        nested_path += "/children/0";
    }
    // One level less still loads.
    ASSERT_EQ(load_error(R"({"objects": [)" + nested.substr(14, nested.size() - 16) + "]}"), "");
    const std::vector<Case> cases = {
        {"not JSON at all", "this is { not json", "/", "not valid JSON"},
        {"number past the range of a double", "{\"objects\": [\n  {\"position\": [1e400, 0, 0]}]}",
         "/",
         "line 2, column 17: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"not an object", "[1, 2]", "/", "an object with \"objects\""},
        {"no objects", "{}", "/objects", "expected a list of objects"},
        {"unknown top key", R"({"objects": [], "extra": 1})", "/extra", "unknown key \"extra\""},
        {"unknown object key", R"({"objects": [{"nmae": "A"}]})", "/objects/0/nmae",
         "unknown key \"nmae\""},
        {"unknown component", R"({"objects": [{"components": [{"type": "Probee"}]}]})",
         "/objects/0/components/0/type", "unknown component \"Probee\""},
        {"component without type", R"({"objects": [{"components": [{"count": 1}]}]})",
         "/objects/0/components/0/type", "a component needs a \"type\""},
        {"unknown field", probe_at + R"("cuont": 1}]}]})", "/objects/0/components/0/cuont",
         "Probe has no field \"cuont\""},
        {"wrong type: text for an integer", probe_at + R"("count": "3"}]}]})",
         "/objects/0/components/0/count", "expected an integer"},
        {"wrong type: fraction for an integer", probe_at + R"("count": 1.5}]}]})",
         "/objects/0/components/0/count", "expected an integer"},
        {"integer out of range", probe_at + R"("count": 4294967296}]}]})",
         "/objects/0/components/0/count", "out of the 32-bit range"},
        {"wrong type: number for a flag", probe_at + R"("flag": 1}]}]})",
         "/objects/0/components/0/flag", "expected true or false"},
        {"short vector", probe_at + R"("offset": [1, 2]}]}]})", "/objects/0/components/0/offset",
         "expected a list of 3 numbers"},
        {"dangling reference", probe_at + R"("target": {"ref": 9}}]}]})",
         "/objects/0/components/0/target/ref", "no object with id 9"},
        {"dangling reference in a list", probe_at + R"("targets": [{"ref": 1}, {"ref": 5}]}]}]})",
         "/objects/0/components/0/targets/1/ref", "no object with id 5"},
        {"reference to an object without that component",
         R"({"objects": [{"id": 1, "components": [{"type": "Probe", "peer": {"ref": 2}}]}, {"id": 2, "name": "Bare"}]})",
         "/objects/0/components/0/peer", "object \"Bare\" has no Probe component"},
        {"reference path to a missing child",
         probe_at + R"("target": {"ref": 1, "path": "Wheel"}}]}]})",
         "/objects/0/components/0/target/path", "\"A\" has no child \"Wheel\""},
        {"duplicate id", R"({"objects": [{"id": 1}, {"id": 1}]})", "/objects/1/id",
         "duplicate id 1 (also at /objects/0)"},
        {"id not an integer", R"({"objects": [{"id": "one"}]})", "/objects/0/id",
         "an id must be an integer"},
        {"binding to an unknown operation",
         probe_at + R"("binding": {"target": 1, "operation": "Probe.pokee"}}]}]})",
         "/objects/0/components/0/binding/operation", "Probe has no operation \"pokee\""},
        {"binding to a private operation",
         probe_at + R"("binding": {"target": 1, "operation": "Probe.tick"}}]}]})",
         "/objects/0/components/0/binding/operation", "Probe has no operation \"tick\""},
        {"binding without the class",
         probe_at + R"("binding": {"target": 1, "operation": "poke"}}]}]})",
         "/objects/0/components/0/binding/operation", "\"Class.operation\""},
        {"binding to a dangling target",
         probe_at + R"("binding": {"target": 4, "operation": "Probe.poke"}}]}]})",
         "/objects/0/components/0/binding/target", "no object with id 4"},
        {"binding with a missing argument",
         probe_at + R"("binding": {"target": 1, "operation": "Probe.add"}}]}]})",
         "/objects/0/components/0/binding/args", "takes 1 argument(s)"},
        {"binding with a text argument",
         probe_at + R"("binding": {"target": 1, "operation": "Probe.add", "args": ["x"]}}]}]})",
         "/objects/0/components/0/binding/args/0", "expected an integer"},
        {"binding with an argument for an event operation",
         probe_at + R"("binding": {"target": 1, "operation": "Probe.failed", "args": [1]}}]}]})",
         "/objects/0/components/0/binding/args", "takes 0 argument(s)"},
        {"objects nested past 64 levels", R"({"objects": [)" + nested + "]}", nested_path,
         "objects nest too deep (more than 64 levels of children)"},
        {"missing template", R"({"objects": [{"template": "van"}]})", "/objects/0/template",
         "no template \"van\""},
        {"template name leaving the folder", R"({"objects": [{"template": "../scenes/0"}]})",
         "/objects/0/template", "is not a template name"},
        {"broken template", R"({"objects": [{"template": "broken"}]})", "/components/0/count",
         "expected an integer"},
        {"template field naming a missing template",
         probe_at + R"("prefab": {"template": "van"}}]}]})", "/objects/0/components/0/prefab",
         "no template \"van\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = load_error(c.json);
        // The colons on both sides pin the whole path: /objects/0 would not pass for
        // /objects/0/id, nor the other way round.
        EXPECT_THAT(error, HasSubstr(": " + c.path + ": ")) << error;
        EXPECT_THAT(error, HasSubstr(c.reason));
        EXPECT_THAT(error, HasSubstr(".json"));
        EXPECT_EQ(errors().size(), 1u);
    }
}

// One scene sets each kind of field, and the results are read back from the live objects. A refers
// to B, which stands later in the list, so references can only be resolved once the objects exist.
TEST_F(Loader, FieldsReferencesAndBindingsArriveAsWritten) {
    ASSERT_EQ(load_error(R"({"objects": [
        {"id": 1, "name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "count": -3, "speed": 2, "flag": true, "label": "hi",
                         "offset": [1, 2, 3], "target": {"ref": 2, "path": "Child"}, "peer": {"ref": 2},
                         "targets": [{"ref": 2}, null], "prefab": {"template": "car"},
                         "binding": {"target": 2, "operation": "Probe.add", "args": [4]}}]},
        {"id": 2, "name": "B", "active": false, "components": [{"type": "Probe"}],
         "children": [{"name": "Child"}]}]})"),
              "");
    Scene& scene = engine_->scene();
    GameObject& a = *scene.find("A");
    const Probe& p = *a.get_component<Probe>();
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(a.transform().euler_angles().y, 90.0f, 1e-3f);
    EXPECT_EQ(p.count, -3);
    EXPECT_EQ(p.speed, 2.0f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.label, "hi");
    // The id in {"ref": 2, "path": "Child"} finds B and the path then walks down by child name, so
    // the reference ends at the child and not at B.
    EXPECT_EQ(p.target->name(), "Child");
    EXPECT_EQ(&p.peer->game_object(), scene.find_any("B"));
    ASSERT_EQ(p.targets.size(), 2u);
    // The null in the list keeps its place as an unset reference, so positions match the file.
    EXPECT_FALSE(p.targets[1].is_set());
    EXPECT_EQ(p.prefab.name(), "car");
    Probe& b = *scene.find_any("B")->get_component<Probe>();
    // The binding holds the target, operation and argument read at load; calling it runs add(4) on
    // B's probe, whose count goes from 0 to 4. B is inactive, which does not stop a direct call.
    engine_->call(*p.binding.target, *p.binding.op, p.binding.arg);
    EXPECT_EQ(b.count, 4);
    // An operation that a service event fires gets the event's arguments.
    journal().clear();
    engine_->raise(b, *b.class_info().op("failed"), ServiceEvent{"coins_500", 4});
    EXPECT_EQ(journal().back(), "B failed coins_500 4");
    EXPECT_FALSE(scene.find_any("B")->active_self());
    EXPECT_EQ(scene.find("B"), nullptr); // find sees active objects only
    EXPECT_EQ(scene.find_with_tag("Player"), &a);
}

// A shared panel: a probe on the root and one on a button two levels down, with the values a
// level would override.
constexpr const char* hud_template = R"({"id": 1, "name": "Hud", "components": [{"type": "Probe"}],
    "children": [{"name": "Panel", "children": [
        {"id": 2, "name": "Restart", "components": [
            {"type": "Probe", "count": 5, "label": "Restart", "peer": {"ref": 1},
             "binding": {"target": 1, "operation": "Probe.poke"}}]}]}]})";

// Two copies of one template show which ids mean what. Inside the template, id 1 is the Hud root;
// in the scene, id 1 is Clock. A reference kept from the template stays within its copy, while one
// written in an override is looked up in the scene. An override finds its object by a path below
// the copy's root, and an empty path is the root itself.
TEST_F(Loader, OverridesSetFieldsOfOneCopyAgainstTheInstancingScene) {
    write("templates/hud.json", hud_template);
    ASSERT_EQ(load_error(R"({"objects": [
        {"id": 1, "name": "Clock", "components": [{"type": "Probe"}]},
        {"id": 7, "template": "hud", "name": "HudA", "overrides": [
            {"path": "Panel/Restart", "type": "Probe", "count": 9, "target": {"ref": 1},
             "binding": {"target": 1, "operation": "Probe.add", "args": [3]}},
            {"path": "", "type": "Probe", "label": "root",
             "peer": {"ref": 7, "path": "Panel/Restart"}}]},
        {"id": 8, "template": "hud", "name": "HudB", "overrides": [
            {"path": "Panel/Restart", "type": "Probe",
             "binding": {"target": {"ref": 8, "path": "Panel/Restart"}, "operation": "Probe.add",
                         "args": [2]}}]}]})"),
              "");
    Scene& scene = engine_->scene();
    GameObject& clock = *scene.find("Clock");
    // Goes down by position, from the root to Panel to Restart, because both copies hold objects
    // with the same names and a search by name could not tell them apart.
    auto restart_of = [&](const char* hud) {
        return scene.find(hud)
            ->transform()
            .children()[0]
            ->transform()
            .children()[0]
            ->get_component<Probe>();
    };
    Probe& a = *restart_of("HudA");
    Probe& b = *restart_of("HudB");
    // Only the named fields change; the rest keep the template's values and references.
    EXPECT_EQ(a.count, 9);
    EXPECT_EQ(a.label, "Restart");
    // The override does not name peer, so the template's {"ref": 1} still holds and leads to the
    // root of this copy, which the scene renamed from Hud to HudA.
    EXPECT_EQ(&a.peer->game_object(), scene.find("HudA"));
    // References and binding targets name the scene's ids, not the template's.
    EXPECT_EQ(a.target.try_get(), &clock);
    // Target 1 is Clock here, so add(3) takes Clock's count from 0 to 3. Read against the
    // template's ids it would have gone to HudA's root.
    engine_->call(*a.binding.target, *a.binding.op, a.binding.arg);
    EXPECT_EQ(clock.get_component<Probe>()->count, 3);
    const Probe& a_root = *scene.find("HudA")->get_component<Probe>();
    EXPECT_EQ(a_root.label, "root");
    EXPECT_EQ(a_root.peer.try_get(), &a);
    // The other copy is untouched by the first one's overrides and binds below itself.
    EXPECT_EQ(b.count, 5);
    EXPECT_FALSE(b.target.is_set());
    EXPECT_EQ(scene.find("HudB")->get_component<Probe>()->label, "");
    // HudB's override replaced only the binding, with a target that reaches Restart through the
    // copy's id 8, so add(2) takes the template's count of 5 to 7.
    engine_->call(*b.binding.target, *b.binding.op, b.binding.arg);
    EXPECT_EQ(b.count, 7);
}

// The faulty overrides sit on the second object of the scene, hence /objects/1 in the paths; the
// first gives the scene a valid id 1 with a Probe. The scene's ids are 1 and 9, so {"ref": 2},
// which exists only inside the template, is refused.
TEST_F(Loader, EveryBadOverrideNamesTheFileThePathAndTheReason) {
    write("templates/hud.json", hud_template);
    struct Case {
        const char* name;
        std::string overrides;
        std::string path;
        std::string reason;
    };
    const std::string restart = R"({"path": "Panel/Restart", "type": "Probe", )";
    const std::vector<Case> cases = {
        {"not a list", R"({"path": "Panel"})", "/objects/1/overrides",
         "expected a list of overrides"},
        {"not an object", R"([3])", "/objects/1/overrides/0", "expected an override"},
        {"no path", R"([{"type": "Probe", "count": 1}])", "/objects/1/overrides/0/path",
         "an override needs a \"path\""},
        {"path to a missing child", R"([{"path": "Panel/Restrat", "type": "Probe"}])",
         "/objects/1/overrides/0/path", "\"Panel\" has no child \"Restrat\""},
        {"no type", R"([{"path": "Panel/Restart", "count": 1}])", "/objects/1/overrides/0/type",
         "an override needs a component \"type\""},
        {"unknown component", R"([{"path": "Panel/Restart", "type": "Prob"}])",
         "/objects/1/overrides/0/type", "unknown component \"Prob\""},
        {"object without that component", R"([{"path": "Panel", "type": "Probe"}])",
         "/objects/1/overrides/0/type", "object \"Panel\" has no Probe component"},
        {"unknown field", "[" + restart + R"("cuont": 1}])", "/objects/1/overrides/0/cuont",
         "Probe has no field \"cuont\""},
        {"wrong type", "[" + restart + R"("count": "nine"}])", "/objects/1/overrides/0/count",
         "expected an integer"},
        {"id of the template only", "[" + restart + R"("target": {"ref": 2}}])",
         "/objects/1/overrides/0/target/ref", "no object with id 2"},
        {"binding target path to a missing child",
         "[" + restart +
             R"("binding": {"target": {"ref": 9, "path": "Panel/Quit"}, "operation": "Probe.poke"}}])",
         "/objects/1/overrides/0/binding/target/path", "\"Panel\" has no child \"Quit\""},
        {"second override bad",
         "[" + restart + R"("count": 1}, {"path": "Nope", "type": "Probe"}])",
         "/objects/1/overrides/1/path", "\"Hud\" has no child \"Nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error =
            load_error(R"({"objects": [{"id": 1, "components": [{"type": "Probe"}]},
                {"id": 9, "template": "hud", "overrides": )" +
                       c.overrides + "}]}");
        // The file must be the scene, 1.json, and not hud.json: the override is written in the
        // scene even though it changes an object of a template.
        EXPECT_THAT(error, HasSubstr("1.json: " + c.path + ": ")) << error;
        EXPECT_THAT(error, HasSubstr(c.reason));
        EXPECT_EQ(errors().size(), 1u);
    }
}

// The template refers to id 7 but holds no object with that id, so the copy fails. It has a root
// and a child, so leftovers would raise the scene's size above the one object it starts with.
TEST_F(Loader, ABrokenTemplateCopyLeavesNothingBehind) {
    write("templates/broken_car.json", R"({"name": "Car", "children": [{"name": "Wheel"}],
        "components": [{"type": "Probe", "target": {"ref": 7}}]})");
    Scene& scene = open(0, R"({"objects": [{"name": "A"}]})");
    const TemplateRef t = engine_->templates().get("broken_car");
    EXPECT_THROW(engine_->instantiate(t, {0, 0, 0}, glm::quat(1, 0, 0, 0)), ConfigError);
    // A frame passes before the count, so that anything left over for the next frame would be seen
    // as well.
    frames(1);
    EXPECT_EQ(scene.size(), 1u);
}

// A template that a field names (a car of the catalogue) is copied only later, when the race
// is set up: a broken one is refused when the scene loads, not found broken in play.
TEST_F(Loader, ASceneNamingABrokenTemplateIsRefusedAtLoad) {
    write("templates/broken_car.json", R"({"name": "Car", "children": [{"name": "Wheel"}],
        "components": [{"type": "Probe", "target": {"ref": 7}}]})");
    open(0, R"({"objects": [{"name": "Before"}]})");
    write("scenes/1.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": {"template": "broken_car"}}]}]})");
    lines.clear();
    EXPECT_FALSE(engine_->open_scene(1));
    ASSERT_EQ(errors().size(), 1u);
    // The error names the template's file and a path inside it, since that is where the fault is,
    // not the scene's prefab field.
    EXPECT_NE(errors()[0].find("broken_car.json: /components/0/target/ref: no object with id 7"),
              std::string::npos)
        << errors()[0];
    EXPECT_NE(engine_->scene().find("Before"), nullptr);
    EXPECT_FALSE(engine_->open_scene(1)); // and again: a failed check is not remembered as passed
}

} // namespace
