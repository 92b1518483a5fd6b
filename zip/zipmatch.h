// Wildcard matching of entry names: * ? and <sets>, no escape character.
#pragma once
#include <string_view>

namespace zip {

// True when the whole name matches the whole pattern (ASCII letters folded).
bool IsMatch(std::string_view pattern, std::string_view name);

}  // namespace zip
