#include "frontend/scripted/scripted_pc.h"

#include "platform/machine/memory_space.h"
#include "platform/text_console.h"

namespace pc {

namespace {

MachineSetup WithFrontend(MachineSetup setup, Frontend& frontend) {
  setup.frontend = &frontend;
  return setup;
}

constexpr uint16_t kMonochromeScreen = 0xB000;

}  // namespace

ScriptedPc::ScriptedPc(MachineSetup setup)
    : machine_(WithFrontend(std::move(setup), frontend_)), scope_(machine_) {
  crt::Start();
}

int ScriptedPc::Run(void (*program)()) { return RunProgram(machine_, program); }

uint8_t ScriptedPc::CharacterAt(int column, int row) const {
  return machine_.memory().Byte(kMonochromeScreen,
                                static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2));
}

uint8_t ScriptedPc::AttributeAt(int column, int row) const {
  return machine_.memory().Byte(kMonochromeScreen,
                                static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2 + 1));
}

std::string ScriptedPc::TextRow(int row) const {
  std::string text(80, ' ');
  for (int column = 1; column <= 80; ++column)
    text[column - 1] = static_cast<char>(CharacterAt(column, row));
  return text;
}

}  // namespace pc
