#pragma once

// How the terminal shows the graphics page: found by asking the terminal, or
// chosen on the command line.

#include <cstdint>
#include <optional>
#include <string_view>

namespace frontend {

enum class GraphicsChoice : uint8_t { kAuto, kKitty, kSixel, kSymbols, kBlocks };

constexpr std::optional<GraphicsChoice> ParseGraphicsChoice(std::string_view name) {
  if (name == "auto") return GraphicsChoice::kAuto;
  if (name == "kitty") return GraphicsChoice::kKitty;
  if (name == "sixel") return GraphicsChoice::kSixel;
  if (name == "symbols") return GraphicsChoice::kSymbols;
  if (name == "blocks") return GraphicsChoice::kBlocks;
  return std::nullopt;
}

}  // namespace frontend
