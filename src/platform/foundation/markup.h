// The game's strings carry the rich-text markup the HUD draws: "<b>", "<i>", "<color=VALUE>"
// and their closing tags. Where a line is shown as plain text (a terminal, a log file) the
// markup goes and the words stay. The HUD reads the markup itself (ui/rich_text.h).
#pragma once

#include <string>
#include <string_view>

namespace dz {

// `text` without its markup tags. Only the tags named above go (case-insensitive; VALUE is
// "#" and 6 or 8 hex digits, or a colour name of letters); anything else between '<' and
// '>' ("<3", "a < b > c", "<size=2>") is text and stays.
std::string StripMarkup(std::string_view text);

}  // namespace dz
