#pragma once

// The program's version, as the main screen's title ("Vedigra 1.00 - "),
// vedigra --version and the Debian package (scripts/make-deb.sh takes it from
// vedigra --version) show it. The manual pages' headers name it too, and the
// launcher's test holds them to it.

#include <string_view>

inline constexpr std::string_view kVersion = "1.00";
