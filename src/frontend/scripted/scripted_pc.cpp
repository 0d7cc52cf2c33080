/*
 * Builds a machine around the scripted frontend, runs programs on it and reads the text screen
 * straight from video memory, where a cell is a character byte followed by its attribute byte.
 */
#include "frontend/scripted/scripted_pc.h"

#include <cstddef>

#include "platform/crt.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/memory_space.h"

namespace frontend {

namespace {

pc::MachineSetup WithFrontend(pc::MachineSetup setup, pc::Frontend& frontend) {
  setup.frontend = &frontend;
  return setup;
}

// The text screen's offset of a cell: a character and its attribute byte.
uint16_t CellOffset(int column, int row) {
  // Row 1, column 1 is offset 0; row 25, column 80 is (24 * 80 + 79) * 2 = 3998.
  return static_cast<uint16_t>(((row - 1) * pc::TextPicture::kMaxColumns + column - 1) * 2);
}

}  // namespace

// Member order matters: frontend_ exists before the machine gets its address, and scope_ is set
// before the console starts.
ScriptedPc::ScriptedPc(pc::MachineSetup setup)
    : machine_(WithFrontend(std::move(setup), frontend_)), scope_(machine_) {
  crt::Start();
}

int ScriptedPc::Run(void (*program)()) { return pc::RunProgram(machine_, program); }

uint8_t ScriptedPc::CharacterAt(int column, int row) const {
  return machine_.memory().Byte(pc::HerculesCard::kSegment, CellOffset(column, row));
}

uint8_t ScriptedPc::AttributeAt(int column, int row) const {
  return machine_.memory().Byte(pc::HerculesCard::kSegment, CellOffset(column, row) + 1);
}

std::string ScriptedPc::TextRow(int row) const {
  std::string text(pc::TextPicture::kMaxColumns, ' ');
  for (int column = 1; column <= pc::TextPicture::kMaxColumns; ++column)
    text[static_cast<std::size_t>(column - 1)] = static_cast<char>(CharacterAt(column, row));
  return text;
}

}  // namespace frontend
