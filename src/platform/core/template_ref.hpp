#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace tarmac {

// A parsed template file of data/templates/: one object tree that scenes instance by name.
struct Template {
    std::string name;
    std::string file;
    nlohmann::json root;
};

// A reference to a template, as scene fields hold them (a car of the vehicle catalogue).
class TemplateRef {
  public:
    TemplateRef() = default;
    explicit TemplateRef(std::shared_ptr<const Template> t) : m_template(std::move(t)) {}

    bool is_set() const { return m_template != nullptr; }
    const Template* get() const { return m_template.get(); }
    // The template's name, or "" when unset.
    const std::string& name() const;

    bool operator==(const TemplateRef&) const = default;

  private:
    std::shared_ptr<const Template> m_template;
};

} // namespace tarmac
