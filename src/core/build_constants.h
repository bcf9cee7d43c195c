// Build identity and file-name constants shared by every module.
#pragma once

namespace build {
// Fixed texts for save-file prefixes and mod files, plus the version, revision and build details
// that a failed check prints in the crash log.
inline constexpr const char* autosave_prefix = "autosave_";
inline constexpr const char* quicksave_prefix = "quicksave_";
inline constexpr const char* framesave_prefix = "framesave_";
inline constexpr const char* mod_platform_id_not_set = "__mod_platform_id_not_set_yet__";
inline constexpr const char* mod_preview_file = "preview.png";
inline constexpr const char* game_version = "1.0.9g";
inline constexpr const char* git_revision = "9c2ebef2ef";
// The crash log prints this under the label "svn rev".
inline constexpr const char* build_number = "4695";
inline constexpr const char* build_date = "16/02/2021 14:41:28";
}  // namespace build
