/*
 * Splits the text of a scene file at its top level with a light bracket and string scan, so that
 * the elements of "objects" can be parsed one by one between frames. The constructor reads the
 * text, step() repeats scan_piece() until time runs out or the scan ends, and finish() joins the
 * parsed elements with the remaining text. Between pieces m_pos stands at the next key or list
 * element. Whatever the scan does not expect sets the state to whole, and finish() then parses the
 * full text again.
 */
#include "platform/core/stepped_scene_parse.hpp"

#include <exception>
#include <fstream>
#include <sstream>

namespace tarmac {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the string whose opening quote is at pos, or npos when it never closes.
std::size_t skip_string(const std::string& t, std::size_t pos) {
    for (std::size_t i = pos + 1; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return std::string::npos;
}

// The end of the JSON value starting at pos, by brackets and strings only (the parser checks
// the rest), or npos when it does not end cleanly.
std::size_t skip_value(const std::string& t, std::size_t pos) {
    if (pos >= t.size()) return std::string::npos;
    if (t[pos] == '"') return skip_string(t, pos);
    // A number or literal runs up to the next delimiter: in "12, 3" it ends at the comma. An empty
    // run, as when a comma stands where a value should, gives npos.
    if (t[pos] != '{' && t[pos] != '[') {
        std::size_t i = pos;
        while (i < t.size() && !is_space(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']')
            ++i;
        return i == pos ? std::string::npos : i;
    }
    // Holds the closers still awaited, innermost last, so "[{]" fails at the "]" because "}" is
    // due first.
    std::vector<char> open;
    for (std::size_t i = pos; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            i = skip_string(t, i);
            if (i == std::string::npos) return i;
            // skip_string returns the position after the closing quote, so step back one for the
            // loop's own increment; otherwise a bracket right behind the string would be missed.
            --i;
        } else if (c == '{' || c == '[') {
            open.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != c) return std::string::npos;
            open.pop_back();
            if (open.empty()) return i + 1;
        }
    }
    return std::string::npos;
}

std::size_t skip_space(const std::string& t, std::size_t pos) {
    while (pos < t.size() && is_space(t[pos]))
        ++pos;
    return pos;
}

} // namespace

// Failure to open is only noted here: the state whole makes step() skip the scan, and finish()
// lets parse_scene_file raise the error.
SteppedSceneParse::SteppedSceneParse(const std::filesystem::path& file) : m_file(file.string()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        m_unreadable = true;
        m_state = State::whole;
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    m_text = buffer.str();
    m_pos = skip_space(m_text, 0);
    if (m_pos >= m_text.size() || m_text[m_pos] != '{') {
        fall_back();
        return;
    }
    m_pos = skip_space(m_text, m_pos + 1);
    if (m_pos < m_text.size() && m_text[m_pos] == '}') m_state = State::rest;
}

// Falling back to a whole parse drops the value to 0, since that work is still to be done.
float SteppedSceneParse::fraction() const {
    if (m_state == State::done) return 1.0f;
    if (m_state == State::whole || m_text.empty()) return 0.0f;
    return static_cast<float>(m_pos) / static_cast<float>(m_text.size());
}

// A trailing comma is not noticed here: after {"a":1,} the next scan_piece() finds "}" where a
// key's quote must be, and falls back.
bool SteppedSceneParse::after_member(std::size_t end) {
    m_pos = skip_space(m_text, end);
    if (m_pos < m_text.size() && m_text[m_pos] == ',') {
        m_pos = skip_space(m_text, m_pos + 1);
        m_state = State::members;
        return true;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == '}') {
        m_state = State::rest;
        return true;
    }
    fall_back();
    return false;
}

bool SteppedSceneParse::close_list(std::size_t bracket) {
    m_list_end = bracket + 1;
    return after_member(m_list_end);
}

bool SteppedSceneParse::scan_piece() {
    const std::string& t = m_text;
    if (m_state == State::elements) {
        // m_pos is at the start of an element of the list
        const std::size_t end = skip_value(t, m_pos);
        if (end == std::string::npos) return fall_back(), false;
        // Parsed with exceptions off, so a bad element comes back as discarded and leads to the
        // whole parse, which reports it.
        json element = json::parse(t.begin() + static_cast<std::ptrdiff_t>(m_pos),
                                   t.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        if (element.is_discarded()) return fall_back(), false;
        m_objects.push_back(std::move(element));
        m_pos = skip_space(t, end);
        if (m_pos < t.size() && t[m_pos] == ',') {
            m_pos = skip_space(t, m_pos + 1);
            return true;
        }
        if (m_pos < t.size() && t[m_pos] == ']') return close_list(m_pos);
        return fall_back(), false;
    }
    // m_pos is at a member's key
    if (m_pos >= t.size() || t[m_pos] != '"') return fall_back(), false;
    const std::size_t key_end = skip_string(t, m_pos);
    if (key_end == std::string::npos) return fall_back(), false;
    // key_end lies one past the closing quote, so both quotes come off: "ab" at 0 has key_end 4
    // and length 4 - 0 - 2 = 2.
    const std::string_view key(t.data() + m_pos + 1, key_end - m_pos - 2);
    // The key is compared as raw text, and an escaped spelling of objects would slip past that
    // test, so escapes are left to the whole parse.
    if (key.find('\\') != std::string_view::npos) return fall_back(), false;
    std::size_t at = skip_space(t, key_end);
    if (at >= t.size() || t[at] != ':') return fall_back(), false;
    at = skip_space(t, at + 1);
    if (key != "objects") {
        // Other members are only stepped over here; finish() parses them as part of the shell.
        const std::size_t end = skip_value(t, at);
        if (end == std::string::npos) return fall_back(), false;
        return after_member(end);
    }
    // One list only: a second "objects" would replace the first in a whole parse.
    if (m_seen_objects || at >= t.size() || t[at] != '[') return fall_back(), false;
    m_seen_objects = true;
    m_list_begin = at;
    m_pos = skip_space(t, at + 1);
    if (m_pos < t.size() && t[m_pos] == ']') return close_list(m_pos);
    m_state = State::elements;
    return true;
}

void SteppedSceneParse::finish() {
    if (m_state == State::rest && m_seen_objects) {
        // Everything but the list, which is small, parsed whole; then the list put in.
        std::string shell = m_text.substr(0, m_list_begin);
        // {"a":1,"objects":[5],"b":2} becomes {"a":1,"objects":[],"b":2}. Text after the closing
        // brace is kept too, so stray characters there still make the shell fail to parse.
        shell += "[]";
        shell.append(m_text, m_list_end, std::string::npos);
        json doc = json::parse(shell, nullptr, false);
        if (doc.is_object() && doc.contains("objects") && doc["objects"] == json::array()) {
            doc["objects"] = json(std::move(m_objects));
            m_doc = SceneDoc{m_file, std::move(doc)};
            m_state = State::done;
            return;
        }
    }
    // Anything else, a good file without a list or a bad one, is parsed whole: its document
    // or its error is then the one every other load gives.
    m_state = State::done;
    // The state is already done at this point, so a parse that throws is not tried again by a
    // later step().
    if (m_unreadable) {
        m_doc = parse_scene_file(m_file);
    } else {
        m_doc = parse_scene_text(m_text, m_file);
    }
}

bool SteppedSceneParse::step(std::chrono::microseconds budget) {
    if (m_state == State::done) return true;
    const Clock::time_point until = Clock::now() + budget;
    // The clock is read after each piece, so every call makes progress, but one large element can
    // overrun the budget. finish() is not limited by it either.
    while (m_state == State::members || m_state == State::elements) {
        if (!scan_piece()) break;
        if (Clock::now() >= until) return false;
    }
    try {
        finish();
    } catch (const SceneLoadError&) {
        // The error is kept for take() and step() still returns true, so a caller polling step()
        // sees a failed file as finished.
        m_doc = SceneDoc{};
        m_error = std::current_exception();
    }
    return true;
}

// Moves the document out, so it can be had once; a stored error is thrown again on each call.
SceneDoc SteppedSceneParse::take() {
    while (!step(std::chrono::seconds(1)))
        ;
    if (m_error) std::rethrow_exception(m_error);
    return std::move(m_doc);
}

} // namespace tarmac
