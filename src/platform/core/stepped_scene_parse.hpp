#pragma once

#include "platform/core/scene_loader.hpp"

#include <chrono>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace tarmac {

// Parses a scene file a piece at a time on the calling thread, for a build that has no
// threads (the browser's): each step parses objects of the file's "objects" list until its
// time is up, so a loading screen keeps drawing while a big level is read. The document and
// any error are exactly those of parse_scene_file: a file that does not split cleanly into
// pieces is parsed whole in its last step, which reports what is wrong as a whole parse does.
class SteppedSceneParse {
  public:
    // Reads the file (in the browser it is in memory already); a file that cannot be read
    // is reported by take().
    explicit SteppedSceneParse(const std::filesystem::path& file);

    // Parses for about `budget`, at least one piece. True once the whole file is parsed.
    bool step(std::chrono::microseconds budget);
    bool done() const { return m_state == State::done; }
    // How much of the file is parsed, 0 to 1.
    float fraction() const;
    // The parsed document, once done (steps are run first if needed). Throws the
    // SceneLoadError of a whole parse.
    SceneDoc take();

  private:
    enum class State { members, elements, rest, whole, done };

    bool scan_piece(); // one member or list element further; false when it falls back
    bool after_member(std::size_t end);
    bool close_list(std::size_t bracket);
    void finish();
    void fall_back() { m_state = State::whole; }

    std::string m_file;
    std::string m_text;
    bool m_unreadable = false;
    State m_state = State::members;
    std::size_t m_pos = 0;
    std::size_t m_list_begin = 0, m_list_end = 0; // the "objects" list, brackets included
    bool m_seen_objects = false;
    std::vector<nlohmann::json> m_objects;
    SceneDoc m_doc;
    std::exception_ptr m_error; // what a whole parse threw
};

} // namespace tarmac
