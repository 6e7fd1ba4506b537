// Windows path rules, on plain UTF-8 strings: cleaning, joining, the parent.
#pragma once

#include <string>
#include <string_view>

namespace vornik {

// Length of the volume part: "C:", "\\host\share", "\\?\C:", "\\?\UNC\host\share".
size_t birimUzunlugu(std::string_view yol);

// Every "/" becomes "\", repeated separators collapse, "." elements drop out, ".."
// removes the element before it, a trailing separator goes except after a root.
// An empty path cleans to ".".
std::string yolTemizle(std::string_view yol);

// One backslash between two non-empty parts (none after a bare drive such as "C:"),
// then cleaned. Two empty parts give an empty path.
std::string yolBirlestir(std::string_view a, std::string_view b);

// The path without its last element, cleaned; a root is its own parent.
std::string ustKlasor(std::string_view yol);

// The last element of a path.
std::string_view sonEleman(std::string_view yol);

}  // namespace vornik
