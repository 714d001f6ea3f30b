/*
 * Looks up component classes, fields and operations by name, and converts field values between
 * JSON and C++ types. The codec::read overloads check the JSON strictly and throw a FieldError
 * whose path is relative to the value, leaving the caller to add where that value stands. Object
 * and template references go through a RefResolver, so the conversions need not know how ids are
 * stored. The text overloads go the other way and give a short readable form, with words such as
 * "none" for what is not set.
 */
#include "platform/core/schema.hpp"

#include "platform/core/compat.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tarmac {

// The static empty string gives an unset reference something to return by reference.
const std::string& TemplateRef::name() const {
    static const std::string none;
    return m_template ? m_template->name : none;
}

// Names are compared exactly and the result points into the class's own list; null means there is
// no such field.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// A Binding keeps the returned pointer, so the list of operations must not change once bindings
// have been read.
const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const OpInfo& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

std::string format_float(float value) {
    std::array<char, 64> buffer{};
    // The characters are not null-terminated, so the string is built from the returned end.
    auto [end, ec] = compat::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc()) return "nan";
    return std::string(buffer.data(), end);
}

// Rounds to seven significant digits first and to a whole number second: 16777216 prints as
// 1.677722e+07 and comes out as "16777220", and 2.5 becomes "3". Infinity and NaN are passed to
// format_float, since converting them to an integer is undefined.
std::string format_whole(float value) {
    if (!std::isfinite(value)) return format_float(value);
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.6e", static_cast<double>(value));
    const double seven_digits = std::strtod(buffer.data(), nullptr);
    return std::to_string(static_cast<long long>(std::round(seven_digits)));
}

const ClassInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = m_by_name.find(std::string(name));
    return it == m_by_name.end() ? nullptr : it->second;
}

const ClassInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = m_by_type.find(type);
    return it == m_by_type.end() ? nullptr : it->second;
}

// The name is tested before anything is stored, so a duplicate leaves the registry as it was. Both
// maps hold plain pointers to the object that m_classes owns; moving the unique_ptr does not move
// that object, but the pointers must be taken before the move.
void ComponentRegistry::insert(std::unique_ptr<ClassInfo> info) {
    if (m_by_name.count(info->name))
        throw std::logic_error("component class \"" + info->name + "\" is registered twice");
    m_by_name.emplace(info->name, info.get());
    m_by_type.emplace(info->type, info.get());
    m_classes.push_back(std::move(info));
}

namespace codec {

// A number written as 3.0 is refused, because the JSON reader stores it as a floating-point value.
void read(std::int32_t& out, const nlohmann::json& j, const RefResolver&) {
    if (j.is_number_integer()) {
        const auto wide = j.get<std::int64_t>();
        // The unsigned test is needed because a value above the signed 64-bit range wraps in
        // `wide`: 18446744073709551615 would become -1 and pass the first two comparisons.
        if (wide >= std::numeric_limits<std::int32_t>::min() &&
            wide <= std::numeric_limits<std::int32_t>::max() &&
            !(j.is_number_unsigned() &&
              j.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())) {
            out = static_cast<std::int32_t>(wide);
            return;
        }
        throw FieldError("integer out of the 32-bit range");
    }
    throw FieldError("expected an integer");
}

void read(float& out, const nlohmann::json& j, const RefResolver&) {
    if (!j.is_number()) throw FieldError("expected a number");
    out = j.get<float>();
}

void read(bool& out, const nlohmann::json& j, const RefResolver&) {
    if (!j.is_boolean()) throw FieldError("expected true or false");
    out = j.get<bool>();
}

void read(std::string& out, const nlohmann::json& j, const RefResolver&) {
    if (!j.is_string()) throw FieldError("expected a string");
    out = j.get<std::string>();
}

namespace {

// Writes through a pointer to the first component, relying on the components lying next to each
// other. For [1, "a", 3] the first is already written when the error at "/1" is thrown.
template <int N> void read_vector(float* out, const nlohmann::json& j) {
    if (!j.is_array() || j.size() != N)
        throw FieldError("expected a list of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) throw FieldError("expected a number", "/" + std::to_string(i));
        out[i] = j[i].get<float>();
    }
}

} // namespace

void read(glm::vec2& out, const nlohmann::json& j, const RefResolver&) {
    read_vector<2>(&out.x, j);
}
void read(glm::vec3& out, const nlohmann::json& j, const RefResolver&) {
    read_vector<3>(&out.x, j);
}
void read(glm::vec4& out, const nlohmann::json& j, const RefResolver&) {
    read_vector<4>(&out.x, j);
}

// Null clears the reference. Otherwise "template" must be the only key, so a stray one is an
// error.
void read(TemplateRef& out, const nlohmann::json& j, const RefResolver& r) {
    if (j.is_null()) {
        out = TemplateRef();
        return;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
        throw FieldError("expected {\"template\": name}");
    out = r.template_named(j["template"].get<std::string>());
}

void read(Ref<GameObject>& out, const nlohmann::json& j, const RefResolver& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    out = Ref<GameObject>(&r.object(j));
}

// Reads for instance {"target": 5, "operation": "Menu.open", "args": [2]}: resolves the object,
// finds its Menu component, then the operation, and checks the arguments against it. `out` is
// assigned last, so a failed read leaves the old binding in place.
void read(Binding& out, const nlohmann::json& j, const RefResolver& r) {
    if (!j.is_object()) throw FieldError("expected a binding {target, operation, args}");
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "operation" && key != "args")
            throw FieldError("unknown binding key \"" + key + "\"", "/" + key);
    if (!j.contains("target")) throw FieldError("binding has no target");
    if (!j.contains("operation") || !j["operation"].is_string())
        throw FieldError("binding has no operation \"Class.operation\"");
    // The target is an id, or a reference {"ref": id, "path": "Child/Name"} below one.
    const nlohmann::json& target_ref = j["target"];
    GameObject* object = nullptr;
    try {
        // A bare id such as 5 is wrapped as {"ref": 5}, so the resolver handles one form only.
        object = target_ref.is_object() ? &r.object(target_ref)
                                        : &r.object(nlohmann::json{{"ref", target_ref}});
    } catch (const FieldError& e) {
        // For a bare id the resolver's "/ref" is dropped, since the file has no such key there.
        throw FieldError(e.what(), target_ref.is_object() ? "/target" + e.path() : "/target");
    }
    const std::string full = j["operation"].get<std::string>();
    // Splits at the first dot, so any later dot belongs to the operation name.
    const auto dot = full.find('.');
    if (dot == std::string::npos)
        throw FieldError("operation must be written \"Class.operation\"", "/operation");
    const std::string class_name = full.substr(0, dot);
    const std::string op_name = full.substr(dot + 1);
    const ClassInfo* info = r.registry().find(class_name);
    if (!info) throw FieldError("unknown component \"" + class_name + "\"", "/operation");
    Component* target = object->component_of(*info);
    if (!target)
        throw FieldError("object \"" + object->name() + "\" has no " + class_name + " component",
                         "/target");
    const OpInfo* op = info->op(op_name);
    // An operation that exists but is not bindable is reported as if it were missing.
    if (!op || !op->bindable)
        throw FieldError(class_name + " has no operation \"" + op_name + "\"", "/operation");
    const nlohmann::json args = j.value("args", nlohmann::json::array());
    if (!args.is_array()) throw FieldError("args must be a list", "/args");
    // An integer operation takes exactly one argument and the others none, so leaving out "args"
    // is fine only for the latter.
    const std::size_t wanted = op->args == OpInfo::Args::integer ? 1 : 0;
    if (args.size() != wanted)
        throw FieldError(full + " takes " + std::to_string(wanted) + " argument(s)", "/args");
    int arg = 0;
    if (wanted) {
        try {
            read(arg, args[0], r);
        } catch (const FieldError& e) {
            throw FieldError(e.what(), "/args/0");
        }
    }
    out = Binding{Ref<Component>(target), op, arg};
}

std::string class_name(std::type_index type, const ComponentRegistry& registry) {
    const ClassInfo* info = registry.find(type);
    // An unregistered type falls back to the compiler's own name for it, which differs between
    // platforms.
    return info ? info->name : type.name();
}

std::string text(std::int32_t v) {
    return std::to_string(v);
}
std::string text(float v) {
    return format_float(v);
}
std::string text(bool v) {
    return v ? "true" : "false";
}
std::string text(const std::string& v) {
    return v;
}
std::string text(glm::vec2 v) {
    return format_float(v.x) + " " + format_float(v.y);
}
std::string text(glm::vec3 v) {
    return format_float(v.x) + " " + format_float(v.y) + " " + format_float(v.z);
}
std::string text(glm::vec4 v) {
    return format_float(v.x) + " " + format_float(v.y) + " " + format_float(v.z) + " " +
           format_float(v.w);
}
std::string text(const TemplateRef& v) {
    return v.is_set() ? v.name() : "none";
}
std::string text(const Binding& v) {
    // "none" covers both a target that is gone and a binding that was never set; the argument is
    // not shown.
    Component* c = v.target.try_get();
    if (!c || !v.op) return "none";
    return c->class_info().name + "." + v.op->name;
}
std::string object_text(const GameObject& object) {
    return object.name() + (object.active_in_hierarchy() ? " active" : " inactive");
}
// Tells three cases apart: a living object with its state, one that was set but no longer exists,
// and one that was never set.
std::string text(const Ref<GameObject>& v) {
    if (GameObject* o = v.try_get()) return object_text(*o);
    return v.is_set() ? "destroyed" : "none";
}

} // namespace codec
} // namespace tarmac
