#pragma once

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/template_ref.hpp"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tarmac {

class ComponentRegistry;
class Engine;

// A field value that cannot be taken: `path` is the JSON pointer below the field, if any.
class FieldError : public std::runtime_error {
  public:
    FieldError(const std::string& reason, std::string path = {})
        : std::runtime_error(reason), m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

// Turns the references of a scene file ({"ref": id}, {"template": name}) into live targets.
class RefResolver {
  public:
    virtual ~RefResolver() = default;
    virtual GameObject& object(const nlohmann::json& ref) const = 0;
    virtual TemplateRef template_named(const std::string& name) const = 0;
    virtual const ComponentRegistry& registry() const = 0;
};

struct ClassInfo;

// What a service event hands to the operation bound to it: a failed purchase passes its
// product's identifier and the reason it failed.
struct ServiceEvent {
    std::string product;
    int reason = 0;
};

// A public operation, as bound to a UI button or a service event: no argument, one integer
// (fixed in the binding), or the arguments of the event that fires it.
struct OpInfo {
    enum class Args { none, integer, event };
    std::string name;
    Args args = Args::none;
    bool bindable = true; // false for operations only the component itself schedules by name
    std::function<void(Component&, int)> call;                       // none and integer
    std::function<void(Component&, const ServiceEvent&)> call_event; // event
};

// A button or event binding of a scene: an operation of a component, with its argument.
struct Binding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    int arg = 0;
};

// How a scene value becomes a field, and how the automation script prints it back.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, const RefResolver&)> read;
    std::function<std::string(const Component&)> text;
    bool settable = true; // false for internal state, which scenes cannot set but scripts can read
};

// One component class as scenes, bindings, delayed calls and the automation script see it.
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// Float text as the game writes it: the shortest form that reads back the same ("50", "0.45").
std::string format_float(float value);
// A float under the format "0": taken to 7 significant digits, then rounded to a whole number,
// halves away from zero (12.5 reads 13, -2.5 reads -3).
std::string format_whole(float value);

// How a reference prints in the automation script; a label specialises it to its text.
template <class C> struct RefText { static std::string text(const C& target); };

namespace codec {

void read(std::int32_t& out, const nlohmann::json& j, const RefResolver&);
void read(float& out, const nlohmann::json& j, const RefResolver&);
void read(bool& out, const nlohmann::json& j, const RefResolver&);
void read(std::string& out, const nlohmann::json& j, const RefResolver&);
void read(glm::vec2& out, const nlohmann::json& j, const RefResolver&);
void read(glm::vec3& out, const nlohmann::json& j, const RefResolver&);
void read(glm::vec4& out, const nlohmann::json& j, const RefResolver&);
void read(TemplateRef& out, const nlohmann::json& j, const RefResolver& r);
void read(Binding& out, const nlohmann::json& j, const RefResolver& r);
void read(Ref<GameObject>& out, const nlohmann::json& j, const RefResolver& r);
std::string class_name(std::type_index type, const ComponentRegistry& registry);

template <class C> void read(Ref<C>& out, const nlohmann::json& j, const RefResolver& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    GameObject& object = r.object(j);
    C* c = object.get_component<C>();
    if (!c)
        throw FieldError("object \"" + object.name() + "\" has no " +
                         class_name(typeid(C), r.registry()) + " component");
    out = Ref<C>(c);
}

template <class X> void read(std::vector<X>& out, const nlohmann::json& j, const RefResolver& r) {
    if (!j.is_array()) throw FieldError("expected a list");
    std::vector<X> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        try {
            read(values[i], j[i], r);
        } catch (const FieldError& e) {
            // Built step by step: "/" + a temporary trips a false -Wrestrict in GCC 12 at -O3.
            std::string path(1, '/');
            path += std::to_string(i);
            path += e.path();
            throw FieldError(e.what(), std::move(path));
        }
    }
    out = std::move(values);
}

std::string text(std::int32_t v);
std::string text(float v);
std::string text(bool v);
std::string text(const std::string& v);
std::string text(glm::vec2 v);
std::string text(glm::vec3 v);
std::string text(glm::vec4 v);
std::string text(const TemplateRef& v);
std::string text(const Binding& v);
std::string text(const Ref<GameObject>& v);
std::string object_text(const GameObject& object);

template <class C> std::string text(const Ref<C>& v) {
    if (C* c = v.try_get()) return RefText<C>::text(*c);
    return v.is_set() ? "destroyed" : "none";
}

template <class X> std::string text(const std::vector<X>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i)
        s += (i ? ", " : "") + text(v[i]);
    return s + "]";
}

} // namespace codec

template <class C> std::string RefText<C>::text(const C& target) {
    return codec::object_text(target.game_object());
}

// What one component class exposes, written in its static describe().
template <class T> class Schema {
  public:
    explicit Schema(ClassInfo& info) : m_info(info) {}

    // A field of T or of a class T derives from.
    template <class V, class B> Schema& field(std::string name, V B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        check_new(name, m_info.field(name));
        m_info.fields.push_back(
            FieldInfo{std::move(name),
                      [member](Component& c, const nlohmann::json& j, const RefResolver& r) {
                          codec::read(static_cast<T&>(c).*member, j, r);
                      },
                      [member](const Component& c) {
                          return codec::text(static_cast<const T&>(c).*member);
                      }});
        return *this;
    }

    // A field of a plain struct that T holds (a car's tuning), named as a field of T: scenes
    // and scripts see no difference, and the struct can go to code that knows no components.
    template <class V, class S, class B>
    Schema& field(std::string name, S B::*holder, V S::*member) {
        static_assert(std::is_base_of_v<B, T>);
        check_new(name, m_info.field(name));
        m_info.fields.push_back(FieldInfo{
            std::move(name),
            [holder, member](Component& c, const nlohmann::json& j, const RefResolver& r) {
                codec::read(static_cast<T&>(c).*holder.*member, j, r);
            },
            [holder, member](const Component& c) {
                return codec::text(static_cast<const T&>(c).*holder.*member);
            }});
        return *this;
    }

    // Internal state that the automation script may read back but no scene may set.
    template <class V, class B> Schema& state(std::string name, V B::*member) {
        field(std::move(name), member);
        m_info.fields.back().settable = false;
        return *this;
    }

    Schema& op(std::string name, void (T::*fn)()) { return add_op(std::move(name), fn, true); }
    Schema& op(std::string name, void (T::*fn)(int)) { return add_op(std::move(name), fn, true); }
    Schema& op(std::string name, void (T::*fn)(const ServiceEvent&)) {
        check_new(name, m_info.op(name));
        OpInfo info{std::move(name), OpInfo::Args::event, true, {}, {}};
        info.call_event = [fn](Component& c, const ServiceEvent& e) {
            (static_cast<T&>(c).*fn)(e);
        };
        m_info.ops.push_back(std::move(info));
        return *this;
    }
    // An operation that only the component itself calls by name (a delayed call).
    Schema& private_op(std::string name, void (T::*fn)()) {
        return add_op(std::move(name), fn, false);
    }

  private:
    static void check_new(const std::string& name, const void* existing) {
        if (existing) throw std::logic_error("\"" + name + "\" is described twice");
    }
    Schema& add_op(std::string name, void (T::*fn)(), bool bindable) {
        check_new(name, m_info.op(name));
        m_info.ops.push_back(OpInfo{std::move(name),
                                    OpInfo::Args::none,
                                    bindable,
                                    [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); },
                                    {}});
        return *this;
    }
    Schema& add_op(std::string name, void (T::*fn)(int), bool bindable) {
        check_new(name, m_info.op(name));
        m_info.ops.push_back(OpInfo{std::move(name),
                                    OpInfo::Args::integer,
                                    bindable,
                                    [fn](Component& c, int arg) { (static_cast<T&>(c).*fn)(arg); },
                                    {}});
        return *this;
    }

    ClassInfo& m_info;
};

// Every component class the game knows, by its exact game name. Filled once at start-up by
// the register_components functions of each folder; read-only afterwards (the loader's worker
// thread reads it too).
class ComponentRegistry {
  public:
    template <class T> void add(std::string name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->create = [] { return std::make_unique<T>(); };
        Schema<T> schema(*info);
        T::describe(schema);
        insert(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return m_classes; }

  private:
    void insert(std::unique_ptr<ClassInfo> info);

    std::vector<std::unique_ptr<ClassInfo>> m_classes;
    std::unordered_map<std::string, const ClassInfo*> m_by_name;
    std::unordered_map<std::type_index, const ClassInfo*> m_by_type;
};

} // namespace tarmac
