// Windows path rules, on plain UTF-8 strings: cleaning, joining, the parent.
#pragma once

#include <string>
#include <string_view>

namespace vornik {

// Length of the volume part: "C:", "\\host\share", "\\?\C:", "\\?\UNC\host\share".
size_t birimUzunlugu(std::string_view yol);

// Every "/" becomes "\", repeated separators collapse, "." elements drop out, ".."
// removes the element before it, a trailing separator goes except after a root.
// An empty path cleans to ".". The volume stays as it was: a relative path stays
// relative (".\C:\x" for "a\..\C:\x", as Go's filepath.Clean gives), and cleaning
// again changes nothing.
std::string yolTemizle(std::string_view yol);

// b's elements after a's (nothing between after a bare drive such as "C:"),
// cleaned, on a's volume: b brings no volume or root of its own, so two local
// parts never make a network path. Two empty parts give an empty path.
std::string yolBirlestir(std::string_view a, std::string_view b);

// The cleaned path without its last element; a root or a volume alone is its own
// parent.
std::string ustKlasor(std::string_view yol);

// The last element of a path.
std::string_view sonEleman(std::string_view yol);

}  // namespace vornik
