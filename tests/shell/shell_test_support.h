#pragma once

// What the shell's tests share: a fresh PC with the toolkit started and the
// shell's state as start-up leaves it, and readable views of the screen.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontend/scripted/scripted_pc.h"
#include "platform/monitor.h"

// UTF-8 text as the code page 437 bytes the screen holds.
std::string Cp437(std::string_view utf8);

// The characters of a row from one column to another, both included.
std::string Cells(const pc::TextPicture& picture, int row, int from, int to);

class ShellTest : public ::testing::Test {
 protected:
  explicit ShellTest(pc::MachineSetup setup = {});

  // On the screen now, or in a picture shown.
  std::string Cells(int row, int from, int to) const;
  static std::string Cells(const pc::TextPicture& picture, int row, int from, int to) {
    return ::Cells(picture, row, from, to);
  }
  // What the monitor shows now.
  pc::TextPicture Shown();
  // The last frame shown before now, e.g. while a key was awaited.
  const pc::TextPicture& LastFrame();

  pc::ScriptedPc pc_;
};
