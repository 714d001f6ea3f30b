#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/model_data.hpp"
#include "platform/render/picture.hpp"

namespace tarmac::assets {

// Whether a scene's asset name is one we read: lower-case letters, digits and '_', so that a
// name from a scene never leaves data/models or data/textures.
bool valid_name(std::string_view name);

// data/models/NAME.glb, read once per process and shared by every scene that draws it.
// Throws ConfigError (file, what, why) for a bad name or file; a failed read is tried again the
// next time it is asked for.
std::shared_ptr<const ModelData> model(const std::filesystem::path& data_dir,
                                       const std::string& name);

// data/textures/NAME.png, read once per process likewise.
std::shared_ptr<const Picture> texture(const std::filesystem::path& data_dir,
                                       const std::string& name);

} // namespace tarmac::assets
